#include "gamedb/djk_export.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "gamedb/djk_texts.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "records/record_file_ops.h"

namespace fs = std::filesystem;

namespace {

// A stored fen longer than this was cut when the game was stored; the tag keeps what was stored.
constexpr size_t kMaxFenTag = 64;

const char* ResultText(int vresult) {
    switch (vresult) {
        case 1:
            return "1-0";
        case 2:
            return "1/2-1/2";
        case 3:
            return "0-1";
        default:
            return "*";
    }
}

const char* ResultWord(int vresult) { return kDjkResultNames[vresult >= 0 && vresult <= 4 ? vresult : 0]; }

void AppendTag(std::string& out, const char* name, const std::string& value) {
    out += std::string("[") + name + " \"" + value + "\"]\r\n";
}

std::string MoveLines(const DjkStoredGame& stored) {
    auto game = std::make_unique<CChessGame>();
    if (SetPosition(stored.fen.c_str(), game.get()) != 1) return {};
    std::string out;
    int line = 1;
    for (size_t i = 0; i < stored.moves.size() && i < MAX_PLIES - 1 && line < MAX_PLIES; ++i) {
        const MOVE move = stored.moves[i];
        if (game->GetMoveFlags(move) & (MF_ILLEGAL | MF_SUICIDE)) break;
        const std::string notation = MoveToChinese(move, game->m_board);
        const std::string named = notation.substr(0, std::strlen(notation.c_str()));
        if (named.empty()) break;
        game->MakeMove(move);
        if (i % 2 == 0) {
            char number[16];
            std::snprintf(number, sizeof number, "%3d. ", line);
            out += number;
            out += named + " ";
        } else {
            out += named + "\r\n";
            ++line;
        }
    }
    return out;
}

bool IsUnsafeNameByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || std::strchr("/\\:*?\"<>|", byte) != nullptr;
}

std::string RecordBytes(DjkExportStyle style, const std::string& pgn) {
    if (style == DjkExportStyle::Pgn) return pgn;
    auto game = std::make_unique<CChessGame>();
    CChessRecord record;
    if (!record.ReadRecord(*game, pgn, "export.pgn").ok) return {};
    std::string out;
    const bool iccs = style == DjkExportStyle::IccsPgn;
    if (!record.WriteRecord(*game, out, iccs ? "export.pgn" : "export.mxq", iccs, true)) return {};
    return out;
}

}  // namespace

std::string DjkPgnText(const DjkGameRow& row, const DjkStoredGame& stored) {
    std::string out;
    AppendTag(out, "Game", "Chinese Chess");
    AppendTag(out, "Date", DjkDateText(row.vdate));
    AppendTag(out, "Red", row.red);
    AppendTag(out, "Black", row.black);
    AppendTag(out, "Fen", stored.fen.substr(0, kMaxFenTag));
    AppendTag(out, "Result", ResultText(row.vresult));
    out += MoveLines(stored);
    out += std::string(ResultText(row.vresult)) + "\r\n";
    return out;
}

std::string DjkExportFileName(const DjkGameRow& row) {
    const std::string gbk = WithDjkDate(row.red + " " + ResultWord(row.vresult) + " " + row.black, row.vdate) + ".pgn";
    std::string name = platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, gbk, "_");
    for (char& byte : name)
        if (IsUnsafeNameByte(static_cast<unsigned char>(byte))) byte = '_';
    return name;
}

DjkExportOutcome ExportListedGames(SqliteDb& db, CDjkPositionQuery& query, const std::vector<int>& rows,
                                   const std::string& gbkFolder, DjkExportStyle style) {
    DjkExportOutcome outcome;
    const std::optional<fs::path> folder = gbkFolder.empty() ? std::nullopt : platform::ToOsPath(gbkFolder);
    if (!folder || !records::MakeFolders(*folder)) {
        outcome.failedPath = gbkFolder;
        return outcome;
    }
    for (const int row : rows) {
        const std::optional<DjkGameRow> listed = query.Row(db, row);
        const std::optional<DjkStoredGame> stored =
            listed && listed->vno >= 1 ? ReadStoredGame(db, listed->vno) : std::nullopt;
        if (!stored) {
            ++outcome.skipped;
            continue;
        }
        fs::path wanted = *folder / DjkExportFileName(*listed);
        if (style == DjkExportStyle::Mxq) wanted.replace_extension(".mxq");
        const std::string bytes = RecordBytes(style, DjkPgnText(*listed, *stored));
        const std::optional<fs::path> placed = bytes.empty() ? std::nullopt : records::WriteToFreeName(wanted, bytes);
        if (!placed) {
            outcome.failedPath = platform::FromOsPath(wanted).value_or(gbkFolder);
            return outcome;
        }
        outcome.files.push_back(*placed);
        ++outcome.written;
    }
    outcome.complete = true;
    return outcome;
}
