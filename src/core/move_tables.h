// Geometry tables for move generation and attack tests. They are built once per process
// (InitMoveTables) and read-only afterwards, so any thread may read them without a lock.
#pragma once

#include <cstdint>

constexpr int SQ_BOARD = 1;
constexpr int SQ_BISHOP = 2;
constexpr int SQ_ADVISOR = 4;
constexpr int SQ_PALACE = 8;
constexpr int SQ_RED_PAWN = 16;
constexpr int SQ_BLACK_PAWN = 32;

extern uint8_t g_squareFlags[256];
// Indexed by to - from + 256 (see DeltaRelation / KnightLeg).
extern uint8_t g_deltaRelation[512];
extern int8_t g_knightLeg[512];
extern uint16_t g_rowBit[256];
extern uint16_t g_colBit[256];
extern uint8_t g_mirrorSquare[256];
extern const int g_pieceType[48];
extern const int g_pieceKind[48];

// Target lists end with a 0 byte.
extern uint8_t g_kingMoves[256][8];
extern uint8_t g_advisorMoves[256][8];
extern uint8_t g_bishopMoves[256][8];
extern uint8_t g_knightMoves[256][16][12];
extern uint8_t g_pawnMoves[2][256][4];
// Line tables: [line position 3..12][occupancy of the line, bit k = position k + 3].
extern uint8_t g_slideMoves[16][1024][12];
extern uint8_t g_rookCaptures[16][1024][4];
extern uint8_t g_cannonCaptures[16][1024][4];
extern uint16_t g_rookMasks[16][1024];
extern uint16_t g_cannonMasks[16][1024];

inline int DeltaRelation(int from, int to) { return g_deltaRelation[to - from + 256]; }
inline int KnightLeg(int from, int to) { return g_knightLeg[to - from + 256]; }
inline bool OnBoard(int sq) { return (g_squareFlags[sq & 255] & SQ_BOARD) != 0; }

void InitKingMoves();
void InitSlideMoves();
void InitKnightMoves();
void InitBishopMoves();
void InitAdvisorMoves();
void InitPawnMoves();
void InitRookMasks();
void InitCannonMasks();

// Builds the fixed tables and runs the eight builders, in order, exactly once per process.
void InitMoveTables();
