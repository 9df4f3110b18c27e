#pragma once
// The header of one game record and the reading and writing of record files.
#include <optional>
#include <string>
#include <string_view>

#include "base/shared_words.h"
#include "platform/prompter.h"

class CChessGame;

// Format of the record file last read.
enum RecordFormat { RF_FEN = 0, RF_PGN = 1, RF_MXQ = 2, RF_XQF = 3, RF_CHE = 4, RF_CHN = 5, RF_CCM = 6 };

// Outcome of reading one record. It carries everything the caller needs, so a reader running on
// a worker thread never raises a message box or writes process-wide state.
struct RecordReadResult {
    bool ok = false;
    // GBK. On success empty, or the warning of a reader that kept only the moves before a bad one.
    std::string error;
    // The user-interface path shows `error` in a message box with this icon; None: no box.
    platform::Icon icon = platform::Icon::None;
    // The failure lies with the file, not with a record in it: it cannot be read, a game in it is
    // too large, or it holds no game of the number asked. `error` names which, in GBK.
    bool fileFault = false;
    // The game was read only up to a move that cannot be played: it holds the moves before it.
    bool ReadInPart() const { return ok && !error.empty(); }
};

class CChessRecord {
public:
    std::string m_strGame;
    std::string m_strEvent;
    std::string m_strSite;
    std::string m_strDate;
    std::string m_strRound;
    std::string m_strBlackTeam;
    std::string m_strRedTeam;
    std::string m_strRed;
    std::string m_strBlack;
    std::string m_strEcco;
    std::string m_strOpening;
    std::string m_strVariation;
    std::string m_strFormat;
    std::string m_strFenTag;
    std::string m_strCommenter;
    std::string m_strAuthor;
    std::string m_strRedTitle;
    std::string m_strBlackTitle;
    int m_nRating[2] = {0, 0};  // [1] red, [0] black
    std::string m_strTimeControl;
    int m_nTimeParams[3] = {0, 0, 0};
    std::string m_strRedTime;
    std::string m_strBlackTime;
    std::string m_strSubtitle;
    std::string m_strTitle;
    std::string m_strEndText;
    std::string m_strFileName;  // path of the record last read, as given
    int m_nFormat = RF_FEN;
    int m_bIccs = 0;  // the PGN file read holds coordinate moves
    unsigned char m_bHasTimes = 0;
    int m_nEngineSide = 1;
    // Result code of the game read, or to be written. The user-interface path copies it from and
    // to the process-wide `g_nGameResult`; workers use it alone.
    int m_nResult = 0;
    // The games in the file last read by ReadRecordFile (a PGN collection holds many) and the
    // one read, from 1.
    int m_nGamesInFile = 1;
    int m_nGameNumber = 1;

    void Clear();
    // Cuts every tag text longer than kMaxTagBytes to that length at a whole character. Every
    // reader calls it (through BuildTitle) once it has the tags: a name is copied on each pass of
    // the window's status refresh, and a record of many megabytes in one tag held the window.
    void BoundTagTexts();
    // Composes m_strTitle and m_strSubtitle from the header (its tags bounded first) and m_nResult.
    void BuildTitle(int number);

    // Thread-safe forms: no message box, no process-wide state.
    // Reads `bytes`, the content of a file named `fileName` (its extension picks the format).
    RecordReadResult ReadRecord(CChessGame& game, std::string_view bytes, std::string_view fileName);
    // Reads game `gameNumber` (from 1) of the file: a PGN file may hold many, read as a stream;
    // m_nGamesInFile tells how many. A failure is the format reader's own, or a fault of the file
    // (fileFault: it cannot be read, a game too large, no such game).
    RecordReadResult ReadRecordFile(CChessGame& game, const std::string& path, int gameNumber = 1);
    // Appends the record in the format of `fileName`'s extension; false for a format not written.
    // The game is not changed (its current ply stays where it is).
    bool WriteRecord(const CChessGame& game, std::string& out, std::string_view fileName, bool bIccs, bool bComments);

    // The user-interface form of writing: it takes the result from `g_nGameResult`. Nonzero on
    // success.
    int WriteFile(CChessGame* game, const std::string& path, bool bIccs, bool bComments);

    // Format readers and writers on whole file contents (called by the dispatch).
    RecordReadResult ReadPgn(CChessGame& game, std::string_view text, size_t* consumed = nullptr);
    void WritePgn(const CChessGame& game, std::string& out, bool bIccs, bool bComments);
    RecordReadResult ReadXqf(CChessGame& game, std::string_view bytes);
    void WriteXqf(const CChessGame& game, std::string& out);
    RecordReadResult ReadMxq(CChessGame& game, std::string_view bytes);
    void WriteMxq(const CChessGame& game, std::string& out);
    RecordReadResult ReadFenRecord(CChessGame& game, std::string_view text);
    RecordReadResult ReadCheRecord(CChessGame& game, std::string_view bytes);
    RecordReadResult ReadChnRecord(CChessGame& game, std::string_view bytes);
    RecordReadResult ReadCcmRecord(CChessGame& game, std::string_view bytes);
};

// Value of `tag` in a PGN tag line ("[" tag blank "\"" value "\"]"): 1 and out = the value when
// the line holds that tag and a closed value; otherwise 0 and out = the text from where the value
// would begin (empty when the line is shorter).
int GetPgnTagValue(std::string& out, std::string_view line, std::string_view tag);
// The same value where it stands in `line`; nothing when the line holds no such tag and closed
// value.
std::optional<std::string_view> PgnTagValue(std::string_view line, std::string_view tag);

// Format read for a file name: that of the name's last extension that names a record format
// ("x.pgn.bak" is PGN, "x.xqf.mxq" MXQ), compared without regard to case (folders of the path are
// not looked at); FEN for any other name. The writer goes by the same rule.
RecordFormat RecordFormatOfName(std::string_view fileName);
// That extension of the path's file name, "." included, in lower case ("game.xqf.PGN": ".pgn",
// "game.pgn.bak": ".pgn"); the last extension when none names a format ("notes.txt": ".txt");
// empty when the name has none (a name's first character starts none: ".pgn").
std::string RecordExtensionOf(std::string_view fileName);
