#include "book/book_key_table.h"

namespace {

constexpr std::size_t kFirstSlots = 1024;

}  // namespace

std::size_t BookKeyTable::HomeOf(BookKey key) const {
    // Zobrist keys are random, but keys of another program's making (or small made-up ones) need
    // not be: the multiply spreads neighbours over the table.
    const std::uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 32) & (m_slots.size() - 1);
}

std::size_t BookKeyTable::SlotOf(BookKey key) const {
    std::size_t slot = HomeOf(key);
    while (m_slots[slot].value != kNone && m_slots[slot].key != key) slot = (slot + 1) & (m_slots.size() - 1);
    return slot;
}

std::uint32_t BookKeyTable::Find(BookKey key) const {
    if (m_slots.empty()) return kNone;
    return m_slots[SlotOf(key)].value;
}

std::uint32_t BookKeyTable::Insert(BookKey key, std::uint32_t value) {
    // At most half full: the probe sequences stay short.
    if (2 * (m_size + 1) > m_slots.size()) Grow();
    Slot& slot = m_slots[SlotOf(key)];
    if (slot.value != kNone) return slot.value;
    slot = {key, value};
    ++m_size;
    return value;
}

std::uint32_t BookKeyTable::Set(BookKey key, std::uint32_t value) {
    if (2 * (m_size + 1) > m_slots.size()) Grow();
    Slot& slot = m_slots[SlotOf(key)];
    const std::uint32_t old = slot.value;
    if (old == kNone) ++m_size;
    slot = {key, value};
    return old;
}

void BookKeyTable::Erase(BookKey key) {
    if (m_slots.empty()) return;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = SlotOf(key);
    if (m_slots[hole].value == kNone) return;
    // The keys after the hole that probed past it move back into it, so that every key stays
    // reachable from its home slot without marks for erased keys.
    for (std::size_t next = (hole + 1) & mask; m_slots[next].value != kNone; next = (next + 1) & mask) {
        const std::size_t home = HomeOf(m_slots[next].key);
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole].value = kNone;
    --m_size;
}

void BookKeyTable::Grow() {
    std::vector<Slot> old(m_slots.empty() ? kFirstSlots : 2 * m_slots.size(), Slot{0, kNone});
    old.swap(m_slots);
    for (const Slot& slot : old)
        if (slot.value != kNone) m_slots[SlotOf(slot.key)] = slot;
}

void BookKeyTable::Clear() {
    if (m_size == 0) return;
    for (Slot& slot : m_slots) slot.value = kNone;
    m_size = 0;
}
