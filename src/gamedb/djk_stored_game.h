#pragma once
// A stored game of the database (its start position and move list) and its replay onto a game,
// so that the board shows the position it showed before with the rest of the stored game after it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/chess_game.h"

class SqliteDb;

struct DjkStoredGame {
    std::string fen;
    std::vector<MOVE> moves;
};

// The game numbered vno (1 or more), its moves read within the blob's own size; nothing when the
// file has no such game or the read fails.
std::optional<DjkStoredGame> ReadStoredGame(SqliteDb& db, int vno);

struct DjkReplay {
    int matchedMoves = 0;  // moves played up to the last position with the wanted key
    bool damaged = false;  // the start position or a move was not legal; the game stops before it
};

// Clears the game, sets the stored start position and plays the stored moves, each checked to be
// legal, with their Chinese notation; then takes moves back until the last position whose key is
// `key` (the start when none) stands on the board. Nothing when the start position is unusable.
std::optional<DjkReplay> ReplayStoredGame(const DjkStoredGame& stored, std::uint64_t key, CChessGame& game);
