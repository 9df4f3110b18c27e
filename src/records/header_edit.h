#pragma once
// The game-header editor's logic: the eight header texts and the result between the document's
// header and the editor, and saving a PGN or MXQ record again after an edit.
#include <filesystem>
#include <string>

class CChessGame;
class CChessRecord;

namespace records {

struct HeaderFields {
    std::string event, date, round, site, redTeam, red, blackTeam, black;  // GBK
    int result = 0;                                                        // RESULT_NONE .. RESULT_BLACKWIN
};

HeaderFields HeaderFieldsOf(const CChessRecord& header, int gameResult);
// Copies the texts into the header; the result goes to the caller's result word.
void ApplyHeaderFields(const HeaderFields& fields, CChessRecord& header, int& gameResult);

struct HeaderSave {
    enum class Outcome { NotSaved, Saved, Failed };
    Outcome outcome = Outcome::NotSaved;
    std::string error;  // GBK message when the save failed
};

// Writes the game to `path` again when the file is a PGN (in its own move form) or an MXQ
// record, by its real extension in any case; other files and an empty path are left alone.
HeaderSave SaveEditedRecord(CChessRecord& header, const CChessGame& game, const std::filesystem::path& path,
                            int gameResult);

// The confirmation shown after the edit (GBK).
std::string HeaderConfirmationText(const CChessRecord& header);

}  // namespace records
