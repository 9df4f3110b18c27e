// Encodings shared by every part of the program: squares, moves, sides, piece ids, flags, results.
#pragma once

#include <cstdint>

// A square is row * 16 + column on a 16x16 array; the board is rows 3..12 (black's back rank is
// row 3) and columns 3..11 (files a..i as red sees the board).
using MOVE = uint16_t;           // from << 8 | to; 0 means no move
using HISTORY_ENTRY = uint32_t;  // move | captured id << 16 | checker square << 24

constexpr int SIDE_BLACK = 16;
constexpr int SIDE_RED = 32;
constexpr int SIDE_BOTH = SIDE_RED | SIDE_BLACK;  // both sides at once, as in the engine's sides
constexpr int OpponentOf(int side) { return SIDE_BOTH - side; }
constexpr int SideIndex(int side) { return side >> 5; }  // 0 black, 1 red

// Piece ids are side + offset: 0 king, 1-2 rooks, 3-4 cannons, 5-6 knights, 7-8 bishops,
// 9-10 advisors, 11-15 pawns.
constexpr int KIND_KING = 0;
constexpr int KIND_ROOK = 1;
constexpr int KIND_CANNON = 2;
constexpr int KIND_KNIGHT = 3;
constexpr int KIND_BISHOP = 4;
constexpr int KIND_ADVISOR = 5;
constexpr int KIND_PAWN = 6;
constexpr int SideOf(int piece) { return piece & SIDE_BOTH; }

// Move-list entry flags (bits above the 16-bit move).
constexpr uint32_t MF_ILLEGAL = 0x10000;  // legality answer only, never in a list
constexpr uint32_t MF_SUICIDE = 0x20000;  // legality answer only, never in a list
constexpr uint32_t MF_CAPTURE = 0x40000;
constexpr uint32_t MF_FLYINGKING = 0x80000;  // king takes the facing king (set-up positions)
constexpr uint32_t MF_CHECK = 0x100000;
constexpr uint32_t MF_CHASEBAN = 0x400000;
constexpr uint32_t MF_REPEAT = 0x8000000;
constexpr uint32_t MF_BANNED = 0x10000000;
constexpr uint32_t MF_MARKED = 0x20000000;
constexpr uint32_t MF_SEARCHED = 0x40000000;

constexpr int RESULT_NONE = 0;
constexpr int RESULT_REDWIN = 1;
constexpr int RESULT_DRAW = 2;
constexpr int RESULT_BLACKWIN = 3;

constexpr int MoveFrom(uint32_t m) { return (m >> 8) & 0xFF; }
constexpr int MoveTo(uint32_t m) { return m & 0xFF; }
constexpr MOVE MakeMoveCode(int from, int to) { return static_cast<MOVE>(from << 8 | to); }
constexpr int SquareRow(int sq) { return sq >> 4; }
constexpr int SquareColumn(int sq) { return sq & 15; }
constexpr int MakeSquare(int row, int column) { return row << 4 | column; }
