#include "vyn/engine/btree/key_path.h"

#include <cmath>

#include "vyn/engine/exceptions.h"

namespace vyn {

void TVDBKeyPath::AddItem(int32_t pageNo, int32_t entryNo, int32_t entryCount) {
    if (m_currentLevel >= kMaxLevels)
        throw EVDBException(30502, "Index is damaged: it is deeper than %d levels at page %d", {kMaxLevels, pageNo});
    m_items[static_cast<std::size_t>(m_currentLevel)] = {pageNo, entryNo, entryCount};
    ++m_currentLevel;
    ++m_count;
}

void TVDBKeyPath::DeleteLastItem() {
    if (m_count == 0) return;
    --m_currentLevel;
    --m_count;
}

bool TVDBKeyPath::PageExists(int32_t pageNo) const {
    for (int i = 0; i < m_count; ++i)
        if (Item(i).PageNo == pageNo) return true;
    return false;
}

int TVDBKeyPath::Compare(const TVDBKeyPath& other) const {
    if (m_count != other.m_count) throw EVDBException(20051, "Invalid index key path");
    for (int i = 0; i < m_count; ++i) {
        if (Item(i).PageNo != other.Item(i).PageNo) throw EVDBException(20052, "Invalid index key path");
        if (Item(i).EntryNo != other.Item(i).EntryNo) return Item(i).EntryNo < other.Item(i).EntryNo ? -1 : 1;
    }
    return 0;
}

double TVDBKeyPath::GetApproxRecNoInPercents() const {
    // Sum over levels of entry(k) / (count(0) * ... * count(k)), over one common denominator.
    uint64_t numerator = 0, denominator = 1;
    for (int i = 0; i < m_count; ++i) {
        const uint64_t entries = Item(i).EntryCount > 0 ? static_cast<uint64_t>(Item(i).EntryCount) : 1;
        numerator = numerator * entries + static_cast<uint64_t>(Item(i).EntryNo);
        denominator *= entries;
    }
    return static_cast<double>(numerator) / static_cast<double>(denominator);
}

int64_t TVDBKeyPath::GetBitmapRecNoByIndexPosition(int32_t maxEntries) const {
    int64_t result = 0;
    for (int i = 0; i < m_count; ++i) {
        const double power = std::pow(static_cast<double>(maxEntries) + 1, m_count - 1 - i);
        result += static_cast<int64_t>(Item(i).EntryNo + 1) * std::llround(power);
    }
    return result;
}

void TVDBKeyPath::FillItemsByBitmapRecNo(int64_t recNo, int32_t maxEntries) {
    Clear();
    const int64_t base = static_cast<int64_t>(maxEntries) + 1;
    int digits = 0;
    for (int64_t n = recNo; n > 0; n /= base) ++digits;
    if (digits > kMaxLevels)
        throw EVDBException(30502, "Index is damaged: it is deeper than %d levels at page %d", {kMaxLevels, -1});
    m_count = m_currentLevel = digits;
    for (int i = digits - 1; i >= 0; --i, recNo /= base)
        m_items[static_cast<std::size_t>(i)] = {-1, static_cast<int32_t>(recNo % base) - 1, 0};
}

}  // namespace vyn
