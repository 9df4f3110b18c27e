// One table of a database file: finds it in the table list, opens its three internal files (the
// locks file, the metadata file with the definitions and the page index roots, the most-updated
// file with the state counter and record count), builds its managers, and serves the record
// operations of its cursors. Single-user: table and record locks are granted at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vyn/engine/internal_file.h"
#include "vyn/engine/records/blob_manager.h"
#include "vyn/engine/tables/local_blob_stream.h"
#include "vyn/engine/tables/session_files.h"
#include "vyn/engine/tables/table_data.h"
#include "vyn/engine/tables/temporary_page_manager.h"

namespace vyn {

class TVDBDiskDatabaseData;
class TVDBDiskPageManager;

struct TVDBDirectBlobData {
    const uint8_t* Data = nullptr;
    TVDBBLOBDescriptor Descriptor;
    int64_t StoredSize = 0;
};

class TVDBDiskTableData : public TVDBTableData {
public:
    TVDBDiskTableData(TVDBDiskDatabaseData& database, const std::string& tableName);
    ~TVDBDiskTableData() override;

    // Raises 20128 without fields. A failure cancels every page change of the creation.
    void CreateTable(TVDBCursor& cursor, const TVDBFieldDefs& fields, const TVDBIndexDefs& indexes,
                     const TVDBConstraintDefs& constraints);
    void OpenTable(TVDBCursor& cursor) override;
    void CloseTable(TVDBCursor& cursor) override;
    // A deletion that fails part-way keeps the table's list entry, cancels its page changes and
    // raises.
    void DeleteTable(TVDBCursor& cursor, bool force) override;
    void EmptyTable(TVDBCursor* cursor) override;
    void RenameTable(const std::string& newName, TVDBCursor& cursor) override;
    // The new name is saved in the metadata; a failure to save renames the field back.
    void RenameField(const std::string& oldName, const std::string& newName) override;
    void Rollback(int32_t session) override;
    // The table's changes, then those of its temporary indexes (always: they never wait for a
    // transaction).
    void ApplyChanges(int32_t session, bool inTransaction) override;
    void CancelChanges(int32_t session, bool inTransaction) override;
    void CreateIndexManager(const TVDBIndexDefs& defs) override;
    // The metadata is saved and the changes applied; a failure cancels them.
    int32_t AddIndex(const TVDBIndexDef& def, TVDBCursor& cursor) override;
    void DeleteIndex(int32_t objectId, TVDBCursor* cursor) override;
    // Raises 30040 for foreign keys and kinds beyond check constraints.
    void CreateConstraintManager(const TVDBConstraintDefs& defs) override;

    void LoadMetadataFile(int32_t session);
    void SaveMetadataFile(int32_t session);
    void LoadMostUpdated(int32_t session);
    void SaveMostUpdated(int32_t session);
    // The most-updated record and the record page index are checked; when either does not hold,
    // the page index is built again from the table's record pages and both are saved.
    void ValidateAndRepairMostUpdatedAndRecordPageIndex(TVDBCursor& cursor);
    // Raises 20142 without fields.
    int32_t GetDiskRecordBufferSize() const;

    // Single-user: granted at once. Multi-user: through the database's lock manager and this
    // table's locks file (flag: another session's SIRW lets an XIRW through; on unlocking: a lock
    // the session does not hold is no failure); share and read-write locks are told to the
    // table pages cache.
    bool LockTable(int32_t session, TVDBLockType type, int tries, int pauseMs, bool flag);
    bool UnlockTable(int32_t session, TVDBLockType type, bool flag);
    bool LockRecord(int32_t session, const TVDBPageItemID& id, int tries, int pauseMs);
    bool UnlockRecord(int32_t session, const TVDBPageItemID& id);

    // The record is written, then its index entries; a failure undoes the whole add and raises.
    bool InsertRecord(TVDBCursor& cursor) override;
    // The cursor's OldRecordBuffer holds the record as it was.
    bool UpdateRecord(TVDBCursor& cursor) override;
    // Afterwards the cursor stands on the next record (in its order), else the prior one, else
    // at its beginning.
    bool DeleteRecord(TVDBCursor& cursor) override;
    // Multi-user, every read runs under a share lock on the table with the most-updated record
    // reloaded, so what other processes wrote is seen. A refused lock: GetRecordBuffer answers
    // grrError, the others raise "Table is locked".
    TVDBGetRecordResult GetRecordBuffer(TVDBCursor& cursor, TVDBGetRecordMode mode) override;
    bool FindKey(TVDBCursor& cursor, TVDBSearchCondition condition) override;
    bool Locate(TVDBCursor& cursor, TVDBScanExpression* expression) override;
    int64_t GetRecordCount(TVDBCursor& cursor) override;
    void SetRecNo(TVDBCursor& cursor, int64_t recNo) override;
    int64_t GetRecNo(TVDBCursor& cursor) override;
    int64_t InternalGetRecordCount(TVDBCursor& cursor) override;
    void InternalSetRecNo(TVDBCursor& cursor, int64_t recNo) override;
    int64_t InternalGetRecNo(TVDBCursor& cursor) override;
    int64_t LastAutoincValue(int32_t fieldNo, TVDBBaseSession& session);

