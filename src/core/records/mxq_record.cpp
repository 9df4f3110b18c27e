// MXQ records (the Yitian platform's format): length-prefixed text fields, an optional start
// board, one field per move and two end markers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/ascii_case.h"
#include "core/move_comment.h"
#include "core/records/record.h"
#include "core/records/record_dates.h"
#include "core/records/record_play.h"
#include "core/records/record_words.h"
#include "platform/codepage.h"
#include "platform/local_time.h"

namespace {

namespace words = records::words;

constexpr int kBoardCells = 90;
// Board-field characters by piece id (id - 16): black king, rooks, cannons, knights, bishops,
// advisors, pawns, then red's in the same order.
constexpr char kPieceChars[] =
    "hopqrmnklijstuvw"
    "189ab674523cdefg";
constexpr const char* kMxqResultWords[4] = {words::kVersus, words::kWin, words::kDraw, words::kLoss};

// Splits the file into its fields; false when a field runs past the end.
bool SplitFields(std::string_view bytes, std::vector<std::string_view>& fields) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t length = static_cast<unsigned char>(bytes[pos++]);
        if (length > bytes.size() - pos) return false;
        fields.push_back(bytes.substr(pos, length));
        pos += length;
    }
    return true;
}

int Number(std::string_view field) { return std::atoi(std::string(field).c_str()); }

// Square of a column or row character; -1 off the board.
int SquareOfChars(char columnChar, char rowChar) {
    const int column = columnChar - 45, row = 77 - rowChar;
    if (column < 3 || column > 11 || row < 3 || row > 12) return -1;
    return MakeSquare(row, column);
}

bool DecodeMove(std::string_view field, MOVE& m) {
    if (field.size() != 5) return false;
    const int from = SquareOfChars(field[0], field[1]), to = SquareOfChars(field[3], field[4]);
    if (from < 0 || to < 0) return false;
    m = MakeMoveCode(from, to);
    return true;
}

std::string EncodeMove(MOVE m) {
    const int from = MoveFrom(m), to = MoveTo(m);
    return {static_cast<char>(SquareColumn(from) + 45), static_cast<char>(77 - SquareRow(from)), '-',
            static_cast<char>(SquareColumn(to) + 45), static_cast<char>(77 - SquareRow(to))};
}

bool PlaceBoard(CChessGame& game, std::string_view cells) {
    records::ClearBoard(game);
    for (int cell = 0; cell < kBoardCells; ++cell) {
        if (cells[cell] == '0') continue;
        const char* found = std::strchr(kPieceChars, cells[cell]);
        if (found == nullptr || cells[cell] == '\0') return false;
        const int id = 16 + static_cast<int>(found - kPieceChars);
        if (!records::PlacePiece(game, id, records::SquareOfFileRank(cell / 10, cell % 10))) return false;
    }
    return true;
}

// Title line: red, the result word between separators, black.
void ReadTitleLine(CChessRecord& record, const std::string& line) {
    struct Separator {
        std::string text;
        int result;
    };
    const std::vector<Separator> separators = {{std::string("-") + words::kWin + "-", RESULT_REDWIN},
                                               {std::string(" ") + words::kWin + " ", RESULT_REDWIN},
                                               {std::string("-") + words::kDraw + "-", RESULT_DRAW},
                                               {std::string(" ") + words::kDraw + " ", RESULT_DRAW},
                                               {std::string("-") + words::kLoss + "-", RESULT_BLACKWIN},
                                               {std::string(" ") + words::kLoss + " ", RESULT_BLACKWIN},
                                               {std::string("-") + words::kVersus + "-", RESULT_NONE},
                                               {"-  -", RESULT_NONE},
                                               {"-", RESULT_NONE}};
    record.m_strSubtitle = line;
    for (const Separator& separator : separators) {
        const size_t at = line.find(separator.text);
        if (at == std::string::npos) continue;
        record.m_nResult = separator.result;
        record.m_strRed = line.substr(0, at);
        record.m_strBlack = line.substr(at + separator.text.size());
        return;
    }
}

}  // namespace

