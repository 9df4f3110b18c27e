#include "gamedb/djk_import.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>

#include "book/djk_tables.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "core/records/record_games.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/sqlite_db.h"
#include "platform/ticks.h"
#include "platform/timings.h"

const char* const kDjkRefusedFile = "棋谱文件 %s \r\n 棋谱类型、结果未知或回合数不满足对局库制作最低要求!\n";
const char* const kDjkCutFile = "棋谱文件 %s \r\n 遇到不合理的着法，棋谱不完整，未添加到对局库!\n";

namespace {

// What became of one game of a record file.
struct GameRead {
    std::optional<DjkGame> game;  // standing at its start position; nothing when not taken
    int result = 0;
    bool cut = false;  // read only up to a move that cannot be played
};

GameRead ReadGame(const std::string& gbkPath, std::string_view bytes, int leastMoves) {
    GameRead read;
    auto game = std::make_unique<CChessGame>();
    CChessRecord record;
    const RecordReadResult outcome = record.ReadRecord(*game, bytes, gbkPath);
    if (!outcome.ok) return read;
    // The moves before a move that cannot be played are not the game its result belongs to: the
    // builder and the converter leave such a game out too.
    read.cut = outcome.ReadInPart();
    read.result = record.m_nResult;
    if (read.cut || read.result < 1 || read.result > 3 || game->m_nLastPly < leastMoves) return read;
    while (game->m_nPly > 1) game->UndoMove();
    read.game = DjkGameOf(*game, record, game->m_nLastPly - 1);
    return read;
}

// A collection chosen whole can hold hundreds of games without a result: a message each kept the
// user answering boxes for minutes.
std::string NamedFilesText(const char* format, const std::vector<std::string>& gbkNames, int count) {
    if (gbkNames.empty()) return {};
    std::string names;
    for (size_t i = 0; i < gbkNames.size() && i < kDjkRefusedFilesNamed; ++i) names += (i ? "\r\n" : "") + gbkNames[i];
    if (count > static_cast<int>(std::min(gbkNames.size(), kDjkRefusedFilesNamed)))
        names += platform::FormatText("\r\n… 共 %d 个文件", count);
    return platform::FormatText(format, names.c_str());
}

}  // namespace

std::string DjkRefusedFilesText(const std::vector<std::string>& gbkNames, int refused) {
    return NamedFilesText(kDjkRefusedFile, gbkNames, refused);
}

std::string DjkCutFilesText(const std::vector<std::string>& gbkNames, int cut) {
    return NamedFilesText(kDjkCutFile, gbkNames, cut);
}

std::string DjkLeftOutText(const DjkImportResult& result) {
    return DjkRefusedFilesText(result.refusedNamed, result.refused) + DjkCutFilesText(result.cutNamed, result.cut);
}

namespace {

// Counts a game left out; only the first ones keep their names.
void LeaveOut(int& count, std::vector<std::string>& named, const std::string& name) {
    if (named.size() < kDjkRefusedFilesNamed) named.push_back(name);
    ++count;
}

std::int64_t SizeOfFile(const std::string& gbkPath) {
    const std::optional<std::filesystem::path> file = platform::ToOsPath(gbkPath);
    std::error_code unknown;
    const std::uintmax_t size = file ? std::filesystem::file_size(*file, unknown) : 0;
    return unknown ? 0 : static_cast<std::int64_t>(size);
}

// The watch's progress, at most every kProgressIntervalMs and then once at the end: a queued
// report per game of a collection of millions would flood the window's queue.
class ProgressReport {
public:
    ProgressReport(const DjkImportWatch& watch, std::int64_t bytes) : m_watch(watch) { m_progress.bytes = bytes; }
    void Tell(std::int64_t bytesRead, const DjkImportResult& outcome, bool last = false) {
        m_progress.bytesRead = std::min(bytesRead, m_progress.bytes);
        m_progress.added = outcome.added;
        m_progress.notAdded = outcome.refused + outcome.cut;
        const std::uint64_t now = platform::TickCount64();
        if (!m_watch.progress || (!last && now - m_lastTick < kProgressIntervalMs)) return;
        m_lastTick = now;
        m_watch.progress(m_progress);
    }

private:
    static constexpr std::uint64_t kProgressIntervalMs = 100;
    const DjkImportWatch& m_watch;
    DjkImportProgress m_progress;
    std::uint64_t m_lastTick = 0;
};

}  // namespace

