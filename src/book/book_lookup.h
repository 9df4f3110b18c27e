#pragma once
// The book lists of a position: every legal move of the side to move with its flags and, beside
// it, the row the open books hold for it (or a row marked as none). The main list comes from
// the books in slot order, stopping at the first that offers a move, or from one chosen book;
// the auxiliary list from the book chosen in the auxiliary pane.
#include <cstdint>
#include <span>

#include "base/shared_words.h"
#include "book/book_slot.h"
#include "book/book_slots.h"
#include "core/chess_game.h"

// Builds the main list from all open slots and clears the auxiliary rows; the number of entries.
int GetBookMoves(CChessGame& game, std::span<CBookSlot> slots);
// Builds the main list (aux 0) or the auxiliary list (aux 1) from one slot; the number of entries.
int GetSlotBookMoves(CChessGame& game, std::span<CBookSlot> slots, int slot, int aux);
// The refresh after a position change: the main list, then the auxiliary list when it is shown.
void RefreshBookLists(CChessGame& game, std::span<CBookSlot> slots);

// Orders entries lo..hi of the main / auxiliary list by book score, highest first.
void SortBookMoves(CChessGame& game, int lo, int hi);
void SortAuxBookMoves(CChessGame& game, int lo, int hi);
// Within the first count rows of the main / auxiliary list, allowed rows before the others.
void ValidBookMovesFirst(CChessGame& game, int count);
void ValidAuxBookMovesFirst(CChessGame& game, int count);

// The engine's book move for the side to move from the main list as the last build left it.
int ChooseBookMove(const CChessGame& game);
