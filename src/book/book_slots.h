#pragma once
// The document's book slots as a whole: how many there are, the lock over them and their lists,
// and which slots the book panes chose. The panes write the choices and every list rebuild reads
// them, both under g_csBookMoves.
#include <mutex>
#include <span>

class CBookSlot;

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

// Waits, without the lock, for the check that a write to the slot's book waits for (nothing when
// the slot is closed or out of range); the caller then writes under the lock, and the control
// thread's look-ups meanwhile do not wait on the check.
void WaitForBookCheck(std::span<CBookSlot> slots, int slot);

// Puts the choices back to the program's start values (for tests).
void ResetBookSlotWords();
