// Position-key table. Its values are part of the book-file and game-database formats (keys are
// stored there), so they are reproduced exactly by a fixed generator rather than chosen freely.
#pragma once

#include <cstdint>

constexpr int ZOBRIST_KEY_TYPES = 14;
constexpr uint64_t ZOBRIST_RED_TO_MOVE = 0xA0CE2AF90C452F58ULL;

// [key type][square]; key types 0..6 red king, advisor, bishop, knight, rook, cannon, pawn;
// 7..13 the same for black.
extern uint64_t g_zobristKeys[ZOBRIST_KEY_TYPES][256];
// Key index 16..47 → piece id (red pieces first, in key-type order); the key type of key index k
// is g_pieceType[k] (move_tables.h).
extern const int g_keyOrder[48];
// Piece id → key type.
extern const int g_pieceKeyType[48];

// Fills g_zobristKeys once per process.
void InitZobristKeys();
