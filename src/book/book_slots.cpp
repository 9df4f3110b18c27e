#include "book/book_slots.h"

#include <memory>

#include "book/book_slot.h"

std::recursive_mutex g_csBookMoves;
int g_nMainBookSel = 0;
int g_nMainBookSlot = 0;
int g_nAuxBookSlot = 1;
int g_nAuxBookSlotUsed = 1;
int g_bPauseAuxBook = 0;

void ResetBookSlotWords() {
    std::lock_guard lock(g_csBookMoves);
    g_nMainBookSel = 0;
    g_nMainBookSlot = 0;
    g_nAuxBookSlot = 1;
    g_nAuxBookSlotUsed = 1;
    g_bPauseAuxBook = 0;
}

void WaitForBookCheck(std::span<CBookSlot> slots, int slot) {
    std::shared_ptr<BookCheck> check;
    {
        std::lock_guard lock(g_csBookMoves);
        if (slot < 0 || slot >= static_cast<int>(slots.size())) return;
        check = slots[static_cast<std::size_t>(slot)].Check();
    }
    if (check) check->Sound();
}
