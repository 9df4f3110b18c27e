#include "book/slot_release.h"

#include "book/builder_files.h"

void SlotRelease::Release(const std::string& gbkPath) {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        CBookSlot& slot = m_slots[i];
        if (!slot.IsOpen() || !builder::SameFile(slot.m_szPath, gbkPath)) continue;
        m_released.push_back({i, slot.m_szPath, slot.m_nType, slot.m_nSide, slot.m_bInUse});
        slot.Close();
    }
}

void SlotRelease::Reopen() {
    for (const Released& r : m_released) {
        CBookSlot& slot = m_slots[r.index];
        slot.Open(r.path);
        if (!slot.IsOpen()) continue;
        slot.m_nType = r.type;
        slot.m_nSide = r.side;
        slot.m_bInUse = r.inUse;
    }
    m_released.clear();
}
