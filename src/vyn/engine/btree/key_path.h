// A position in one B-tree: one item per level from the root down to a leaf entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vyn {

enum TVDBKeyPathPosition { kppUnknown = 0, kppOnKey = 1, kppBeforeKey = 2, kppAfterKey = 3, kppBOF = 4, kppEOF = 5 };
enum TVDBKeySearchType { kstFirst = 0, kstLast = 1, kstAny = 2 };

struct TVDBKeyPathItem {
    int32_t PageNo = -1;
    int32_t EntryNo = 0;
    int32_t EntryCount = 0;
};

class TVDBKeyPath {
public:
    static constexpr int kMaxLevels = 32;

    void Clear() { m_count = m_currentLevel = 0; }
    void Assign(const TVDBKeyPath& other) { *this = other; }
    // Raises 30502 past the deepest level a tree may have: a deeper path means a damaged tree.
    void AddItem(int32_t pageNo, int32_t entryNo, int32_t entryCount);
    void DeleteLastItem();
    void IncLevel() { ++m_currentLevel; }
    void DecLevel() { --m_currentLevel; }
    int32_t GetCurrentPageNo() const { return m_items[static_cast<std::size_t>(m_currentLevel)].PageNo; }
    bool PageExists(int32_t pageNo) const;

    // Raises 20051 for paths of different depth, 20052 for paths through different pages.
    int Compare(const TVDBKeyPath& other) const;
    // The fraction of the tree before the position, in [0, 1).
    double GetApproxRecNoInPercents() const;
    // Entry numbers + 1 as the digits of a base (maxEntries + 1) number, the root most significant.
    int64_t GetBitmapRecNoByIndexPosition(int32_t maxEntries) const;
    void FillItemsByBitmapRecNo(int64_t recNo, int32_t maxEntries);

    int Count() const { return m_count; }
    int CurrentLevel() const { return m_currentLevel; }
    TVDBKeyPathItem& Item(int level) { return m_items[static_cast<std::size_t>(level)]; }
    const TVDBKeyPathItem& Item(int level) const { return m_items[static_cast<std::size_t>(level)]; }
    TVDBKeyPathItem& Current() { return m_items[static_cast<std::size_t>(m_currentLevel)]; }
    TVDBKeyPathItem& Last() { return m_items[static_cast<std::size_t>(m_count - 1)]; }
    const TVDBKeyPathItem& Last() const { return m_items[static_cast<std::size_t>(m_count - 1)]; }

private:
    std::array<TVDBKeyPathItem, kMaxLevels> m_items{};
    int m_count = 0;
    int m_currentLevel = 0;
};

}  // namespace vyn
