// The rows read ahead of a cursor's forward walk through an index. In key order the rows of a
// table lie on its record pages in no order of the file: fetched one at a time, each row costs a
// page read once the table's record pages outnumber the page cache (1,000,000 book rows lie on
// about 11,500 pages against a cache of 1,000: 150,000 rows/s, nearly all of it page reads).
// Read ahead, the rows of a stretch of the index are fetched in page order, each page once per
// stretch. A stretch starts small and doubles while the walk goes on, so a cursor that steps a
// few rows reads few ahead. Rows read ahead are given only under the change counter they were
// read under, to a cursor standing where the last row given left it: the rule under which a
// cursor steps on from its cached index position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "vyn/engine/btree/record_index.h"

namespace vyn {

class TVDBCursor;
class TVDBDiskRecordManager;

class TVDBIndexReadAhead {
public:
    // Gives the cursor the next row of its index as a step from its cached index position would:
    // the memory record, the record id and the position cache. False leaves the step to the
    // plain walk and changes nothing: the cursor's position is not cached, the index ends, or
    // the row could not be read ahead (the plain step meets the cause and tells it).
    bool Next(TVDBCursor& cursor, TVDBBTreeRecordIndex& index, TVDBDiskRecordManager& records, int32_t changeCounter);

private:
    struct Place {
        int32_t Leaf;  // into m_leafPaths
        int32_t EntryNo;
    };

    // Whether the rows read follow from the cursor's cached position.
    bool Follows(const TVDBIndexPositionCache& position) const;
    void StartAt(const TVDBIndexPositionCache& position);
    // The rows after the last one given (or after the start), in index order.
    void ReadStretch(int session, TVDBBTreeRecordIndex& index, TVDBDiskRecordManager& records);
    void ReadIds(int session, TVDBBTreeRecordIndex& index, TVDBKeyPath path);
    // Forgets the rows read, keeping their memory for the next stretch.
    void Forget();
    TVDBPageItemID CurrentId() const;
    TVDBKeyPath CurrentPath() const;
    TVDBKeyPath PathOf(size_t row) const;

    // Where the rows read follow from: index, record, change counter and path.
    TVDBIndexPositionCache m_start;
    std::vector<TVDBPageItemID> m_ids;
    std::vector<Place> m_places;
    std::vector<TVDBKeyPath> m_leafPaths;
    std::vector<uint8_t> m_found;
    std::unique_ptr<uint8_t[]> m_diskRecords;
    size_t m_diskRecordsSize = 0;
    size_t m_diskRecordSize = 0;
    // The row to give next.
    size_t m_next = 0;
    size_t m_stretch = 0;
};

}  // namespace vyn
