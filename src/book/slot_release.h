#pragma once
// The document's book slots around a builder run that replaces a book file they may hold open:
// a slot keeps reading the old file through its open connection, and its write-ahead log would be
// taken for the new file's, so the slots holding it close before the rename and open it again
// after. Callers hold g_csBookMoves, as for every operation on the slots.
#include <span>
#include <string>
#include <vector>

#include "book/book_slot.h"

class SlotRelease {
public:
    explicit SlotRelease(std::span<CBookSlot> slots) : m_slots(slots) {}
    // Closes every slot that holds the file, remembering how it was used.
    void Release(const std::string& gbkPath);
    // Opens the released slots again with their settings.
    void Reopen();

private:
    struct Released {
        std::size_t index;
        std::string path;
        int type, side, inUse;
    };
    std::span<CBookSlot> m_slots;
    std::vector<Released> m_released;
};
