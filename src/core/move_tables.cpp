#include "core/move_tables.h"

#include <mutex>

uint8_t g_squareFlags[256];
uint8_t g_deltaRelation[512];
int8_t g_knightLeg[512];
uint16_t g_rowBit[256];
uint16_t g_colBit[256];
uint8_t g_mirrorSquare[256];

// Piece type: kind for black ids 16..31, kind + 7 for red ids 32..47.
const int g_pieceType[48] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,
                             4, 5, 5, 6, 6, 6, 6, 6, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 13, 13, 13};
const int g_pieceKind[48] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4,
                             4, 5, 5, 6, 6, 6, 6, 6, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 6};

uint8_t g_kingMoves[256][8];
uint8_t g_advisorMoves[256][8];
uint8_t g_bishopMoves[256][8];
uint8_t g_knightMoves[256][16][12];
uint8_t g_pawnMoves[2][256][4];
uint8_t g_slideMoves[16][1024][12];
uint8_t g_rookCaptures[16][1024][4];
uint8_t g_cannonCaptures[16][1024][4];
uint16_t g_rookMasks[16][1024];
uint16_t g_cannonMasks[16][1024];

namespace {

bool IsBoardSquare(int sq) {
    int row = sq >> 4, col = sq & 15;
    return sq >= 0 && sq < 256 && row >= 3 && row <= 12 && col >= 3 && col <= 11;
}

void InitFixedTables() {
    for (int sq = 0; sq < 256; ++sq) {
        int row = sq >> 4, col = sq & 15;
        if (!IsBoardSquare(sq)) continue;
        uint8_t f = SQ_BOARD;
        bool palaceCol = col >= 6 && col <= 8;
        if (palaceCol && ((row >= 3 && row <= 5) || (row >= 10 && row <= 12))) f |= SQ_PALACE;
        bool oddCol = (col & 1) == 1;  // columns 3, 5, 7, 9, 11
        if (row <= 7 || (row <= 9 && oddCol)) f |= SQ_RED_PAWN;
        if (row >= 8 || (row >= 6 && oddCol)) f |= SQ_BLACK_PAWN;
        g_squareFlags[sq] = f;
        g_rowBit[sq] = static_cast<uint16_t>(1 << (row - 3));
        g_colBit[sq] = static_cast<uint16_t>(1 << (col - 3));
        g_mirrorSquare[sq] = static_cast<uint8_t>(row * 16 + 14 - col);
    }
    const int advisorSquares[] = {0x36, 0x38, 0x47, 0x56, 0x58, 0xA6, 0xA8, 0xB7, 0xC6, 0xC8};
    for (int sq : advisorSquares) g_squareFlags[sq] |= SQ_ADVISOR;
    const int bishopSquares[] = {0x35, 0x39, 0x53, 0x57, 0x5B, 0x75, 0x79, 0x85, 0x89, 0xA3, 0xA7, 0xAB, 0xC5, 0xC9};
    for (int sq : bishopSquares) g_squareFlags[sq] |= SQ_BISHOP;

    for (int d : {1, -1, 16, -16}) g_deltaRelation[d + 256] = 1;
    for (int d : {15, -15, 17, -17}) g_deltaRelation[d + 256] = 11;
    for (int d : {30, -30, 34, -34}) g_deltaRelation[d + 256] = 22;
    for (int k = 2; k <= 8; ++k) g_deltaRelation[k + 256] = g_deltaRelation[-k + 256] = static_cast<uint8_t>(k);
    for (int k = 2; k <= 9; ++k)
        g_deltaRelation[16 * k + 256] = g_deltaRelation[-16 * k + 256] = static_cast<uint8_t>(k);

    const struct {
        int delta, leg;
    } legs[] = {{-33, -16}, {-31, -16}, {-18, -1}, {-14, 1}, {14, -1}, {18, 1}, {31, 16}, {33, 16}};
    for (auto [delta, leg] : legs) g_knightLeg[delta + 256] = static_cast<int8_t>(leg);
}

// Appends target to a zero-terminated list.
template <size_t N>
void Append(uint8_t (&list)[N], int& count, int target) {
    list[count++] = static_cast<uint8_t>(target);
}

}  // namespace

void InitKingMoves() {
    for (int sq = 0; sq < 256; ++sq) {
        if (!(g_squareFlags[sq] & SQ_PALACE)) continue;
        int n = 0;
        for (int d : {-16, -1, 1, 16})
            if (IsBoardSquare(sq + d) && (g_squareFlags[sq + d] & SQ_PALACE)) Append(g_kingMoves[sq], n, sq + d);
    }
}

