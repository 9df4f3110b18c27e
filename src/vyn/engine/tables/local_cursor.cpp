#include "vyn/engine/tables/local_cursor.h"

#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/database_data.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace vyn {

TVDBLocalCursor::~TVDBLocalCursor() {
    try {
        CloseTable();
    } catch (const EVDBException&) {
        // A cursor going away cannot report; its table is released with the database.
    }
}

TVDBDiskTableData& TVDBLocalCursor::Table(int32_t code) const {
    if (!m_table) throw EVDBException(code, "Nil pointer occured");
    return *m_table;
}

void TVDBLocalCursor::OpenTableByFieldDefs() {
    if (m_table) return;
    std::lock_guard guard(m_database.Lock());
    OpenTable(static_cast<TVDBDiskTableData&>(m_database.FindOrCreateTableData(*this)));
}

void TVDBLocalCursor::OpenTable(TVDBDiskTableData& table) {
    if (m_table) return;
    std::lock_guard guard(m_database.Lock());
    try {
        table.OpenTable(*this);
    } catch (...) {
        // A cursor the table took into its list before its lock was refused leaves it again.
        table.CloseTable(*this);
        m_database.FreeIfNoCursorsConnected(table);
        throw;
    }
    m_table = &table;
}

void TVDBLocalCursor::CloseTable() {
    if (!m_table) return;
    std::lock_guard guard(m_database.Lock());
    ClearBLOBStreams(false);
    TVDBDiskTableData& table = *m_table;
    m_table = nullptr;
    table.CloseTable(*this);
    m_database.FreeIfNoCursorsConnected(table);
    RecordBitmap.reset();
    FilterExpression.reset();
}

bool TVDBLocalCursor::LockTable(TVDBLockType type, int tries, int pauseMs, bool flag) {
    if (!m_table) throw EVDBException(20221, "Pointer is nil");
    return m_table->LockTable(SessionId(), type, tries, pauseMs, flag);
}

bool TVDBLocalCursor::UnlockTable(TVDBLockType type, bool flag) {
    if (!m_table) throw EVDBException(20222, "Pointer is nil");
    return m_table->UnlockTable(SessionId(), type, flag);
}

void TVDBLocalCursor::InternalFirst() {
    IsBOF = true;
    IsEOF = false;
}

void TVDBLocalCursor::InternalLast() {
    IsBOF = false;
    IsEOF = true;
}

TVDBGetRecordResult TVDBLocalCursor::GetRecordBuffer(TVDBGetRecordMode mode) {
    return Table(10015).GetRecordBuffer(*this, mode);
}

int64_t TVDBLocalCursor::GetRecordCount() { return Table(10015).GetRecordCount(*this); }

void TVDBLocalCursor::SetRecNo(int64_t recNo) { Table(10015).SetRecNo(*this, recNo); }

int64_t TVDBLocalCursor::GetRecNo() { return Table(10015).GetRecNo(*this); }

bool TVDBLocalCursor::FindKey(TVDBSearchCondition condition) { return Table(10015).FindKey(*this, condition); }

bool TVDBLocalCursor::Locate(const std::string& fieldNames, const std::vector<const TVDBVariant*>& values,
                             bool caseInsensitive, bool partialKey) {
    TVDBDiskTableData& table = Table(10272);
    auto expression = TVDBFilterExpression::ParseLocate(TableFieldDefs, CursorFieldDefs, fieldNames, values,
                                                        caseInsensitive, partialKey);
    return table.Locate(*this, expression.get());
}

bool TVDBLocalCursor::IsAnyRecordMatchCondition(const std::string& fieldName, TVDBDataOperator op,
                                                const TVDBVariant& value) {
    TVDBDiskTableData& table = Table(10272);
    auto expression = TVDBFilterExpression::ParseCondition(TableFieldDefs, CursorFieldDefs, fieldName, op, value);
    // The cursor keeps its place: only the answer is asked for.
    const TVDBCursorPosition saved = SavePosition();
    const std::vector<uint8_t> record = CurrentRecord;
    const bool found = table.Locate(*this, expression.get());
    RestorePosition(saved);
    CurrentRecord = record;
    return found;
}

// ---- BLOB streams ----