    int64_t GetBitmapRecordCount(int32_t session) override;
    int64_t GetBitmapRecNoByRecordID(const TVDBPageItemID& id) const override;
    TVDBPageItemID GetRecordIDByBitmapRecNo(int64_t recNo) const override;

    // A stream over the BLOB field's value in the cursor's current record: a new, empty value
    // for writing, without a record or for a null field. Raises 20149 for a field of block size
    // 0, 20248 for a stored value of negative size.
    std::unique_ptr<TVDBLocalBLOBStream> InternalCreateBlobStream(TVDBCursor& cursor, int32_t fieldNo,
                                                                  TVDBBLOBOpenMode mode);
    // A changed value of the stream becomes the field's value in the cursor's current record.
    void WriteBLOBFieldToRecordBuffer(TVDBCursor& cursor, int32_t fieldNo, TVDBLocalBLOBStream& stream);
    // Drops the field's cached value unless it was changed.
    void ClearBLOBFieldInRecordBuffer(uint8_t* record, int32_t fieldNo);
    // Drops every BLOB field's cached value, changed ones too.
    void ClearModifiedBLOBFieldsInRecordBuffer(uint8_t* record);
    void ClearBlobsCacheInRecordBuffer(uint8_t* record);
    // A BLOB field's value in its stored form, straight from the cursor's current record (the
    // bytes belong to the record's BLOB cache until FreeDirectBlobData); no data for NULL.
    // Raises 20291 when a stored value cannot be read.
    TVDBDirectBlobData GetDirectBlobData(TVDBCursor& cursor, int32_t fieldNo);
    // The stored form becomes the field's changed value in the cursor's current record (NULL for
    // no bytes).
    void SetDirectBlobData(TVDBCursor& cursor, int32_t fieldNo, const TVDBDirectBlobData& data);
    void FreeDirectBlobData(TVDBCursor& cursor, int32_t fieldNo);
    // Whether the stored form of one field's values reads the same as the other's: the same
    // compression algorithm and block size.
    bool SameBlobStorage(int32_t fieldNo, const TVDBDiskTableData& other, int32_t otherFieldNo) const;

    TVDBDiskDatabaseData& DiskDatabase() const { return m_disk; }
    // The BLOB values of the table's records, while the table is open.
    TVDBDiskBlobManager* BlobManager() const { return m_blobManager.get(); }

    int32_t TableId = -1;

private:
    class ReadFrame;

    TVDBDiskDatabaseData& m_disk;
    TVDBDiskPageManager& DiskPages() const;
    void CreateManagers(const TVDBFieldDefs* fields, const TVDBIndexDefs* indexes,
                        const TVDBConstraintDefs* constraints);
    void CreateRecordManager();
    void FreeFiles();
    void RequireRecordManager(int32_t code) const;
    // Drops an index from the definitions and its constraint, leaving its pages to a cancel.
    void ForgetIndex(int32_t objectId);
    // Raises 30509 while the database is read-only.
    void RequireWritable() const;
    // Finds where the cursor goes once its record is deleted: the next record, else the prior.
    bool FindNeighbour(TVDBCursor& cursor, TVDBPageItemID& neighbour);

    void CreateTemporaryPages();
    bool IsMultiUser() const;
    // Multi-user writes start from the table as other processes left it: the most-updated record
    // reloaded and the temporary indexes brought up to date.
    void CatchUpWithOtherProcesses(int32_t session);
    TVDBTableLocksFile& LocksFile(int32_t code) const;

    std::unique_ptr<TVDBTemporaryPageManager> m_temporaryPages;
    std::unique_ptr<TVDBDiskBlobManager> m_blobManager;
    std::unique_ptr<TVDBTableLocksFile> m_locksFile;
    std::unique_ptr<TVDBInternalDBTransactedAccessFile> m_metadataFile;
    std::unique_ptr<TVDBInternalDBTransactedAccessFile> m_mostUpdatedFile;
    bool m_openedExclusively = false;
    bool m_internalOpen = false;
    int32_t m_lastStateCounter = -1;
    // Reads inside a read (a count inside a step) share the outer one's frame.
    int m_readFrameDepth = 0;
};

}  // namespace vyn
