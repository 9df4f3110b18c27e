// The table data's cursor navigation: steps, record counts and record numbers, plain or through
// the record bitmap of a restricted cursor.
#include <algorithm>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/table_data.h"

namespace vyn {

bool TVDBTableData::FetchRecord(int32_t session, const TVDBPageItemID& id, uint8_t* record) {
    TVDBNavigationInfo info;
    info.RecordId = id;
    info.RecordBuffer = record;
    info.GetRecordMode = grmCurrent;
    ++ScanRecordReads;
    m_recordManager->GetRecordBuffer(session, info);
    return info.GetRecordResult == grrOK;
}

TVDBGetRecordResult TVDBTableData::GetRecordBuffer(TVDBCursor& cursor, TVDBGetRecordMode mode) {
    Guard guard(Lock());
    if (!m_recordManager) throw EVDBException(10015, "Nil pointer occured");
    if (m_recordManager->RecordCount == 0) return grrEOF;
    struct ForgetPrevious {
        TVDBCursor& cursor;
        ~ForgetPrevious() { cursor.PreviousRecord.clear(); }
    } forget{cursor};
    if (cursor.IsDistinctApplied() && mode != grmCurrent && !cursor.IsBOF && !cursor.IsEOF) {
        cursor.PreviousRecord.assign(static_cast<size_t>(cursor.RecordDataSize), 0);
        if (!FetchRecord(cursor.SessionId(), cursor.RecordId, cursor.PreviousRecord.data())) return grrError;
    }
    return InternalFindOrGetRecordBuffer(cursor, mode);
}

TVDBGetRecordResult TVDBTableData::InternalFindOrGetRecordBuffer(TVDBCursor& cursor, TVDBGetRecordMode mode) {
    if (mode != grmCurrent && cursor.IsViewRestricted()) {
        const bool forward = mode == grmNext;
        TVDBPageItemID found;
        if (!FindRecord(cursor, false, cursor.RecordBitmap.get(), found, forward, cursor.IsBOF || cursor.IsEOF,
                        nullptr))
            return forward ? grrEOF : grrBOF;
        TVDBNavigationInfo info;
        info.RecordId = found;
        info.RecordBuffer = cursor.CurrentRecord.data();
        info.GetRecordMode = grmCurrent;
        m_recordManager->GetRecordBuffer(cursor.SessionId(), info);
        if (info.GetRecordResult == grrOK) {
            cursor.RecordId = found;
            cursor.IsBOF = cursor.IsEOF = false;
        }
        return info.GetRecordResult;
    }
    if (mode == grmNext && CanReadAhead(cursor) &&
        cursor.IndexReadAhead.Next(cursor, m_indexManager->OpenIndex(cursor.IndexId), *m_recordManager,
                                   ChangeCounter()))
        return grrOK;
    TVDBNavigationInfo info;
    info.GetRecordMode = mode;
    info.RecordId = cursor.RecordId;
    info.RecordBuffer = cursor.CurrentRecord.empty() ? nullptr : cursor.CurrentRecord.data();
    info.IsBOF = cursor.IsBOF;
    info.IsEOF = cursor.IsEOF;
    InternalGetRecordBuffer(cursor.SessionId(), info, cursor.IndexId, m_recordManager->StateCounter,
                            &cursor.IndexPositionCache);
    if (info.GetRecordResult == grrOK && cursor.IsViewRestricted() &&
        !IsRecordVisible(cursor, cursor.CurrentRecord.data(), info.RecordId))
        return grrError;
    if (info.GetRecordResult != grrError) {
        cursor.RecordId = info.RecordId;
        cursor.IsBOF = info.IsBOF;
        cursor.IsEOF = info.IsEOF;
    }
    return info.GetRecordResult;
}

bool TVDBTableData::CanReadAhead(const TVDBCursor& cursor) const {
    return cursor.IndexId != -1 && !cursor.IsBOF && !cursor.IsEOF && !cursor.CurrentRecord.empty() && m_indexManager &&
           m_recordManager;
}

bool TVDBTableData::IsRecordVisible(TVDBCursor& cursor, const uint8_t* record, const TVDBPageItemID& id) {
    if (cursor.IsRangeApplied() && cursor.IndexId != -1) {
        TVDBBTreeRecordIndex& index = m_indexManager->OpenIndex(cursor.IndexId);
        if (!cursor.RangeStartKey.empty()) {
            const int cmp =
                index.CompareRecordBuffersByIndex(record, cursor.RangeStartKey.data(), cursor.RangeStartFieldCount);
            if (cursor.RangeStartExclusive ? cmp <= 0 : cmp < 0) return false;
        }
        if (!cursor.RangeEndKey.empty()) {
            const int cmp =
                index.CompareRecordBuffersByIndex(record, cursor.RangeEndKey.data(), cursor.RangeEndFieldCount);
            if (cursor.RangeEndExclusive ? cmp >= 0 : cmp > 0) return false;
        }
    }
    if (cursor.FilterExpression && !cursor.FilterExpression->Evaluate(record)) return false;
    if (!cursor.FilterCallback && !cursor.ViewCondition) return true;
    TVDBScanSearchConditionArray none;
    return TVDBScanPlanner(*this, cursor).IsRecordMatchConditions(none, {}, record, id);
}

void TVDBTableData::RefreshCursorRecordBitmap(TVDBCursor& cursor) {
    if (!cursor.RecordBitmap) cursor.RecordBitmap = std::make_unique<TVDBRecordBitmap>(*this);
    TVDBRecordBitmap& bitmap = *cursor.RecordBitmap;
    if (bitmap.Complete ? bitmap.GetOutdated() : cursor.IsViewRestricted()) BuildCursorRecordBitmap(cursor);
}

void TVDBTableData::BuildCursorRecordBitmap(TVDBCursor& cursor) {
    TVDBRecordBitmap& bitmap = *cursor.RecordBitmap;
    InitRecordBitmap(bitmap, cursor.IndexId);
    bitmap.SetSize(GetBitmapRecordCount(cursor.SessionId()));
    if (m_recordManager->RecordCount == 0) {
        bitmap.Complete = true;
        return;
    }
    const TVDBCursorPosition saved = cursor.SavePosition();
    const std::vector<uint8_t> current = cursor.CurrentRecord;
    struct Restore {
        TVDBCursor& cursor;
        const TVDBCursorPosition& position;
        const std::vector<uint8_t>& record;
        ~Restore() {
            cursor.RestorePosition(position);
            cursor.CurrentRecord = record;
        }
    } restore{cursor, saved, current};
    cursor.IsBOF = true;
    cursor.IsEOF = false;
    TVDBPageItemID unused;
    FindRecord(cursor, true, &bitmap, unused, true, true, nullptr);
}

int64_t TVDBTableData::GetRecordCount(TVDBCursor& cursor) {
    Guard guard(Lock());
    if (!cursor.IsViewRestricted()) return InternalGetRecordCount(cursor);
    RefreshCursorRecordBitmap(cursor);
    return cursor.RecordBitmap->GetRecordCount();
}

void TVDBTableData::SetRecNo(TVDBCursor& cursor, int64_t recNo) {
    Guard guard(Lock());
    const int64_t count = GetRecordCount(cursor);
    if (count == 0) return;
    recNo = std::clamp<int64_t>(recNo, 1, count);
    const int32_t session = cursor.SessionId();
    if (cursor.IsViewRestricted()) {
        TVDBRecordBitmap& bitmap = *cursor.RecordBitmap;
        if (cursor.IndexId != -1) {
            TVDBBTreeRecordIndex& index = m_indexManager->OpenIndex(cursor.IndexId);
            TVDBKeyPath path;
            bitmap.GetIndexPosByRecNo(index, path, recNo);
            index.GetRecordIDByIndexPosition(session, path, cursor.RecordId);
        } else {
            cursor.RecordId = bitmap.GetRecordIDByRecNo(recNo);
        }
    } else if (cursor.IndexId != -1) {
        cursor.RecordId = m_indexManager->OpenIndex(cursor.IndexId).GetRecordIDByRecNo(session, recNo);
    } else {
        InternalSetRecNo(cursor, recNo);
    }
    cursor.IsBOF = cursor.IsEOF = false;
}

int64_t TVDBTableData::GetRecNo(TVDBCursor& cursor) {
    Guard guard(Lock());
    if (cursor.IsBOF || cursor.IsEOF || InternalGetRecordCount(cursor) == 0) return -1;
    const bool restricted = cursor.IsViewRestricted();
    if (restricted) RefreshCursorRecordBitmap(cursor);
    const int32_t session = cursor.SessionId();
    if (cursor.IndexId == -1)
        return restricted ? cursor.RecordBitmap->GetRecNoByRecordID(cursor.RecordId) : InternalGetRecNo(cursor);
    std::vector<uint8_t> scratch(static_cast<size_t>(GetRecordBufferSize()));
    if (!FetchRecord(session, cursor.RecordId, scratch.data())) return -1;
    TVDBBTreeRecordIndex& index = m_indexManager->OpenIndex(cursor.IndexId);
    if (!restricted) return index.GetRecNoByRecordID(session, cursor.RecordId, scratch.data());
    TVDBKeyPath path;
    if (!index.GetIndexPosition(session, cursor.RecordId, scratch.data(), path))
        throw EVDBException(20253, "Cannot retreive record for index");
    return cursor.RecordBitmap->GetRecNoByIndexPos(index, path);
}

bool TVDBTableData::Locate(TVDBCursor& cursor, TVDBScanExpression* expression) {
    Guard guard(Lock());
    if (!expression) throw EVDBException(10272, "Nil pointer occured");
    const TVDBCursorPosition saved = cursor.SavePosition();
    TVDBPageItemID found;
    if (!FindRecord(cursor, false, nullptr, found, true, true, nullptr, expression)) {
        cursor.RestorePosition(saved);
        return false;
    }
    cursor.RecordId = found;
    cursor.IsBOF = cursor.IsEOF = false;
    return GetRecordBuffer(cursor, grmCurrent) == grrOK;
}

bool TVDBTableData::FindKey(TVDBCursor& cursor, TVDBSearchCondition condition) {
    Guard guard(Lock());
    TVDBScanSearchCondition key(true);
    key.SearchCondition = condition;
    key.FieldCount = cursor.KeyFieldCount;
    key.KeyRecordBuffer = cursor.KeyBuffer.data();
    key.KeyRecordBufferSize = static_cast<int32_t>(cursor.KeyBuffer.size());
    key.IndexID = cursor.IndexId;
    const TVDBCursorPosition saved = cursor.SavePosition();
    TVDBPageItemID found;
    if (!FindRecord(cursor, false, nullptr, found, true, true, &key)) {
        cursor.RestorePosition(saved);
        return false;
    }
    cursor.RecordId = found;
    cursor.IsBOF = cursor.IsEOF = false;
    return true;
}

}  // namespace vyn
