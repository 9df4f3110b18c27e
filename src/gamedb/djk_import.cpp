#include "gamedb/djk_import.h"

#include <memory>

#include "book/djk_tables.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "core/records/record_games.h"
#include "platform/format_text.h"
#include "platform/sqlite_db.h"

const char* const kDjkRefusedFile = "棋谱文件 %s \r\n 棋谱类型、结果未知或回合数不满足对局库制作最低要求!\n";

namespace {

// The game of a record file's game standing at its start position, or nothing when it is
// refused.
std::optional<DjkGame> ReadGame(const std::string& gbkPath, std::string_view bytes, int leastMoves, int* result) {
    auto game = std::make_unique<CChessGame>();
    CChessRecord record;
    if (!record.ReadRecord(*game, bytes, gbkPath).ok) return std::nullopt;
    *result = record.m_nResult;
    if (*result < 1 || *result > 3 || game->m_nLastPly < leastMoves) return std::nullopt;
    while (game->m_nPly > 1) game->UndoMove();
    return DjkGameOf(*game, record, game->m_nLastPly - 1);
}

}  // namespace

// A collection chosen whole can hold hundreds of games without a result: a message each kept the
// user answering boxes for minutes.
std::string DjkRefusedFilesText(const std::vector<std::string>& gbkPaths) {
    if (gbkPaths.empty()) return {};
    std::string names;
    for (size_t i = 0; i < gbkPaths.size() && i < kDjkRefusedFilesNamed; ++i) names += (i ? "\r\n" : "") + gbkPaths[i];
    if (gbkPaths.size() > kDjkRefusedFilesNamed)
        names += platform::FormatText("\r\n… 共 %d 个文件", static_cast<int>(gbkPaths.size()));
    return platform::FormatText(kDjkRefusedFile, names.c_str());
}

DjkImportResult ImportRecordFiles(SqliteDb& db, const std::vector<std::string>& gbkPaths, int leastMoves) {
    DjkImportResult outcome;
    SqliteQuery largest = db.query("select max(vno) from djkis;");
    if (largest.failed() || largest.eof()) return outcome;
    outcome.started = true;
    outcome.firstNumber = largest.getIntField(0) + 1;
    try {
        SqliteTransaction transaction(db);
        DjkRowWriter rows(db);
        // Every game of a PGN file of many, read one at a time.
        for (const std::string& path : gbkPaths) {
            if (outcome.added >= kDjkMaxImportedGames) break;
            records::RecordFileGames games(path);
            std::string bytes;
            bool anyGame = false;
            for (records::GameStep step; (step = games.Next(bytes)) != records::GameStep::END;) {
                if (outcome.added >= kDjkMaxImportedGames) break;
                anyGame = true;
                const std::string name = games.IsCollection() ? path + " #" + std::to_string(games.Number()) : path;
                int result = 0;
                const std::optional<DjkGame> game =
                    step == records::GameStep::GAME ? ReadGame(path, bytes, leastMoves, &result) : std::nullopt;
                if (!game) {
                    outcome.refused.push_back(name);
                    if (step == records::GameStep::UNREADABLE) break;
                    continue;
                }
                db.exec("savepoint djkgame;");
                try {
                    rows.WriteGame(outcome.firstNumber + outcome.added, *game, result);
                    db.exec("release djkgame;");
                    ++outcome.added;
                } catch (const SqliteError&) {
                    db.exec("rollback to djkgame; release djkgame;");
                    ++outcome.failed;
                }
            }
            if (!anyGame) outcome.refused.push_back(path);  // an empty file
        }
        transaction.commit();
    } catch (const SqliteError&) {
        // The savepoint or the commit itself failed: the transaction rolled back as a whole.
        outcome.failed += outcome.added;
        outcome.added = 0;
    }
    return outcome;
}
