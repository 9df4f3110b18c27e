#pragma once
// The choices with which the current game goes into a book (the insert dialog's values), kept in
// section "SetUIBook", and the insert itself.
#include <span>
#include <string>

#include "book/book_slot.h"

struct InsertGameChoices {
    int startPly = 1;
    int endPly = 1;
    int side = 0;  // 0 red, 1 black, 2 both
    int score = 100000;
    int forceValid = 0;
    int ignoreScore = 0;
    int appendMemo = 0;
    int cumulate = 1;
    int maxScore = 1;
    int keepCounts = 1;
    std::string memo;  // GBK
    int result = 3;    // 0 red won, 1 draw, 2 black won, 3 unknown
    int book = 0;      // slot index
};

// The kept keys; the plies stay 1 and the result follows the game's result code (RESULT_*).
InsertGameChoices ReadInsertChoices(int gameResult);
void WriteInsertChoices(const InsertGameChoices& choices);

// The options AddGame writes with: the choices, and the book builder's result weights and score
// cap from section "EngingSet" as the choices ask for them.
AddGameOptions AddGameOptionsFor(const InsertGameChoices& choices);

// Writes the game's moves of the chosen sides (red first) into the chosen book under the
// book-list lock; false when the book is not open or a write failed.
bool AddGameToBook(const CChessGame& game, std::span<CBookSlot> slots, const InsertGameChoices& choices);
