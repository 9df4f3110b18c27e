#pragma once
// The in-memory statistics of a book run: per position and move the games, wins, draws, losses,
// score and the ply where the move was first met.
//
// A position is stored under the key of the orientation in which it was first met; later
// occurrences of its mirror image add to it with the mirrored move. Entries are fixed-size records
// in blocks (no copying as they grow), found through an open-addressing table from the key to the
// position's newest entry; the entries of a position are chained.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "book/book_move.h"

struct MoveStat {
    int count() const { return wins + draws + losses; }
    std::int32_t wins = 0;
    std::int32_t draws = 0;
    std::int32_t losses = 0;
    std::int32_t score = 0;  // the weights summed
    std::int32_t firstPly = 0;
};

struct StatWeights {
    int win = 2;
    int draw = 1;
    int loss = 0;
};

class CBookStatTable {
public:
    CBookStatTable();
    ~CBookStatTable();
    CBookStatTable(const CBookStatTable&) = delete;
    CBookStatTable& operator=(const CBookStatTable&) = delete;

    void Clear();
    void SetWeights(const StatWeights& weights) { m_weights = weights; }

    // One occurrence: outcome +1 win, 0 draw, anything else a loss, for the side to move.
    void AddMove(BookKey key, BookKey mirrorKey, unsigned move, unsigned mirrorMove, int outcome, int ply);

    std::size_t Positions() const { return m_positions; }
    std::size_t Entries() const { return m_entries; }

    // Visits every entry, positions in ascending key order and within one its moves in ascending
    // order, with the position's number (from 1); stops when visit returns false. The table is
    // emptied by the visit (it gives up its lookup table first, to keep the memory down).
    void TakeSorted(
        const std::function<bool(std::size_t position, BookKey key, unsigned move, const MoveStat&)>& visit);

private:
    struct Entry {
        BookKey key;
        std::uint32_t next;  // previous entry of the same position + 1, 0 at the chain's end
        std::uint16_t move;
        std::uint16_t spare;
        MoveStat stat;
    };
    struct Slot {
        std::uint32_t tag;    // high half of the key, which also picks the slot
        std::uint32_t entry;  // newest entry of the position + 1; 0 for an empty slot
    };
    static constexpr std::uint32_t kBlockBits = 16;

    Entry& At(std::uint32_t index) { return m_blocks[index >> kBlockBits][index & ((1u << kBlockBits) - 1)]; }
    // The slot of the key: the position's slot, or the empty slot where it would go.
    Slot& Find(BookKey key);
    Entry* FindMove(const Slot& slot, unsigned move);
    void NewEntry(Slot& slot, BookKey key, unsigned move, int ply, const MoveStat& first);
    void Grow();
    MoveStat Occurrence(int outcome, int ply) const;
    static void Add(MoveStat& stat, const MoveStat& occurrence);

    StatWeights m_weights;
    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    std::uint32_t m_entries = 0;
    std::vector<Slot> m_slots;
    std::size_t m_positions = 0;
};
