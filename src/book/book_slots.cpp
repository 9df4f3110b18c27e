#include "book/book_slots.h"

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
