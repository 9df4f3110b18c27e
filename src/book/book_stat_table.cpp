#include "book/book_stat_table.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Sums that a huge weight would push past the int range stay at its end.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

CBookStatTable::CBookStatTable() { Clear(); }

CBookStatTable::~CBookStatTable() = default;

void CBookStatTable::Clear() {
    m_blocks.clear();
    m_entries = 0;
    m_slots.assign(1u << 16, Slot{0, 0});
    m_positions = 0;
}

CBookStatTable::Slot& CBookStatTable::Find(BookKey key) {
    // Position keys are uniformly spread already: the high half tags the slot and picks it, so
    // growing the table never has to read the entries.
    const std::size_t mask = m_slots.size() - 1;
    const auto tag = static_cast<std::uint32_t>(key >> 32);
    for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.entry == 0 || (slot.tag == tag && At(slot.entry - 1).key == key)) return slot;
    }
}

CBookStatTable::Entry* CBookStatTable::FindMove(const Slot& slot, unsigned move) {
    for (std::uint32_t i = slot.entry; i != 0;) {
        Entry& entry = At(i - 1);
        if (entry.move == move) return &entry;
        i = entry.next;
    }
    return nullptr;
}

void CBookStatTable::Grow() {
    std::vector<Slot> old(m_slots.size() * 2, Slot{0, 0});
    std::swap(old, m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry == 0) continue;
        std::size_t i = slot.tag & mask;
        while (m_slots[i].entry != 0) i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void CBookStatTable::NewEntry(Slot& slot, BookKey key, unsigned move, int ply, const MoveStat& first) {
    if ((m_entries >> kBlockBits) == m_blocks.size())
        m_blocks.push_back(std::make_unique_for_overwrite<Entry[]>(std::size_t{1} << kBlockBits));
    Entry& entry = At(m_entries);
    entry.key = key;
    entry.next = slot.entry;
    entry.move = static_cast<std::uint16_t>(move);
    entry.spare = 0;
    entry.stat = first;
    entry.stat.firstPly = ply;
    if (slot.entry == 0) {
        slot.tag = static_cast<std::uint32_t>(key >> 32);
        ++m_positions;
    }
    slot.entry = ++m_entries;
    // Linear probing stays short while at most three slots in four are taken.
    if (m_positions * 4 > m_slots.size() * 3) Grow();
}

MoveStat CBookStatTable::Occurrence(int outcome, int ply) const {
    MoveStat s;
    if (outcome == 1) {
        s.wins = 1;
        s.score = m_weights.win;
    } else if (outcome == 0) {
        s.draws = 1;
        s.score = m_weights.draw;
    } else {
        s.losses = 1;
        s.score = -m_weights.loss;
    }
    s.firstPly = ply;
    return s;
}

void CBookStatTable::Add(MoveStat& stat, const MoveStat& occurrence) {
    stat.wins += occurrence.wins;
    stat.draws += occurrence.draws;
    stat.losses += occurrence.losses;
    stat.score = SaturatingAdd(stat.score, occurrence.score);
}

void CBookStatTable::AddMove(BookKey key, BookKey mirrorKey, unsigned move, unsigned mirrorMove, int outcome, int ply) {
    const MoveStat occurrence = Occurrence(outcome, ply);
    Slot* slot = &Find(key);
    if (key == mirrorKey) {
        // A symmetric position: a move and its mirror image are one entry.
        if (slot->entry != 0) {
            Entry* entry = FindMove(*slot, move);
            if (!entry) entry = FindMove(*slot, mirrorMove);
            if (entry) return Add(entry->stat, occurrence);
        }
        return NewEntry(*slot, key, move, ply, occurrence);
    }
    if (slot->entry == 0) {
        Slot& mirrored = Find(mirrorKey);
        if (mirrored.entry != 0) {
            if (Entry* entry = FindMove(mirrored, mirrorMove)) return Add(entry->stat, occurrence);
            return NewEntry(mirrored, mirrorKey, mirrorMove, ply, occurrence);
        }
    }
    if (Entry* entry = FindMove(*slot, move)) return Add(entry->stat, occurrence);
    NewEntry(*slot, key, move, ply, occurrence);
}

void CBookStatTable::TakeSorted(
    const std::function<bool(std::size_t position, BookKey key, unsigned move, const MoveStat&)>& visit) {
    std::vector<std::pair<BookKey, std::uint32_t>> positions;
    positions.reserve(m_positions);
    for (const Slot& slot : m_slots)
        if (slot.entry != 0) positions.emplace_back(At(slot.entry - 1).key, slot.entry);
    std::vector<Slot>().swap(m_slots);
    std::sort(positions.begin(), positions.end());

    std::vector<const Entry*> moves;
    auto visitPosition = [&](std::size_t number, BookKey key, std::uint32_t first) {
        moves.clear();
        for (std::uint32_t i = first; i != 0; i = At(i - 1).next) moves.push_back(&At(i - 1));
        std::sort(moves.begin(), moves.end(), [](const Entry* a, const Entry* b) { return a->move < b->move; });
        for (const Entry* entry : moves)
            if (!visit(number, key, entry->move, entry->stat)) return false;
        return true;
    };
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (!visitPosition(i + 1, positions[i].first, positions[i].second)) break;
    Clear();
}