RecordReadResult CChessRecord::ReadMxq(CChessGame& game, std::string_view bytes) {
    const RecordReadResult notMxq{false, words::kNotMxqFile, platform::Icon::Question};
    const RecordReadResult badMove{false, words::kBadMoveStop, platform::Icon::Question};
    if (bytes.size() <= 16) return {false, "not an MXQ file", platform::Icon::None};
    const std::string_view tail = bytes.substr(bytes.size() - 16);
    if (tail.find("Ends") == std::string_view::npos || tail.find("CommentsEnd") == std::string_view::npos)
        return {false, "not an MXQ file", platform::Icon::None};
    m_strGame = words::kMxqGameName;
    std::vector<std::string_view> fields;
    if (!SplitFields(bytes, fields) || fields.size() < 12) return notMxq;

    m_strSite = records::CutAtStageMark(std::string(fields[0]));
    m_strDate = records::NormalizeDate(fields[1]);
    ReadTitleLine(*this, std::string(fields[2]));
    m_nRating[1] = Number(fields[3]);
    m_nRating[0] = Number(fields[4]);
    for (int i = 0; i < 3; ++i) m_nTimeParams[i] = Number(fields[5 + i]);
    char timeControl[48];
    std::snprintf(timeControl, sizeof timeControl, "%d-%d-%d", m_nTimeParams[0], m_nTimeParams[1], m_nTimeParams[2]);
    m_strTimeControl = timeControl;
    m_strRedTime = fields[8];
    m_strBlackTime = fields[9];
    m_strEndText = fields[10];

    size_t next = 11;
    if (fields[next] == "initboard") {
        if (next + 2 >= fields.size() || fields[next + 1].size() != kBoardCells || !PlaceBoard(game, fields[next + 1]))
            return notMxq;
        records::StartFromBoard(game, SIDE_RED);
        next += 2;
    } else {
        records::SetStandardStart(game);
    }
    if (next >= fields.size() || fields[next] != "Moves") return notMxq;
    ++next;

    bool first = true;
    for (; next < fields.size() && !StartsWithNoCase(fields[next], "Ends"); ++next) {
        if (!records::HasRoomForMove(game)) break;
        MOVE m = 0;
        if (!DecodeMove(fields[next], m)) {
            BuildTitle(game.m_nLastPly);
            return badMove;
        }
        // The first move tells the side to move of the start position.
        const int piece = game.m_board[MoveFrom(m)];
        if (first && piece != 0) {
            const int side = (piece & SIDE_RED) ? SIDE_RED : SIDE_BLACK;
            if (side != game.m_nSide) records::StartFromBoard(game, side);
        }
        first = false;
        if (!records::PlayRecordMove(game, m)) {
            BuildTitle(game.m_nLastPly);
            return badMove;
        }
    }
    game.m_comments[game.m_nPly - 1] = m_strEndText;
    BuildTitle(game.m_nLastPly);
    return {true, "", platform::Icon::None};
}

namespace {

void Field(std::string& out, std::string_view text) {
    // A field holds at most 255 bytes (one length byte), cut between characters.
    text = text.substr(0, platform::GbkPrefixLength(text, 255));
    out += static_cast<char>(text.size());
    out.append(text);
}

bool HasBracketAfterFirst(const std::string& name) { return name.find('(', 1) != std::string::npos; }

std::string TitleLine(const CChessRecord& record) {
    const std::string red = record.m_strRed.empty() ? "RedPlayer" : record.m_strRed;
    const std::string black = record.m_strBlack.empty() ? "BlkPlayer" : record.m_strBlack;
    const std::string redTitle = record.m_strRedTitle.empty() ? "5r" : record.m_strRedTitle;
    const std::string blackTitle = record.m_strBlackTitle.empty() ? "5r" : record.m_strBlackTitle;
    const int result = (record.m_nResult >= 0 && record.m_nResult <= 3) ? record.m_nResult : 0;
    const std::string word = kMxqResultWords[result];
    if (HasBracketAfterFirst(red) && HasBracketAfterFirst(black)) return red + "-" + word + "-" + black;
    return red + "(" + redTitle + ")-" + word + "-" + black + "(" + blackTitle + ")";
}

std::string TodayText() { return platform::LocalTime("%Y-%m-%d", std::time(nullptr)); }

std::string BoardCells(const int pieceSquare[48]) {
    std::string cells(kBoardCells, '0');
    for (int id = 16; id < 48; ++id) {
        const int square = pieceSquare[id];
        if (square == 0) continue;
        cells[(SquareColumn(square) - 3) * 10 + (12 - SquareRow(square))] = kPieceChars[id - 16];
    }
    return cells;
}

}  // namespace

void CChessRecord::WriteMxq(const CChessGame& game, std::string& out) {
    Field(out, m_strSite.empty() ? std::string(words::kMxqDefaultSite) : m_strSite);
    Field(out, m_strDate.empty() ? TodayText() : m_strDate);
    m_strSubtitle = TitleLine(*this);
    Field(out, m_strSubtitle);
    Field(out, std::to_string(m_nRating[1] != 0 ? m_nRating[1] : 1500));
    Field(out, std::to_string(m_nRating[0] != 0 ? m_nRating[0] : 1500));
    int params[3] = {10, 5, 0};
    if (!m_strTimeControl.empty())
        std::sscanf(m_strTimeControl.c_str(), "%d-%d-%d", &params[0], &params[1], &params[2]);
    for (int value : params) Field(out, std::to_string(value));
    const std::string defaultTime = std::to_string(params[0] * 60);
    Field(out, m_strRedTime.empty() ? defaultTime : m_strRedTime);
    Field(out, m_strBlackTime.empty() ? defaultTime : m_strBlackTime);
    // The file keeps no move comments: its end text is the verdict alone.
    const std::string lastComment(VerdictOfComment(game.m_comments[game.m_nLastPly - 1]));
    const int result = (m_nResult >= 0 && m_nResult <= 3) ? m_nResult : 0;
    Field(out, !lastComment.empty() ? lastComment : std::string(kMxqResultWords[result]));
    // A game set up from another position carries its board, so it reads back as it was.
    const std::string startFen = records::StartFenOf(game);
    const std::string_view standardFen(records::kStandardStartFen);
    if (startFen.substr(0, startFen.find(' ')) != standardFen.substr(0, standardFen.find(' '))) {
        int board[256] = {}, pieceSquare[48] = {}, side = SIDE_RED;
        FenToBoard(startFen.c_str(), board, pieceSquare, &side);
        Field(out, "initboard");
        Field(out, BoardCells(pieceSquare));
    }
    Field(out, "Moves");
    for (int ply = 1; ply < game.m_nLastPly; ++ply)
        Field(out, EncodeMove(static_cast<MOVE>(game.m_history[ply] & 0xFFFF)));
    Field(out, "Ends");
    Field(out, "CommentsEnd");
}