void InitAdvisorMoves() {
    for (int sq = 0; sq < 256; ++sq) {
        if (!(g_squareFlags[sq] & SQ_PALACE)) continue;
        int n = 0;
        for (int d : {-17, -15, 15, 17})
            if (IsBoardSquare(sq + d) && (g_squareFlags[sq + d] & SQ_PALACE)) Append(g_advisorMoves[sq], n, sq + d);
    }
}

void InitBishopMoves() {
    for (int sq = 0; sq < 256; ++sq) {
        if (!IsBoardSquare(sq)) continue;
        int n = 0;
        for (int d : {-34, -30, 30, 34})
            if (IsBoardSquare(sq + d) && ((sq + d) ^ sq) < 0x80) Append(g_bishopMoves[sq], n, sq + d);
    }
}

void InitKnightMoves() {
    for (int sq = 0; sq < 256; ++sq) {
        if (!IsBoardSquare(sq)) continue;
        for (int legs = 0; legs < 16; ++legs) {
            int n = 0;
            for (int d : {-33, -31, -18, -14, 14, 18, 31, 33}) {
                int leg = g_knightLeg[d + 256];
                int bit = leg == -16 ? 2 : leg == -1 ? 1 : leg == 1 ? 4 : 8;
                if (legs & bit) continue;
                if (IsBoardSquare(sq + d)) Append(g_knightMoves[sq][legs], n, sq + d);
            }
        }
    }
}

void InitPawnMoves() {
    for (int sq = 0; sq < 256; ++sq) {
        if (!IsBoardSquare(sq)) continue;
        for (int colour = 0; colour < 2; ++colour) {
            int n = 0;
            int forward = colour == 0 ? 16 : -16;
            bool crossed = colour == 0 ? sq >= 0x80 : sq < 0x80;
            if (IsBoardSquare(sq + forward)) Append(g_pawnMoves[colour][sq], n, sq + forward);
            if (crossed) {
                if (IsBoardSquare(sq - 1)) Append(g_pawnMoves[colour][sq], n, sq - 1);
                if (IsBoardSquare(sq + 1)) Append(g_pawnMoves[colour][sq], n, sq + 1);
            }
        }
    }
}

void InitSlideMoves() {
    for (int p = 3; p <= 12; ++p) {
        for (int occ = 0; occ < 1024; ++occ) {
            int nSlide = 0, nRook = 0, nCannon = 0;
            for (int dir : {-1, 1}) {
                int q = p + dir;
                for (; q >= 3 && q <= 12 && !(occ & (1 << (q - 3))); q += dir) Append(g_slideMoves[p][occ], nSlide, q);
                if (q < 3 || q > 12) continue;
                Append(g_rookCaptures[p][occ], nRook, q);
                for (q += dir; q >= 3 && q <= 12 && !(occ & (1 << (q - 3))); q += dir) {
                }
                if (q >= 3 && q <= 12) Append(g_cannonCaptures[p][occ], nCannon, q);
            }
        }
    }
}

void InitRookMasks() {
    for (int p = 3; p <= 12; ++p) {
        for (int occ = 0; occ < 1024; ++occ) {
            uint16_t mask = 0;
            for (int dir : {-1, 1}) {
                for (int q = p + dir; q >= 3 && q <= 12; q += dir) {
                    mask |= static_cast<uint16_t>(1 << (q - 3));
                    if (occ & (1 << (q - 3))) break;
                }
            }
            g_rookMasks[p][occ] = mask;
        }
    }
}

void InitCannonMasks() {
    for (int p = 3; p <= 12; ++p) {
        for (int occ = 0; occ < 1024; ++occ) {
            uint16_t mask = 0;
            for (int dir : {-1, 1}) {
                int q = p + dir;
                for (; q >= 3 && q <= 12 && !(occ & (1 << (q - 3))); q += dir)
                    mask |= static_cast<uint16_t>(1 << (q - 3));
                if (q < 3 || q > 12) continue;
                for (q += dir; q >= 3 && q <= 12 && !(occ & (1 << (q - 3))); q += dir) {
                }
                if (q >= 3 && q <= 12) mask |= static_cast<uint16_t>(1 << (q - 3));
            }
            g_cannonMasks[p][occ] = mask;
        }
    }
}

void InitMoveTables() {
    static std::once_flag once;
    std::call_once(once, [] {
        InitFixedTables();
        InitKingMoves();
        InitSlideMoves();
        InitKnightMoves();
        InitBishopMoves();
        InitAdvisorMoves();
        InitPawnMoves();
        InitRookMasks();
        InitCannonMasks();
    });
}
