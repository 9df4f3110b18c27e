// Which records a cursor with a restricted view sees: one bit per record, numbered by the table's
// bitmap record numbers (page and slot) or, for a bitmap built in index order, by index
// positions. Record numbers count the set bits from 1.
#pragma once

#include <cstdint>

#include "vyn/engine/btree/key_path.h"
#include "vyn/engine/containers.h"
#include "vyn/engine/records/record_page.h"

namespace vyn {

class TVDBBTreeRecordIndex;
class TVDBTableData;

class TVDBRecordBitmap {
public:
    explicit TVDBRecordBitmap(const TVDBTableData& table) : m_table(table) {}

    void Clear();
    void SetAllBits() { m_bits.SetAllBits(); }
    int64_t GetSize() const { return m_bits.Size(); }
    // Raises 30510 for a size the bits cannot be numbered in.
    void SetSize(int64_t size);
    int64_t GetRecordCount() const { return m_bits.SetBitCount(); }
    // The table changed since the bitmap was built.
    bool GetOutdated() const;

    // -1 beyond the bitmap's size.
    int64_t GetRecNoByRecordID(const TVDBPageItemID& id) const;
    int64_t GetRecNoByIndexPos(const TVDBBTreeRecordIndex& index, const TVDBKeyPath& path) const;
    TVDBPageItemID GetRecordIDByRecNo(int64_t recNo) const;
    void GetIndexPosByRecNo(const TVDBBTreeRecordIndex& index, TVDBKeyPath& path, int64_t recNo) const;

    bool IsRecordVisible(const TVDBPageItemID& id) const { return IsVisible(BitOf(id)); }
    bool IsRecordVisible(const TVDBBTreeRecordIndex& index, const TVDBKeyPath& path) const {
        return IsVisible(BitOf(index, path));
    }
    // By id on a bitmap in index order these empty it: it is rebuilt on its next use.
    void ShowRecord(const TVDBPageItemID& id) { SetById(id, true); }
    void HideRecord(const TVDBPageItemID& id) { SetById(id, false); }
    void ShowRecord(const TVDBBTreeRecordIndex& index, const TVDBKeyPath& path) { Set(BitOf(index, path), true); }
    void HideRecord(const TVDBBTreeRecordIndex& index, const TVDBKeyPath& path) { Set(BitOf(index, path), false); }

    // The next visible record from start (or from the edge) in the direction.
    bool FindRecord(bool forward, bool fromEdge, TVDBPageItemID& found, const TVDBPageItemID& start) const;
    bool FindRecord(const TVDBBTreeRecordIndex& index, bool forward, bool fromEdge, TVDBKeyPath& found,
                    const TVDBKeyPath& start) const;

    bool Complete = false;
    bool IndexOrdered = false;
    int32_t ChangeCounter = 0;

private:
    int64_t BitOf(const TVDBPageItemID& id) const;
    int64_t BitOf(const TVDBBTreeRecordIndex& index, const TVDBKeyPath& path) const;
    bool IsVisible(int64_t bit) const {
        return bit >= 0 && bit < m_bits.Size() && m_bits.GetBit(static_cast<int32_t>(bit));
    }
    int64_t RecNoOf(int64_t bit) const;
    int32_t NthSetBit(int64_t recNo) const;
    void SetById(const TVDBPageItemID& id, bool visible);
    void Set(int64_t bit, bool visible);
    bool Find(bool forward, bool fromEdge, int64_t start, int32_t& found) const;

    const TVDBTableData& m_table;
    TVDBBitsArray m_bits;
};

}  // namespace vyn
