// The in-process engine's cursor on a table of a database file: opens and closes the table
// through its session's database data, reads it through the table data (in multi-user mode each
// read under the table's share lock), searches it by key, by filter and by located values, and
// gives out streams over the BLOB fields of its current record. Edits touch the table only when
// posted, after the stored record is read again and compared with what the user started from;
// their outcome is left in ResultCode, never raised. Multi-user, edits take table and record
// locks with bounded retries.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vyn/engine/definitions/constraint_defs.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/local_blob_stream.h"
#include "vyn/engine/tables/session_files.h"

namespace vyn {

class TVDBDatabaseData;
class TVDBDiskTableData;

class TVDBLocalCursor : public TVDBCursor {
public:
    // The session must be connected to the database.
    explicit TVDBLocalCursor(TVDBDatabaseData& database) : m_database(database) {}
    ~TVDBLocalCursor();

    // Opens TableName once; the failure of a missing table (30396) or a refused lock leaves the
    // cursor closed.
    void OpenTableByFieldDefs();
    // Attaches to a table data of the cursor's database (one another cursor may have open) and
    // opens it for this cursor.
    void OpenTable(TVDBDiskTableData& table);
    // Closes the BLOB streams still open, releases the table and frees its table data when no
    // other cursor holds it.
    void CloseTable();
    bool LockTable(TVDBLockType type, int tries, int pauseMs, bool flag);
    bool UnlockTable(TVDBLockType type, bool flag);

    void InternalFirst();
    void InternalLast();
    TVDBGetRecordResult GetRecordBuffer(TVDBGetRecordMode mode);
    int64_t GetRecordCount();
    void SetRecNo(int64_t recNo);
    int64_t GetRecNo();
    bool FindKey(TVDBSearchCondition condition);
    // Field names separated by ";", one value each; found: the record becomes current.
    bool Locate(const std::string& fieldNames, const std::vector<const TVDBVariant*>& values, bool caseInsensitive,
                bool partialKey);
    bool IsAnyRecordMatchCondition(const std::string& fieldName, TVDBDataOperator op, const TVDBVariant& value);

    // A stream over the BLOB field (a cursor field number) of the current record, kept by the
    // cursor until the field is closed. Browsing, the first stream rereads the current record so
    // that its BLOB reference is the stored one; in multi-user mode that runs under the table's
    // share lock, and a refused lock or a failed read answers none. Raises 10110 for a field
    // number out of range, 10115 when the field is open for writing already and writing is asked.
    TVDBLocalBLOBStream* InternalCreateBlobStream(int32_t fieldNo, TVDBBLOBOpenMode mode, bool browsing);
    // Every stream of the field goes: what was written becomes the field's value in the current
    // record; an unchanged value's cache is dropped. Raises 10118 for a field number out of range.
    void InternalCloseBLOB(int32_t fieldNo);
    // Closes every stream, or only those open for writing.
    void ClearBLOBStreams(bool writeStreamsOnly);

    // Editing. ResultCode: 0 done; -1, -2, -3 the table refused the insert, update or delete;
    // -4, -5 the stored record changed meanwhile (edit or post, delete); -6, -7 it is gone (edit
    // or post, delete); -8 autoincrements or constraints failed (ResultMessage tells); -12 the
    // record lock, -13 the table lock was refused.
    void InternalEdit();
    void InternalCancel(bool wasInsert);
    // The current record is posted; for an edit OldRecordBuffer holds the record as the user
    // found it.
    void InternalPost(bool isInsert);
    void InternalDelete();
    // Whether every constraint holds for the current record; raises nothing.
    bool CheckConstraints(bool isInsert);
    // Outside a transaction, posts keep their page changes until the batch ends or is cancelled.
    void BeginBatchUpdate();
    void EndBatchUpdate();
    void CancelBatchUpdate();