TVDBLocalBLOBStream* TVDBLocalCursor::InternalCreateBlobStream(int32_t fieldNo, TVDBBLOBOpenMode mode, bool browsing) {
    TVDBDiskTableData& table = Table(10113);
    TVDBTableData::Guard guard(table.Lock());
    if (fieldNo < 0 || fieldNo >= CursorFieldDefs.GetCount())
        throw EVDBException(10110, "Invalid field number - FieldNo = %d, FieldCount = %d",
                            {fieldNo, CursorFieldDefs.GetCount()});
    const int32_t tableFieldNo = CursorFieldDefs.GetDef(fieldNo).TableFieldNo;
    if (mode != bomRead)
        for (const auto& open : m_blobStreams)
            if (open->FieldNo == tableFieldNo && open->IsWriting())
                throw EVDBException(10115, "BLOB field already opened. FieldNo = %d, FieldName = %s",
                                    {tableFieldNo, TableFieldDefs.GetDef(tableFieldNo).Name()});
    const bool multiUser = table.Database().MultiUser;
    if (multiUser && !table.LockTable(SessionId(), ltS, 2250, 40, true)) return nullptr;
    struct Unlock {
        TVDBDiskTableData& table;
        int32_t session;
        bool held;
        ~Unlock() {
            if (!held) return;
            try {
                table.UnlockTable(session, ltS, false);
            } catch (const EVDBException&) {
                // The stream is made; a share lock not given back only holds writers off until
                // the file closes.
            }
        }
    } unlock{table, SessionId(), multiUser};
    if (multiUser && browsing && m_blobStreams.empty()) {
        // Another process may have changed the record since it was read: its BLOB reference is
        // read again.
        const TVDBCursorPosition saved = SavePosition();
        IsBOF = IsEOF = false;
        const TVDBGetRecordResult result = table.GetRecordBuffer(*this, grmCurrent);
        RestorePosition(saved);
        if (result != grrOK) return nullptr;
    }
    m_blobStreams.push_back(table.InternalCreateBlobStream(*this, tableFieldNo, mode));
    return m_blobStreams.back().get();
}

void TVDBLocalCursor::CloseStream(size_t index) {
    TVDBLocalBLOBStream& stream = *m_blobStreams[index];
    if (stream.IsWriting()) m_table->WriteBLOBFieldToRecordBuffer(*this, stream.FieldNo, stream);
    if (!stream.Modified && !CurrentRecord.empty())
        m_table->ClearBLOBFieldInRecordBuffer(CurrentRecord.data(), stream.FieldNo);
    m_blobStreams.erase(m_blobStreams.begin() + static_cast<std::ptrdiff_t>(index));
}

void TVDBLocalCursor::InternalCloseBLOB(int32_t fieldNo) {
    TVDBDiskTableData& table = Table(10119);
    TVDBTableData::Guard guard(table.Lock());
    if (fieldNo < 0 || fieldNo >= CursorFieldDefs.GetCount())
        throw EVDBException(10118, "Invalid field number - FieldNo = %d, FieldCount = %d",
                            {fieldNo, CursorFieldDefs.GetCount()});
    const int32_t tableFieldNo = CursorFieldDefs.GetDef(fieldNo).TableFieldNo;
    for (size_t i = 0; i < m_blobStreams.size();) {
        if (m_blobStreams[i]->FieldNo == tableFieldNo)
            CloseStream(i);
        else
            ++i;
    }
}

void TVDBLocalCursor::ClearBLOBStreams(bool writeStreamsOnly) {
    if (!m_table) return;
    TVDBTableData::Guard guard(m_table->Lock());
    for (size_t i = 0; i < m_blobStreams.size();) {
        if (!writeStreamsOnly || m_blobStreams[i]->IsWriting())
            CloseStream(i);
        else
            ++i;
    }
}

// ---- editing ----

bool TVDBLocalCursor::IsMultiUser() const { return m_table && m_table->DiskDatabase().MultiUser; }

bool TVDBLocalCursor::WaitForTableLock(std::unique_lock<std::recursive_mutex>& held, TVDBLockType type, int attempts,
                                       std::chrono::milliseconds pause) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (m_table->LockTable(SessionId(), type, 1, 0, false)) return true;
        // Other cursors of the process go on while this one waits.
        held.unlock();
        m_table->DiskDatabase().Clock().sleepFor(pause);
        held.lock();
    }
    return false;
}

bool TVDBLocalCursor::RereadEquals(std::vector<uint8_t> expected, bool& equal) {
    const std::vector<uint8_t> users = CurrentRecord;
    const TVDBCursorPosition saved = SavePosition();
    IsBOF = IsEOF = false;
    const bool read = m_table->GetRecordBuffer(*this, grmCurrent) == grrOK;
    // The field manager compares what is stored of each field: a BLOB's cache handle in a memory
    // record is no part of the value.
    equal = read && m_table->FieldManager()->CompareRecordBuffers(CurrentRecord.data(), expected.data());
    RestorePosition(saved);
    CurrentRecord = users;
    return read;
}

void TVDBLocalCursor::InternalEdit() {
    TVDBDiskTableData& table = Table(10015);
    TVDBTableData::Guard guard(table.Lock());
    ResultCode = 0;
    if (!IsMultiUser()) return;
    const TVDBLockType type = InTransaction() ? ltXIRW : ltSIRW;
    if (!table.LockTable(SessionId(), type, 900, 100, false)) {
        ResultCode = -13;
        return;
    }
    if (!table.LockRecord(SessionId(), RecordId, 15, 100)) {
        table.UnlockTable(SessionId(), type, false);
        ResultCode = -12;
        return;
    }
    bool equal = false;
    if (!RereadEquals(CurrentRecord, equal))
        ResultCode = -6;
    else if (!equal)
        ResultCode = -4;
    if (ResultCode == 0) return;
    table.UnlockRecord(SessionId(), RecordId);
    table.UnlockTable(SessionId(), type, false);
}

