// Book data a game carries: one book row per listed move and the book-use settings.
#pragma once

#include <cstdint>

// One opening-book row in memory (96 bytes). The game keeps the rows that belong to its move
// lists; the book subsystem fills and reads them.
struct BookMove {
    uint64_t nKey = 0;   // key the row was read or is written under
    uint16_t wMove = 0;  // the MOVE
    int32_t nWin = 0;
    int32_t nTotal = 0;  // wins + draws + losses
    int32_t nLost = 0;
    int32_t nScore = 0;    // -32768: a legal move without a book row
    int16_t sValid = 0;    // nonzero when the row may be played
    char szMemo[64] = {};  // GBK comment, not terminated when it fills all 64 bytes
};
static_assert(sizeof(BookMove) == 96, "a book row is 96 bytes");

// The book-use values of section "SetUIBook" that travel with a game; callers copy the whole
// block between games. Defaults are those of the book options.
struct BookUseSettings {
    int BookPly = 120;
    int OccurCount = 0;
    int MoveScore = 0;
    float fMinRatio = 0.0f;
    int BestValue = 1;
    int ScoreOrWinrate = 0;
    int bEqual = 0;
    int NetVyn = 0;
    int bAutoMove = 0;
    int bAutoStudy = 0;
    int bLocalPri = 1;
    int bOnlyShow = 0;
    int bOnlyEndGame = 0;
};