    // Table maintenance. Each runs under the database's lock and starts by closing the cursor's
    // table, which stays closed. CreateTable replaces a table of the name. Raise 20132, 20133,
    // 20134 for a table that does not exist (delete, empty, rename), 30451 when the new name is
    // another table's, 30452 for a rename to the very same name (another letter case is a rename).
    void CreateTable(const TVDBFieldDefs& fields, const TVDBIndexDefs& indexes, const TVDBConstraintDefs& constraints);
    void DeleteTable();
    void EmptyTable();
    void RenameTable(const std::string& newName);

    // The table's field is renamed and the new name saved (see TVDBTableData::RenameField).
    void RenameField(const std::string& oldName, const std::string& newName);
    // The table data's in-process lock. Raise 10260 and 10261 without an open table.
    void LockTableData();
    void UnlockTableData();

    // Index operations on the open table; IndexDefs follows them. Raise 20022 for a name already
    // taken, 20021 for no index of the name.
    void AddIndex(const TVDBIndexDef& def);
    void DeleteIndex(const std::string& name);
    void DeleteAllIndexes();
    const TVDBIndexDefs& GetIndexDefs();
    // Cursor field names (aliases) are taken as the table fields they show; directions "ASC" or
    // "DESC", cases "CASE" or "NO_CASE" per field. A temporary index is made when none serves.
    std::string FindOrCreateIndex(std::vector<std::string> names, const std::vector<std::string>& directions,
                                  const std::vector<std::string>& cases, bool& created);
    bool IndexExists(std::vector<std::string> names, const std::vector<std::string>& directions,
                     const std::vector<std::string>& cases);
    // The walk goes through an index over the fields and skips records equal in all of them.
    void ApplyDistinct(const std::vector<std::string>& names, const std::vector<std::string>& directions,
                       const std::vector<std::string>& cases);

    // Every field NULL and the rest zero, then (unless the table is temporary or defaults are not
    // wanted) the fields' default values.
    void InternalInitRecord(std::vector<uint8_t>& buffer, bool applyDefaults);
    // Drops the BLOB values cached for the buffer, then the buffer.
    void FreeRecordBuffer(std::vector<uint8_t>& buffer);
    int64_t LastAutoincValue(int32_t fieldNo);
    // One field of this cursor's current record (a cursor field, or a table field with
    // fromTableFields) into the destination cursor's current record, converted to the
    // destination's type. A BLOB value goes over in its stored form when both fields store alike,
    // else through streams. Raise 10501 and 10502 for field numbers out of range.
    void CopyFieldValue(int32_t fieldNo, bool fromTableFields, int32_t destinationFieldNo,
                        TVDBLocalCursor& destination);

    int32_t ResultCode = 0;
    std::string ResultMessage;

    TVDBDiskTableData* TableData() const { return m_table; }
    bool TableOpened() const { return m_table != nullptr; }
    const std::vector<std::unique_ptr<TVDBLocalBLOBStream>>& BlobStreams() const { return m_blobStreams; }

private:
    TVDBDiskTableData& Table(int32_t code) const;
    void CloseStream(size_t index);
    bool IsMultiUser() const;
    // Table lock attempts of one try each; between them the table's lock is let go for the pause.
    bool WaitForTableLock(std::unique_lock<std::recursive_mutex>& held, TVDBLockType type, int attempts,
                          std::chrono::milliseconds pause);
    // The stored record read again and compared with expected (a copy: the current record buffer
    // is read into, then gets the user's record back); false when it can no longer be read.
    bool RereadEquals(std::vector<uint8_t> expected, bool& equal);
    void Post(bool isInsert);
    void Delete();
    // The table data of TableName for maintenance, made when none is open.
    TVDBDiskTableData& MaintenanceTable();
    void CopyBlobValue(int32_t tableFieldNo, TVDBLocalCursor& destination, int32_t destinationTableFieldNo);

    TVDBDatabaseData& m_database;
    TVDBDiskTableData* m_table = nullptr;
    std::vector<std::unique_ptr<TVDBLocalBLOBStream>> m_blobStreams;
};

}  // namespace vyn
