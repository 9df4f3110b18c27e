#pragma once
// Adding record files to the game database in the form the builder writes.
#include <cstddef>
#include <string>
#include <vector>

class SqliteDb;

// 棋谱文件 %s \r\n 棋谱类型、结果未知或回合数不满足对局库制作最低要求!\n
extern const char* const kDjkRefusedFile;

inline constexpr int kDjkMaxImportedGames = 65535;
// [EngingSet] LeastMoveBount when the settings have none: a game needs at least 24 moves.
inline constexpr int kDjkLeastMoves = 25;

struct DjkImportResult {
    bool started = false;  // the file's numbering could be read; else nothing was written
    int firstNumber = 0;   // number of the first added game
    int added = 0;         // games stored, numbered firstNumber on without a gap
    int failed = 0;        // games whose rows could not be written (none of their rows kept)
    // Games unreadable, without a result or too short (GBK paths; " #n" behind for game n of a
    // file of many games).
    std::vector<std::string> refused;
};

// The one message that names the refused files (kDjkRefusedFile with their paths one to a line,
// the first kDjkRefusedFilesNamed of them and then how many there were in all); empty when none.
inline constexpr size_t kDjkRefusedFilesNamed = 20;
std::string DjkRefusedFilesText(const std::vector<std::string>& gbkPaths);

// Stores each readable game with a result and at least leastMoves - 1 moves, in the given order
// (every game of a PGN file of many), all in one transaction; each game inside its own savepoint, so a failing
// statement drops that game alone.
DjkImportResult ImportRecordFiles(SqliteDb& db, const std::vector<std::string>& gbkPaths, int leastMoves);
