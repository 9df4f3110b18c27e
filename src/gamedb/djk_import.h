#pragma once
// Adding record files to the game database in the form the builder writes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SqliteDb;

// 棋谱文件 %s \r\n 棋谱类型、结果未知或回合数不满足对局库制作最低要求!\n
extern const char* const kDjkRefusedFile;
// 棋谱文件 %s \r\n 遇到不合理的着法，棋谱不完整，未添加到对局库!\n
extern const char* const kDjkCutFile;

inline constexpr int kDjkMaxImportedGames = 65535;
// [EngingSet] LeastMoveBount when the settings have none: a game needs at least 24 moves.
inline constexpr int kDjkLeastMoves = 25;

// The refused (or cut) games named in the message; the others are counted only, so that a
// collection of millions of games without results does not keep millions of names.
inline constexpr size_t kDjkRefusedFilesNamed = 20;

struct DjkImportResult {
    bool started = false;  // the file's numbering could be read; else nothing was written
    bool stopped = false;  // stopped before the end: nothing was written
    int firstNumber = 0;   // number of the first added game
    int added = 0;         // games stored, numbered firstNumber on without a gap
    int failed = 0;        // games whose rows could not be written (none of their rows kept)
    // Games unreadable, without a result or too short: how many, and the first
    // kDjkRefusedFilesNamed of them (GBK paths; " #n" behind for game n of a file of many games).
    int refused = 0;
    std::vector<std::string> refusedNamed;
    // Games read only up to a move that cannot be played: stored, they would stand with the whole
    // game's result for moves the game never reached. Counted and named apart, the same way.
    int cut = 0;
    std::vector<std::string> cutNamed;
};

// How far an import has come: the chosen files' bytes read and the games taken so far.
struct DjkImportProgress {
    std::int64_t bytesRead = 0;
    std::int64_t bytes = 0;  // of all the chosen files, as they were at the start
    int added = 0;
    int notAdded = 0;  // refused or cut
};

// What an import run on a worker reports and asks; either may be empty.
struct DjkImportWatch {
    // A few times a second at most, and once at the end, on the importing thread.
    std::function<void(const DjkImportProgress&)> progress;
    // Asked before each game; true stops the import, which then writes nothing.
    std::function<bool()> stopRequested;
};

// The one message that names the refused files (kDjkRefusedFile with the names given, one to a
// line, and how many there were in all when that is more); empty when none was refused.
std::string DjkRefusedFilesText(const std::vector<std::string>& gbkNames, int refused);
// The same for the cut games, with kDjkCutFile.
std::string DjkCutFilesText(const std::vector<std::string>& gbkNames, int cut);
// Both in one message, the refused games first; empty when no game was left out.
std::string DjkLeftOutText(const DjkImportResult& result);

// Stores each game read whole with a result and at least leastMoves - 1 moves, in the given order
// (every game of a PGN file of many), all in one transaction; each game inside its own savepoint, so a failing
// statement drops that game alone.
DjkImportResult ImportRecordFiles(SqliteDb& db, const std::vector<std::string>& gbkPaths, int leastMoves,
                                  const DjkImportWatch& watch = {});

// The same on a connection of its own to the game-database file (a GBK path), for an import on a
// worker thread while the pane's connection is closed. Not started when the file cannot be opened.
DjkImportResult ImportRecordFilesInto(const std::string& gbkDatabase, const std::vector<std::string>& gbkPaths,
                                      int leastMoves, const DjkImportWatch& watch);