void TVDBLocalCursor::InternalCancel(bool wasInsert) {
    TVDBDiskTableData& table = Table(10015);
    TVDBTableData::Guard guard(table.Lock());
    ResultCode = 0;
    ClearBLOBStreams(true);
    table.ClearModifiedBLOBFieldsInRecordBuffer(CurrentRecord.data());
    if (wasInsert) table.ClearBlobsCacheInRecordBuffer(CurrentRecord.data());
    if (!IsMultiUser() || wasInsert) return;
    table.UnlockRecord(SessionId(), RecordId);
    if (!InTransaction()) table.UnlockTable(SessionId(), ltSIRW, true);
}

void TVDBLocalCursor::Post(bool isInsert) {
    TVDBDiskTableData& table = *m_table;
    try {
        if (isInsert) {
            table.LoadMostUpdated(SessionId());
            table.FieldManager()->ApplyAutoincsToRecordBuffer(*Session, CurrentRecord.data());
        }
        table.ConstraintManager()->CheckConstraints(SessionId(), CurrentRecord.data(), OldRecordBuffer.data(), isInsert,
                                                    RecordId, true);
    } catch (const EVDBException& e) {
        ResultCode = -8;
        ResultMessage = e.what();
        return;
    }
    ClearBLOBStreams(true);
    if (isInsert) {
        ResultCode = table.InsertRecord(*this) ? 0 : -1;
        return;
    }
    bool unchanged = false;
    if (!RereadEquals(OldRecordBuffer, unchanged))
        ResultCode = -6;
    else if (!unchanged)
        ResultCode = -4;
    else
        ResultCode = table.UpdateRecord(*this) ? 0 : -2;
}

void TVDBLocalCursor::InternalPost(bool isInsert) {
    TVDBDiskTableData& table = Table(10015);
    std::unique_lock held(table.Lock());
    if (!IsMultiUser()) return Post(isInsert);
    const TVDBLockType type = InTransaction() ? ltXIRW : ltRW;
    if (!WaitForTableLock(held, type, 2250, std::chrono::milliseconds(40))) {
        ResultCode = -13;
        return;
    }
    struct Release {
        TVDBLocalCursor& cursor;
        bool isInsert;
        ~Release() {
            try {
                if (!isInsert && cursor.ResultCode != -8) {
                    cursor.m_table->UnlockRecord(cursor.SessionId(), cursor.RecordId);
                    cursor.m_table->UnlockTable(cursor.SessionId(), ltSIRW, cursor.InTransaction());
                }
                if (!cursor.InTransaction()) cursor.m_table->UnlockTable(cursor.SessionId(), ltRW, false);
            } catch (const EVDBException&) {
                // The post's own outcome stands; a lock left over goes with the session's file.
            }
        }
    } release{*this, isInsert};
    Post(isInsert);
}

void TVDBLocalCursor::Delete() {
    bool equal = false;
    if (!RereadEquals(CurrentRecord, equal))
        ResultCode = -7;
    else if (!equal)
        ResultCode = -5;
    else
        ResultCode = m_table->DeleteRecord(*this) ? 0 : -3;
}

void TVDBLocalCursor::InternalDelete() {
    TVDBDiskTableData& table = Table(10015);
    std::unique_lock held(table.Lock());
    ResultCode = 0;
    if (!IsMultiUser()) return Delete();
    const TVDBLockType type = InTransaction() ? ltXIRW : ltRW;
    if (!WaitForTableLock(held, type, 900, std::chrono::milliseconds(100))) {
        ResultCode = -13;
        return;
    }
    if (!table.LockRecord(SessionId(), RecordId, 15, 100)) {
        if (!InTransaction()) table.UnlockTable(SessionId(), type, false);
        ResultCode = -12;
        return;
    }
    const TVDBPageItemID locked = RecordId;
    try {
        Delete();
    } catch (...) {
        table.UnlockRecord(SessionId(), locked);
        if (!InTransaction()) table.UnlockTable(SessionId(), ltRW, false);
        throw;
    }
    table.UnlockRecord(SessionId(), locked);
    if (!InTransaction()) table.UnlockTable(SessionId(), ltRW, false);
}

bool TVDBLocalCursor::CheckConstraints(bool isInsert) {
    TVDBDiskTableData& table = Table(10015);
    TVDBTableData::Guard guard(table.Lock());
    return table.ConstraintManager()->CheckConstraints(SessionId(), CurrentRecord.data(), OldRecordBuffer.data(),
                                                       isInsert, RecordId, false);
}

void TVDBLocalCursor::BeginBatchUpdate() {
    if (!InTransaction()) BatchUpdate = true;
}

void TVDBLocalCursor::EndBatchUpdate() {
    if (InTransaction() || !BatchUpdate) return;
    Table(10015).ApplyChanges(SessionId(), false);
    BatchUpdate = false;
}

void TVDBLocalCursor::CancelBatchUpdate() {
    if (InTransaction() || !BatchUpdate) return;
    TVDBDiskTableData& table = Table(10015);
    TVDBTableData::Guard guard(table.Lock());
    table.CancelChanges(SessionId(), false);
    // The record count and change counter the posts raised in memory go back with their pages.
    table.Rollback(SessionId());
    BatchUpdate = false;
}

}  // namespace vyn
