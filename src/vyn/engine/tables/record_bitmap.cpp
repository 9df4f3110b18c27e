#include "vyn/engine/tables/record_bitmap.h"

#include <limits>

#include "vyn/engine/btree/record_index.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/table_data.h"

namespace vyn {
namespace {

// The bits are numbered in 32 bits: a table or an index too large for that cannot have a bitmap.
void RequireBitNumber(int64_t bit) {
    if (bit < 0 || bit >= std::numeric_limits<int32_t>::max())
        throw EVDBException(30510, "Record bitmap cannot hold record number %d", {bit});
}

}  // namespace

void TVDBRecordBitmap::Clear() {
    Complete = false;
    m_bits.SetSize(0);
}

void TVDBRecordBitmap::SetSize(int64_t size) {
    RequireBitNumber(size);
    m_bits.SetSize(static_cast<int32_t>(size));
}

bool TVDBRecordBitmap::GetOutdated() const { return m_table.ChangeCounter() != ChangeCounter; }

int64_t TVDBRecordBitmap::BitOf(const TVDBPageItemID& id) const { return m_table.GetBitmapRecNoByRecordID(id); }

int64_t TVDBRecordBitmap::BitOf(const TVDBBTreeRecordIndex& index, const TVDBKeyPath& path) const {
    return path.GetBitmapRecNoByIndexPosition(index.GetMaxEntriesPerPage());
}

int64_t TVDBRecordBitmap::RecNoOf(int64_t bit) const {
    if (bit < 0 || bit >= m_bits.Size()) return -1;
    return m_bits.GetBitPositionByBitNo(static_cast<int32_t>(bit)) + 1;
}

int64_t TVDBRecordBitmap::GetRecNoByRecordID(const TVDBPageItemID& id) const { return RecNoOf(BitOf(id)); }

int64_t TVDBRecordBitmap::GetRecNoByIndexPos(const TVDBBTreeRecordIndex& index, const TVDBKeyPath& path) const {
    return RecNoOf(BitOf(index, path));
}

int32_t TVDBRecordBitmap::NthSetBit(int64_t recNo) const {
    if (recNo < 1 || recNo > m_bits.SetBitCount())
        throw EVDBException(20075, "Cannot set RecNo greater than RecordCount");
    return m_bits.GetBitNoByBitPosition(static_cast<int32_t>(recNo - 1));
}

TVDBPageItemID TVDBRecordBitmap::GetRecordIDByRecNo(int64_t recNo) const {
    return m_table.GetRecordIDByBitmapRecNo(NthSetBit(recNo));
}

void TVDBRecordBitmap::GetIndexPosByRecNo(const TVDBBTreeRecordIndex& index, TVDBKeyPath& path, int64_t recNo) const {
    path.FillItemsByBitmapRecNo(NthSetBit(recNo), index.GetMaxEntriesPerPage());
}

void TVDBRecordBitmap::Set(int64_t bit, bool visible) {
    RequireBitNumber(bit);
    if (bit >= m_bits.Size()) {
        if (!visible) return;
        m_bits.SetSize(static_cast<int32_t>(bit) + 1);
    }
    m_bits.SetBit(static_cast<int32_t>(bit), visible);
}

void TVDBRecordBitmap::SetById(const TVDBPageItemID& id, bool visible) {
    if (IndexOrdered) return Clear();
    Set(BitOf(id), visible);
}

bool TVDBRecordBitmap::Find(bool forward, bool fromEdge, int64_t start, int32_t& found) const {
    if (!fromEdge && (start < 0 || start >= m_bits.Size())) {
        // A start past the bits: going back every bit lies before it, going on none does.
        if (forward || start < 0) return false;
        return m_bits.Find(true, false, found);
    }
    return m_bits.Find(fromEdge, forward, found, static_cast<int32_t>(fromEdge ? 0 : start));
}

bool TVDBRecordBitmap::FindRecord(bool forward, bool fromEdge, TVDBPageItemID& found,
                                  const TVDBPageItemID& start) const {
    int32_t bit;
    if (!Find(forward, fromEdge, fromEdge ? 0 : BitOf(start), bit)) return false;
    found = m_table.GetRecordIDByBitmapRecNo(bit);
    return true;
}

bool TVDBRecordBitmap::FindRecord(const TVDBBTreeRecordIndex& index, bool forward, bool fromEdge, TVDBKeyPath& found,
                                  const TVDBKeyPath& start) const {
    int32_t bit;
    if (!Find(forward, fromEdge, fromEdge ? 0 : BitOf(index, start), bit)) return false;
    found.FillItemsByBitmapRecNo(bit, index.GetMaxEntriesPerPage());
    return true;
}

}  // namespace vyn
