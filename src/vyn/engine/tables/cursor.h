// The engine's view of one open table for one reader or writer: its copies of the table's field
// and index definitions, its current record and position, and its chosen index. The table data
// moves it, counts its records and numbers them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyn/engine/btree/record_index.h"
#include "vyn/engine/definitions/field_defs.h"
#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/records/base_session.h"
#include "vyn/engine/records/record_page.h"
#include "vyn/engine/tables/filter_expression.h"
#include "vyn/engine/tables/index_read_ahead.h"
#include "vyn/engine/tables/record_bitmap.h"

namespace vyn {

// A cursor's position: before the first record, after the last, or on RecordId.
struct TVDBCursorPosition {
    bool IsBOF = true;
    bool IsEOF = false;
    TVDBPageItemID RecordId;
};

class TVDBCursor {
public:
    TVDBCursor() = default;
    TVDBCursor(const TVDBCursor&) = delete;
    TVDBCursor& operator=(const TVDBCursor&) = delete;

    int32_t SessionId() const { return Session ? Session->SessionId : -2; }
    bool InTransaction() const { return Session && Session->InTransaction; }

    // IndexId becomes the id of the cursor's index of that name (without regard to case), else -1;
    // another index forgets the record bitmap.
    void SetIndexName(const std::string& name);
    bool IsIndexApplied() const { return IndexId != -1; }
    // Raises 30345 when old is no field of the cursor's table, 30346 when new already is one.
    void RenameField(const std::string& oldName, const std::string& newName);
    // The visible fields, by table field name, each renamed to its alias when one is given (an
    // alias already taken gets "_1", "_2", ...). Raises 10321 for lists of other lengths, 10322
    // for no fields, 10323 for a name of no field.
    void ApplyProjection(const std::vector<std::string>& names, const std::vector<std::string>& aliases);
    TVDBCursorPosition SavePosition() const { return {IsBOF, IsEOF, RecordId}; }
    void RestorePosition(const TVDBCursorPosition& position);

    // Restrictions of what the cursor sees. A range or filter change forgets the record bitmap.
    bool IsDistinctApplied() const { return DistinctFieldCount > 0; }
    bool IsFilterApplied() const { return FilterCallback || FilterExpression || ViewCondition; }
    bool IsRangeApplied() const { return !RangeStartKey.empty() || !RangeEndKey.empty(); }
    bool IsViewRestricted() const { return IsFilterApplied() || IsRangeApplied() || IsDistinctApplied(); }
    // An empty key leaves that end of the range open.
    void ApplyRange(const std::vector<uint8_t>& startKey, const std::vector<uint8_t>& endKey, int32_t startFieldCount,
                    int32_t endFieldCount, bool startExclusive, bool endExclusive);
    void ResetRange();
    void SetFilterCallback(std::function<bool(const uint8_t*)> callback);
    void SetViewCondition(std::function<bool(const uint8_t*)> condition);
    // A filter text over the cursor's fields (see TVDBFilterExpression); an empty text removes
    // the filter. A text that does not parse raises and leaves the filter as it was.
    void ActivateFilters(const std::string& text, bool caseInsensitive, bool noPartialCompare);
    void DeactivateFilters();
    void DisableRecordBitmap() {
        if (RecordBitmap) RecordBitmap->Clear();
    }

    TVDBBaseSession* Session = nullptr;
    std::string TableName;
    std::string IndexName;
    // The object id of the index the cursor walks; -1 walks the records in page order.
    int32_t IndexId = -1;
    TVDBFieldDefs TableFieldDefs;
    TVDBFieldDefs CursorFieldDefs;
    TVDBIndexDefs IndexDefs;
    // The memory record size, and the field values' start in it.
    int32_t RecordDataSize = 0;
    int32_t FirstFieldOffset = 0;
    // Memory record buffers: the record as edited, and as it was before the edit.
    std::vector<uint8_t> CurrentRecord;
    std::vector<uint8_t> OldRecordBuffer;
    TVDBPageItemID RecordId;
    bool IsBOF = true;
    bool IsEOF = false;
    TVDBIndexPositionCache IndexPositionCache;
    // The rows after IndexPositionCache's, read ahead of a forward walk.
    TVDBIndexReadAhead IndexReadAhead;
    // Made by the table data when the cursor is initialised.
    std::unique_ptr<TVDBRecordBitmap> RecordBitmap;
    // The record before a distinct step; empty otherwise.
    std::vector<uint8_t> PreviousRecord;

    // Key records compared over leading fields of the cursor's index.
    std::vector<uint8_t> RangeStartKey;
    std::vector<uint8_t> RangeEndKey;
    int32_t RangeStartFieldCount = 0;
    int32_t RangeEndFieldCount = 0;
    bool RangeStartExclusive = false;
    bool RangeEndExclusive = false;
    int32_t DistinctFieldCount = 0;
    // Asked about each record, given a copy of the memory record followed by its six-byte id.
    std::function<bool(const uint8_t*)> FilterCallback;
    // Asked like the filter callback: the condition of whoever made the cursor (a statement's
    // WHERE), which the dataset's filters leave alone.
    std::function<bool(const uint8_t*)> ViewCondition;
    std::unique_ptr<TVDBFilterExpression> FilterExpression;
    // The key of a key search.
    std::vector<uint8_t> KeyBuffer;
    int32_t KeyFieldCount = 0;

    // How the table is opened.
    bool Exclusive = false;
    bool InMemory = false;
    bool RepairMode = false;
    bool Temporary = false;
    bool BatchUpdate = false;
    // Set while the cursor holds the table lock its opening took.
    bool TableLocked = false;
};

}  // namespace vyn
