#include "vyn/engine/tables/index_read_ahead.h"

#include <algorithm>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/records/disk_record_manager.h"
#include "vyn/engine/tables/cursor.h"

namespace vyn {
namespace {

constexpr size_t kFirstStretch = 16;
// Stretches four times longer each time reach the longest after 87,000 rows (doubling: after
// 262,000): a 1,000,000-row walk reads its record pages 6.2 times instead of 7.8 (11 stretches
// instead of 17), and took 12% fewer instructions.
constexpr size_t kStretchGrowth = 4;
// 262,144 rows: about 18 MB for the book's rows (disk record, id and place). A stretch a quarter
// this long reads the record pages of a 1,000,000-row walk 16 times instead of 6.
constexpr size_t kLongestStretch = size_t{1} << 18;

bool SameItem(const TVDBKeyPathItem& a, const TVDBKeyPathItem& b) {
    return a.PageNo == b.PageNo && a.EntryNo == b.EntryNo && a.EntryCount == b.EntryCount;
}

// Whether path is the leaf path with its last entry number replaced by entryNo.
bool SamePath(const TVDBKeyPath& path, const TVDBKeyPath& leafPath, int32_t entryNo) {
    const int levels = path.Count();
    if (levels == 0 || levels != leafPath.Count() || path.Last().EntryNo != entryNo) return false;
    for (int level = 0; level + 1 < levels; ++level)
        if (!SameItem(path.Item(level), leafPath.Item(level))) return false;
    return path.Last().PageNo == leafPath.Last().PageNo && path.Last().EntryCount == leafPath.Last().EntryCount;
}

}  // namespace

bool TVDBIndexReadAhead::Next(TVDBCursor& cursor, TVDBBTreeRecordIndex& index, TVDBDiskRecordManager& records,
                              int32_t changeCounter) {
    const TVDBIndexPositionCache& position = cursor.IndexPositionCache;
    if (position.IndexId != cursor.IndexId || position.RecordId != cursor.RecordId ||
        position.ChangeCounter != changeCounter)
        return false;
    if (!Follows(position)) StartAt(position);
    if (m_next == m_ids.size()) ReadStretch(cursor.SessionId(), index, records);
    if (m_next == m_ids.size() || !m_found[m_next]) return false;
    records.DecodeDiskRecord(m_diskRecords.get() + m_next * m_diskRecordSize, cursor.CurrentRecord.data());
    cursor.RecordId = m_ids[m_next];
    cursor.IsBOF = cursor.IsEOF = false;
    TVDBIndexPositionCache& cache = cursor.IndexPositionCache;
    cache.IndexId = cursor.IndexId;
    cache.RecordId = cursor.RecordId;
    cache.ChangeCounter = changeCounter;
    const Place& place = m_places[m_next];
    cache.Path = m_leafPaths[static_cast<size_t>(place.Leaf)];
    cache.Path.Last().EntryNo = place.EntryNo;
    ++m_next;
    return true;
}

bool TVDBIndexReadAhead::Follows(const TVDBIndexPositionCache& position) const {
    if (m_stretch == 0 || m_start.IndexId != position.IndexId || m_start.ChangeCounter != position.ChangeCounter ||
        CurrentId() != position.RecordId)
        return false;
    if (m_next == 0)
        return m_start.Path.Count() > 0 && SamePath(position.Path, m_start.Path, m_start.Path.Last().EntryNo);
    const Place& place = m_places[m_next - 1];
    return SamePath(position.Path, m_leafPaths[static_cast<size_t>(place.Leaf)], place.EntryNo);
}

void TVDBIndexReadAhead::StartAt(const TVDBIndexPositionCache& position) {
    Forget();
    m_start = position;
    m_stretch = kFirstStretch;
}

void TVDBIndexReadAhead::ReadStretch(int session, TVDBBTreeRecordIndex& index, TVDBDiskRecordManager& records) {
    const TVDBKeyPath from = CurrentPath();
    m_start.RecordId = CurrentId();
    m_start.Path = from;
    m_next = 0;
    try {
        ReadIds(session, index, from);
        m_diskRecordSize = static_cast<size_t>(records.DiskRecordSize());
        const size_t bytes = m_ids.size() * m_diskRecordSize;
        // Only the records found are read back, so the buffer is not cleared (zeroing it cost 3%
        // of a long walk).
        if (m_diskRecordsSize < bytes) {
            m_diskRecords = std::make_unique_for_overwrite<uint8_t[]>(bytes);
            m_diskRecordsSize = bytes;
        }
        records.ReadDiskRecords(session, m_ids, m_diskRecords.get(), m_found);
    } catch (...) {
        // Half-read rows must never be given.
        Forget();
        throw;
    }
    m_stretch = std::min(m_stretch * kStretchGrowth, kLongestStretch);
}

void TVDBIndexReadAhead::ReadIds(int session, TVDBBTreeRecordIndex& index, TVDBKeyPath path) {
    m_ids.clear();
    m_places.clear();
    m_leafPaths.clear();
    try {
        while (m_ids.size() < m_stretch && index.GetNextPosition(session, path)) {
            const TVDBKeyPathItem& entry = path.Last();
            const size_t room =
                std::min(m_stretch - m_ids.size(), static_cast<size_t>(entry.EntryCount - entry.EntryNo));
            const size_t before = m_ids.size();
            m_ids.resize(before + room);
            const int read = index.GetLeafRecordIDs(session, path, static_cast<int>(room), m_ids.data() + before);
            m_ids.resize(before + static_cast<size_t>(read));
            const auto leaf = static_cast<int32_t>(m_leafPaths.size());
            for (int k = 0; k < read; ++k) m_places.push_back({leaf, entry.EntryNo + k});
            m_leafPaths.push_back(path);
            if (read == 0 || static_cast<size_t>(read) < room) return;
            path.Last().EntryNo += read - 1;
        }
    } catch (const EVDBException&) {
        // The step that fails here is left to the plain walk, which raises it in its turn.
    }
}

void TVDBIndexReadAhead::Forget() {
    m_ids.clear();
    m_places.clear();
    m_leafPaths.clear();
    m_found.clear();
    m_next = 0;
    m_stretch = 0;
}

TVDBPageItemID TVDBIndexReadAhead::CurrentId() const { return m_next == 0 ? m_start.RecordId : m_ids[m_next - 1]; }

TVDBKeyPath TVDBIndexReadAhead::CurrentPath() const { return m_next == 0 ? m_start.Path : PathOf(m_next - 1); }

TVDBKeyPath TVDBIndexReadAhead::PathOf(size_t row) const {
    TVDBKeyPath path = m_leafPaths[static_cast<size_t>(m_places[row].Leaf)];
    path.Last().EntryNo = m_places[row].EntryNo;
    return path;
}

}  // namespace vyn
