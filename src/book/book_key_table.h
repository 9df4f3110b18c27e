#pragma once
// A table from a book key to a 32-bit value, for the millions of keys a collection of games
// reaches: open addressing in one array, no node a key. Adding a collection through a node-based
// map spent a tenth of its time finding, growing and freeing the map's nodes.
#include <cstdint>
#include <vector>

#include "book/book_move.h"

class BookKeyTable {
public:
    // A value no entry may hold: the table marks its free slots with it.
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // The key's value, or kNone.
    std::uint32_t Find(BookKey key) const;
    // Enters the key with the value unless it is already in; returns the value the key has.
    std::uint32_t Insert(BookKey key, std::uint32_t value);
    // Gives the key the value, entering it if need be; returns the value it had, or kNone.
    std::uint32_t Set(BookKey key, std::uint32_t value);
    void Erase(BookKey key);
    bool Contains(BookKey key) const { return Find(key) != kNone; }
    std::size_t Size() const { return m_size; }
    // Keeps the slots for the keys to come.
    void Clear();

private:
    struct Slot {
        BookKey key;
        std::uint32_t value;
    };
    std::size_t HomeOf(BookKey key) const;
    std::size_t SlotOf(BookKey key) const;
    void Grow();

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};