DjkImportResult ImportRecordFiles(SqliteDb& db, const std::vector<std::string>& gbkPaths, int leastMoves,
                                  const DjkImportWatch& watch) {
    DjkImportResult outcome;
    SqliteQuery largest = db.query("select max(vno) from djkis;");
    if (largest.failed() || largest.eof()) return outcome;
    outcome.started = true;
    outcome.firstNumber = largest.getIntField(0) + 1;
    std::vector<std::int64_t> sizes;
    for (const std::string& path : gbkPaths) sizes.push_back(SizeOfFile(path));
    ProgressReport report(watch, std::accumulate(sizes.begin(), sizes.end(), std::int64_t{0}));
    // The bytes of the files done, and of the games given of the file being read.
    std::int64_t filesRead = 0, bytesRead = 0;
    auto stopAsked = [&] { return watch.stopRequested && watch.stopRequested(); };
    try {
        SqliteTransaction transaction(db);
        DjkRowWriter rows(db);
        // Every game of a PGN file of many, read one at a time.
        for (size_t file = 0; file < gbkPaths.size(); ++file) {
            const std::string& path = gbkPaths[file];
            if (outcome.added >= kDjkMaxImportedGames) break;
            records::RecordFileGames games(path);
            std::string bytes;
            bool anyGame = false;
            for (records::GameStep step; (step = games.Next(bytes)) != records::GameStep::END;) {
                if (outcome.added >= kDjkMaxImportedGames) break;
                if (stopAsked()) {
                    outcome.stopped = true;
                    break;
                }
                anyGame = true;
                bytesRead += static_cast<std::int64_t>(bytes.size());
                report.Tell(bytesRead, outcome);
                const std::string name = games.IsCollection() ? path + " #" + std::to_string(games.Number()) : path;
                const GameRead read = step == records::GameStep::GAME ? ReadGame(path, bytes, leastMoves) : GameRead{};
                if (read.cut) {
                    LeaveOut(outcome.cut, outcome.cutNamed, name);
                    continue;
                }
                if (!read.game) {
                    LeaveOut(outcome.refused, outcome.refusedNamed, name);
                    if (step == records::GameStep::UNREADABLE) break;
                    continue;
                }
                db.exec("savepoint djkgame;");
                try {
                    rows.WriteGame(outcome.firstNumber + outcome.added, *read.game, read.result);
                    db.exec("release djkgame;");
                    ++outcome.added;
                } catch (const SqliteError&) {
                    db.exec("rollback to djkgame; release djkgame;");
                    ++outcome.failed;
                }
            }
            if (outcome.stopped) break;
            if (!anyGame) LeaveOut(outcome.refused, outcome.refusedNamed, path);  // an empty file
            filesRead += sizes[file];
            bytesRead = filesRead;
        }
        // A stopped import leaves the database as it was: the transaction is rolled back.
        if (outcome.stopped) {
            outcome.added = 0;
            outcome.failed = 0;
        } else {
            transaction.commit();
        }
    } catch (const SqliteError&) {
        // The savepoint or the commit itself failed: the transaction rolled back as a whole.
        outcome.failed += outcome.added;
        outcome.added = 0;
    }
    report.Tell(bytesRead, outcome, true);
    return outcome;
}

DjkImportResult ImportRecordFilesInto(const std::string& gbkDatabase, const std::vector<std::string>& gbkPaths,
                                      int leastMoves, const DjkImportWatch& watch) {
    SqliteDb db;
    try {
        // Only the worker uses the connection.
        db.openForOneThread(gbkDatabase, /*create=*/false);
    } catch (const SqliteError&) {
        return {};
    }
    // Another connection (the builder's, another copy of the program) may hold the file's lock for
    // a while.
    db.setBusyTimeout(platform::programTimings().database.busyTimeoutMs);
    return ImportRecordFiles(db, gbkPaths, leastMoves, watch);
}
