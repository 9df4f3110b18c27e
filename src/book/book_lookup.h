#pragma once
// The book lists of a position: every legal move of the side to move with its flags and, beside
// it, the row the open books hold for it (or a row marked as none). The main list comes from
// the books in slot order, stopping at the first that offers a move, or from one chosen book;
// the auxiliary list from the book chosen in the auxiliary pane.
#include <cstdint>
#include <mutex>
#include <span>

#include "base/shared_words.h"
#include "book/book_slot.h"
#include "core/chess_game.h"

inline constexpr int kBookSlots = 64;

// Guards every book-list rebuild and every operation on the document's slots, on all threads;
// a rebuild also makes trial moves on the game, which this lock keeps from other readers.
extern std::recursive_mutex g_csBookMoves;
// Choice of the main book pane: 0 all books in slot order, k slot k - 1 only.
extern int g_nMainBookSel;
// 1-based slot that supplied the main list, 0 none.
extern int g_nMainBookSlot;
// Slot of the auxiliary list (at least 1 once built) and the auxiliary pane's second choice.
extern int g_nAuxBookSlot;
extern int g_nAuxBookSlotUsed;
// Set while the auxiliary book pane is hidden.
extern int g_bPauseAuxBook;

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
