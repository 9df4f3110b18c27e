#include "vyn/engine/tables/disk_table_data.h"

#include <algorithm>
#include <cstring>

#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/free_space_map.h"
#include "vyn/engine/streams.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_database_data.h"

namespace vyn {
namespace {

// The metadata file is stored zlib-compressed at level 1.
constexpr uint8_t kMetadataAlgorithm = 1;
constexpr int kMetadataLevel = 1;

// The database-wide tables lock held for one structural operation.
class TablesLockHold {
public:
    TablesLockHold(TVDBDiskDatabaseData& database, bool take) : database_(database), held_(take) {
        if (held_) database_.LockTables();
    }
    ~TablesLockHold() {
        if (!held_) return;
        try {
            database_.UnlockTables();
        } catch (const EVDBException&) {
            // Raising from here would hide the operation's own outcome; the lock goes with the file.
        }
    }
    TablesLockHold(const TablesLockHold&) = delete;
    TablesLockHold& operator=(const TablesLockHold&) = delete;

private:
    TVDBDiskDatabaseData& database_;
    bool held_;
};

// Sets a flag for one operation and puts the old value back.
class FlagHold {
public:
    FlagHold(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~FlagHold() { flag_ = saved_; }
    FlagHold(const FlagHold&) = delete;
    FlagHold& operator=(const FlagHold&) = delete;

private:
    bool& flag_;
    bool saved_;
};

}  // namespace

void TVDBDiskTableData::RequireWritable() const {
    // A single-user database that another process holds goes on read-only; a write from here
    // would change pages under the other process's feet.
    if (disk_.ReadOnly)
        throw EVDBException(30509, "Cannot change table '%s': database '%s' is open read-only",
                            {tableName_, disk_.DatabaseFileName});
}

TVDBDiskTableData::TVDBDiskTableData(TVDBDiskDatabaseData& database, const std::string& tableName)
    : TVDBTableData(database, *database.DiskPageManager(), tableName), disk_(database) {}

TVDBDiskTableData::~TVDBDiskTableData() = default;

TVDBDiskPageManager& TVDBDiskTableData::DiskPages() const { return static_cast<TVDBDiskPageManager&>(pages_); }

void TVDBDiskTableData::CreateTemporaryPages() {
    // Temporary indexes are small and short-lived: a modest cache of their pages.
    temporaryPages_ = std::make_unique<TVDBTemporaryPageManager>(pages_.PageSize(), 16ull << 20, disk_.Random());
    indexManager_->AttachTemporaryPages(temporaryPages_.get());
}

void TVDBDiskTableData::CreateIndexManager(const TVDBIndexDefs& defs) {
    TVDBTableData::CreateIndexManager(defs);
    CreateTemporaryPages();
}

void TVDBDiskTableData::ApplyChanges(int32_t session, bool inTransaction) {
    TVDBTableData::ApplyChanges(session, inTransaction);
    if (temporaryPages_) temporaryPages_->ApplyChanges(session);
}

void TVDBDiskTableData::CancelChanges(int32_t session, bool inTransaction) {
    TVDBTableData::CancelChanges(session, inTransaction);
    if (temporaryPages_) temporaryPages_->CancelChanges(session);
}

void TVDBDiskTableData::FreeFiles() {
    // The temporary indexes' pages go with the table's managers.
    temporaryPages_.reset();
    blobManager_.reset();
    locksFile_.reset();
    metadataFile_.reset();
    mostUpdatedFile_.reset();
}

void TVDBDiskTableData::CreateRecordManager() {
    recordManager_ = std::make_unique<TVDBDiskRecordManager>(pages_, *fieldManager_, TableId);
    recordManager_->CheckPageValidity = DiskPages().GetDbHeader().Version >= kOldestCurrentVersion;
    indexManager_->AttachRecords(*recordManager_);
    blobManager_ = std::make_unique<TVDBDiskBlobManager>(pages_, *fieldManager_, *recordManager_);
}

int32_t TVDBDiskTableData::GetDiskRecordBufferSize() const {
    if (!fieldManager_ || fieldManager_->FieldDefs().GetCount() == 0)
        throw EVDBException(20142, "Error creating table - no fields were specified");
    return fieldManager_->FieldDefs().GetDiskRecordBufferSize();
}

void TVDBDiskTableData::RequireRecordManager(int32_t code) const {
    if (!recordManager_) throw EVDBException(code, "Nil pointer occured");
}

// ---- metadata and most-updated files ----

void TVDBDiskTableData::LoadMetadataFile(int32_t session) {
    std::vector<uint8_t> bytes = metadataFile_->ReadWhole(session);
    TVDBMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    fieldManager_->LoadMetadata(stream);
    indexManager_->LoadMetadata(stream);
    constraintManager_->LoadMetadata(stream);
    recordManager_->LoadMetadata(stream);
    uint8_t root[4];
    if (stream.Read(root, 4) != 4)
        throw EVDBException(30394, "Corrupted metadata: %s is %d, expected %d", {"BLOB page index root", 0, 4});
    int32_t blobIndexRoot;
    std::memcpy(&blobIndexRoot, root, 4);
    blobManager_->PageIndex().OpenIndex(blobIndexRoot);
}

void TVDBDiskTableData::ValidateAndRepairMostUpdatedAndRecordPageIndex(TVDBCursor& cursor) {
    const int32_t session = cursor.SessionId();
    try {
        LoadMostUpdated(session);
        recordManager_->ValidateRecordPageIndex(session);
        return;
    } catch (const EVDBException&) {
        // Rebuilt below.
    }
    TVDBDiskPageManager& pages = DiskPages();
    TVDBDatabaseFreeSpaceManager& freeSpace = pages.FreeSpaceManager();
    recordManager_->RebuildRecordPageIndex(session, pages.GetPageCount(), [&freeSpace](int32_t pageNo) {
        return !freeSpace.IsPagePfsOrEam(pageNo) && freeSpace.GetPageUsageFromPFS(pageNo);
    });
    SaveMetadataFile(session);
    SaveMostUpdated(session);
    ApplyChanges(session, false);
}

void TVDBDiskTableData::SaveMetadataFile(int32_t session) {
    TVDBMemoryStream stream;
    fieldManager_->SaveMetadata(stream);
    indexManager_->SaveMetadata(stream);
    constraintManager_->SaveMetadata(stream);
    recordManager_->SaveMetadata(stream);
    blobManager_->SaveMetadata(stream);
    metadataFile_->WriteFile(session, stream.Memory(), static_cast<int32_t>(stream.Size()), kMetadataAlgorithm,
                             kMetadataLevel);
}

void TVDBDiskTableData::LoadMostUpdated(int32_t session) {
    if (!mostUpdatedFile_) throw EVDBException(20176, "Pointer is nil");
    std::vector<uint8_t> bytes = mostUpdatedFile_->ReadWhole(session);
    const auto size = static_cast<int32_t>(bytes.size());
    int32_t position = 0;
    fieldManager_->LoadMostUpdated(bytes.data(), size, position);
    if (position + 8 > size)
        throw EVDBException(30394, "Corrupted metadata: %s is %d, expected %d",
                            {"most-updated record", size, position + 8});
    recordManager_->LoadMostUpdated(bytes.data(), position);
    if (recordManager_->RecordCount < 0)
        throw EVDBException(30394, "Corrupted metadata: %s is %d, expected %d",
                            {"record count", recordManager_->RecordCount, 0});
    lastStateCounter_ = recordManager_->StateCounter;
    DiskPages().TablePagesCacheManager().SetIsMostUpdatedLoaded(session, TableId, lastStateCounter_);
}

void TVDBDiskTableData::SaveMostUpdated(int32_t session) {
    const int32_t size = (fieldManager_->FieldDefs().GetCount() * 8 + 8) * 4;
    std::vector<uint8_t> buffer(static_cast<size_t>(size), 0);
    int32_t position = 0;
    fieldManager_->SaveMostUpdated(buffer.data(), size, position);
    if (position + 8 > size) throw EVDBException(20164, "Invalid table header data");
    recordManager_->SaveMostUpdated(buffer.data(), position);
    mostUpdatedFile_->WriteFile(session, buffer.data(), position, 0, 0);
    lastStateCounter_ = recordManager_->StateCounter;
}

// ---- creating, opening, closing ----

void TVDBDiskTableData::CreateConstraintManager(const TVDBConstraintDefs& defs) {
    for (int32_t i = 0; i < defs.GetCount(); ++i)
        if (defs.GetDef(i).ConstraintType == ctFK || defs.GetDef(i).ConstraintType > ctCheck)
            throw EVDBException(30040, "Not implemented yet");
    TVDBTableData::CreateConstraintManager(defs);
}

void TVDBDiskTableData::CreateManagers(const TVDBFieldDefs* fields, const TVDBIndexDefs* indexes,
                                       const TVDBConstraintDefs* constraints) {
    if (fields) {
        CreateFieldManager(*fields);
        CreateIndexManager(*indexes);
        CreateConstraintManager(*constraints);
    } else {
        fieldManager_ = std::make_unique<TVDBBaseFieldManager>();
        indexManager_ = std::make_unique<TVDBBaseIndexManager>(pages_, *fieldManager_);
        CreateTemporaryPages();
        constraintManager_ = std::make_unique<TVDBBaseConstraintManager>(*this, database_.Random());
    }
    CreateRecordManager();
}

void TVDBDiskTableData::CreateTable(TVDBCursor& cursor, const TVDBFieldDefs& fields, const TVDBIndexDefs& indexes,
                                    const TVDBConstraintDefs& constraints) {
    Guard guard(Lock());
    RequireWritable();
    if (fields.GetCount() == 0) throw EVDBException(20128, "Error creating table - no fields were specified");
    tableName_ = cursor.TableName;
    InMemory = cursor.InMemory;
    TableId = disk_.GetNewObjectId();
    TablesLockHold tables(disk_, true);
    try {
        locksFile_ = std::make_unique<TVDBTableLocksFile>(DiskPages());
        locksFile_->CreateFile(disk_.MaxConnections);
        metadataFile_ = std::make_unique<TVDBInternalDBTransactedAccessFile>(DiskPages(), ptTableMetaData);
        metadataFile_->CreateFile(kSystemSession);
        mostUpdatedFile_ = std::make_unique<TVDBInternalDBTransactedAccessFile>(DiskPages(), ptTableMostUpdated);
        mostUpdatedFile_->CreateFile(kSystemSession);
        CreateManagers(&fields, &indexes, &constraints);
        recordManager_->Init(GetRecordBufferSize(), GetDiskRecordBufferSize());
        if (fieldManager_->BlobFieldsPresent()) blobManager_->CreateBlobPageIndex();
        SaveMostUpdated(kSystemSession);
        recordManager_->CreateRecordPageIndex();
        indexManager_->CreateIndexesByIndexDefs(kSystemSession);
        SaveMetadataFile(kSystemSession);
        disk_.AddTable(TableId, tableName_, metadataFile_->FirstPage(), mostUpdatedFile_->FirstPage(),
                       locksFile_->GetStartPageNo());
        FreeManagers();
        FreeFiles();
        pages_.ApplyChanges(kSystemSession);
    } catch (...) {
        FreeManagers();
        FreeFiles();
        pages_.CancelChanges(kSystemSession);
        throw;
    }
}

void TVDBDiskTableData::OpenTable(TVDBCursor& cursor) {
    Guard guard(Lock());
    TablesLockHold tables(disk_, !internalOpen_);
    if (HasCursors() && cursor.Exclusive && !openedExclusively_)
        throw EVDBException(20242,
                            "Cannot access table '%s' in exclusive mode. Probably the table is open by another "
                            "cursors",
                            {tableName_});
    if (!HasCursors()) {
        InMemory = cursor.InMemory;
        RepairMode = cursor.RepairMode;
        try {
            int32_t metadataPage, mostUpdatedPage, locksPage;
            disk_.OpenTable(tableName_, TableId, metadataPage, mostUpdatedPage, locksPage);
            locksFile_ = std::make_unique<TVDBTableLocksFile>(DiskPages());
            locksFile_->OpenFile(locksPage);
            metadataFile_ = std::make_unique<TVDBInternalDBTransactedAccessFile>(DiskPages(), ptTableMetaData);
            metadataFile_->OpenFile(metadataPage);
            mostUpdatedFile_ = std::make_unique<TVDBInternalDBTransactedAccessFile>(DiskPages(), ptTableMostUpdated);
            mostUpdatedFile_->OpenFile(mostUpdatedPage);
            CreateManagers(nullptr, nullptr, nullptr);
            LoadMetadataFile(cursor.SessionId());
            recordManager_->Init(GetRecordBufferSize(), GetDiskRecordBufferSize());
            if (RepairMode)
                ValidateAndRepairMostUpdatedAndRecordPageIndex(cursor);
            else
                LoadMostUpdated(cursor.SessionId());
        } catch (...) {
            FreeManagers();
            FreeFiles();
            throw;
        }
        openedExclusively_ = cursor.Exclusive;
    }
    cursors_.push_back(&cursor);
    if (!LockTable(cursor.SessionId(), cursor.Exclusive ? ltX : ltIS, 50, 100, false)) {
        if (cursor.Exclusive)
            throw EVDBException(20208,
                                "Cannot access table '%s' in exclusive mode. Probably the table is open by another "
                                "user",
                                {tableName_});
        throw EVDBException(20209, "Cannot open table '%s'. Table is locked", {tableName_});
    }
    cursor.TableLocked = true;
    InitCursor(cursor);
}

void TVDBDiskTableData::CloseTable(TVDBCursor& cursor) {
    Guard guard(Lock());
    if (HasCursor(cursor) && locksFile_ && cursor.TableLocked) {
        UnlockTable(cursor.SessionId(), cursor.Exclusive ? ltX : ltIS, false);
        cursor.TableLocked = false;
    }
    RemoveCursor(cursor);
    if (HasCursors()) return;
    FreeManagers();
    FreeFiles();
}

void TVDBDiskTableData::DeleteTable(TVDBCursor& cursor, bool force) {
    Guard guard(Lock());
    RequireWritable();
    TVDBTableData::DeleteTable(cursor, force);
    TablesLockHold tables(disk_, true);
    FlagHold internal(internalOpen_, true);
    FlagHold exclusive(cursor.Exclusive, true);
    OpenTable(cursor);
    try {
        blobManager_->Delete(kSystemSession);
        indexManager_->DropAllIndexes(kSystemSession);
        recordManager_->Delete(kSystemSession);
        UnlockTable(cursor.SessionId(), ltX, false);
        cursor.TableLocked = false;
        locksFile_->DeleteFile();
        metadataFile_->DeleteFile(kSystemSession, metadataFile_->FirstPage());
        mostUpdatedFile_->DeleteFile(kSystemSession, mostUpdatedFile_->FirstPage());
        CloseTable(cursor);
        disk_.RemoveTable(tableName_);
        pages_.ApplyChanges(kSystemSession);
    } catch (...) {
        // The entry stays in the table list and the half-done deletion is dropped.
        if (HasCursor(cursor)) CloseTable(cursor);
        pages_.CancelChanges(kSystemSession);
        throw;
    }
}

void TVDBDiskTableData::EmptyTable(TVDBCursor* cursor) {
    Guard guard(Lock());
    RequireWritable();
    if (!cursor) throw EVDBException(20137, "Nil pointer occured");
    FlagHold exclusive(cursor->Exclusive, true);
    OpenTable(*cursor);
    const int32_t session = cursor->SessionId();
    try {
        blobManager_->Empty(session);
        TVDBTableData::EmptyTable(cursor);
        recordManager_->Empty(session);
        SaveMostUpdated(session);
        ApplyChanges(session, cursor->InTransaction());
    } catch (...) {
        CancelChanges(session, cursor->InTransaction());
        CloseTable(*cursor);
        throw;
    }
    CloseTable(*cursor);
}

void TVDBDiskTableData::RenameTable(const std::string& newName, TVDBCursor& cursor) {
    Guard guard(Lock());
    RequireWritable();
    // The base refuses a table that cursors have open; the new name is set once the list has it.
    if (HasCursors()) TVDBTableData::RenameTable(newName, cursor);
    TablesLockHold tables(disk_, true);
    FlagHold internal(internalOpen_, true);
    FlagHold exclusive(cursor.Exclusive, true);
    OpenTable(cursor);
    CloseTable(cursor);
    try {
        disk_.RenameTable(tableName_, newName);
        pages_.ApplyChanges(kSystemSession);
    } catch (...) {
        pages_.CancelChanges(kSystemSession);
        throw;
    }
    tableName_ = newName;
}

void TVDBDiskTableData::RenameField(const std::string& oldName, const std::string& newName) {
    Guard guard(Lock());
    RequireWritable();
    RequireRecordManager(20135);
    TVDBTableData::RenameField(oldName, newName);
    try {
        SaveMetadataFile(kSystemSession);
        pages_.ApplyChanges(kSystemSession);
    } catch (...) {
        pages_.CancelChanges(kSystemSession);
        TVDBTableData::RenameField(newName, oldName);
        throw;
    }
}

void TVDBDiskTableData::Rollback(int32_t session) {
    Guard guard(Lock());
    // The tree a cached position points into may have been part of what was rolled back.
    for (TVDBCursor* cursor : cursors_) cursor->IndexPositionCache = {};
    if (mostUpdatedFile_ && recordManager_) LoadMostUpdated(session);
    if (!temporaryPages_) return;
    temporaryPages_->CancelChanges(session);
    // A temporary index that took rows now rolled back carries a stamp ahead of the reloaded
    // change counter: the base builds it again.
    TVDBTableData::Rollback(session);
    temporaryPages_->ApplyChanges(session);
}

int32_t TVDBDiskTableData::AddIndex(const TVDBIndexDef& def, TVDBCursor& cursor) {
    Guard guard(Lock());
    RequireWritable();
    const int32_t session = cursor.SessionId();
    int32_t id = -1;
    try {
        id = TVDBTableData::AddIndex(def, cursor);
        SaveMetadataFile(session);
        ApplyChanges(session, cursor.InTransaction());
        return id;
    } catch (...) {
        // The new tree's pages are cancelled: the definitions forget the index again.
        if (id != -1) ForgetIndex(id);
        CancelChanges(session, cursor.InTransaction());
        throw;
    }
}

void TVDBDiskTableData::ForgetIndex(int32_t objectId) {
    constraintManager_->DeleteConstraintForIndexID(objectId);
    indexManager_->CloseIndex(objectId);
    TVDBIndexDefs& defs = indexManager_->IndexDefs();
    const int32_t at = defs.GetDefNumberByObjectId(objectId);
    if (at >= 0) defs.Delete(at);
    RefreshCursorIndexes();
}

void TVDBDiskTableData::DeleteIndex(int32_t objectId, TVDBCursor* cursor) {
    Guard guard(Lock());
    RequireWritable();
    TVDBIndexDefs& defs = indexManager_->IndexDefs();
    const int32_t at = defs.GetDefNumberByObjectId(objectId);
    if (at < 0) throw EVDBException(20018, "Index not found");
    // Copies to put back when the deletion's page changes are cancelled.
    auto index = std::make_unique<TVDBIndexDef>();
    index->Assign(defs.GetIndexDef(at));
    TVDBConstraintDefs constraints;
    constraints.Assign(constraintManager_->ConstraintDefs());
    const int32_t session = cursor ? cursor->SessionId() : kSystemSession;
    const bool inTransaction = cursor && cursor->InTransaction();
    try {
        TVDBTableData::DeleteIndex(objectId, cursor);
        if (!cursor) return;
        if (!index->Temporary) SaveMetadataFile(session);
        ApplyChanges(session, inTransaction);
    } catch (...) {
        CancelChanges(session, inTransaction);
        indexManager_->CloseIndex(objectId);
        if (defs.GetDefNumberByObjectId(objectId) < 0) defs.Insert(at, std::move(index));
        constraintManager_->ConstraintDefs().Clear();
        constraintManager_->ConstraintDefs().Assign(constraints);
        RefreshCursorIndexes();
        throw;
    }
}

// ---- records ----

bool TVDBDiskTableData::InsertRecord(TVDBCursor& cursor) {
    Guard guard(Lock());
    RequireWritable();
    RequireRecordManager(20135);
    if (cursor.CurrentRecord.empty()) throw EVDBException(20136, "Nil pointer occured");
    const int32_t session = cursor.SessionId();
    CatchUpWithOtherProcesses(session);
    const int64_t count = recordManager_->RecordCount;
    const int32_t state = recordManager_->StateCounter;
    TVDBPageItemID id;
    try {
        // The record names its BLOBs by the ids they get here.
        blobManager_->WriteBlobs(session, cursor.CurrentRecord.data());
        recordManager_->AddRecord(session, cursor.CurrentRecord.data(), id);
    } catch (...) {
        CancelChanges(session, cursor.InTransaction());
        throw;
    }
    bool indexed = false;
    try {
        indexManager_->InsertRecord(session, cursor.CurrentRecord.data(), id);
        indexed = true;
        SaveMostUpdated(session);
    } catch (...) {
        try {
            if (indexed) indexManager_->DeleteRecord(session, cursor.CurrentRecord.data(), id);
            recordManager_->DeleteRecord(session, id);
            recordManager_->RecordCount = count;
            recordManager_->StateCounter = state;
            SaveMostUpdated(session);
        } catch (...) {
            CancelChanges(session, cursor.InTransaction());
        }
        recordManager_->RecordCount = count;
        recordManager_->StateCounter = state;
        throw;
    }
    cursor.RecordId = id;
    cursor.IsBOF = cursor.IsEOF = false;
    if (!cursor.BatchUpdate) ApplyChanges(session, cursor.InTransaction());
    return true;
}

bool TVDBDiskTableData::UpdateRecord(TVDBCursor& cursor) {
    Guard guard(Lock());
    RequireWritable();
    RequireRecordManager(20138);
    if (cursor.CurrentRecord.empty() || cursor.OldRecordBuffer.size() != cursor.CurrentRecord.size())
        throw EVDBException(20139, "Nil pointer occured");
    const int32_t session = cursor.SessionId();
    CatchUpWithOtherProcesses(session);
    const uint8_t* before = cursor.OldRecordBuffer.data();
    const uint8_t* after = cursor.CurrentRecord.data();
    try {
        blobManager_->WriteBlobs(session, cursor.CurrentRecord.data());
        if (!recordManager_->UpdateRecord(session, after, cursor.RecordId)) {
            CancelChanges(session, cursor.InTransaction());
            return false;
        }
        indexManager_->UpdateRecord(session, before, after, cursor.RecordId);
        SaveMostUpdated(session);
    } catch (...) {
        CancelChanges(session, cursor.InTransaction());
        throw;
    }
    if (!cursor.BatchUpdate) ApplyChanges(session, cursor.InTransaction());
    return true;
}

bool TVDBDiskTableData::FindNeighbour(TVDBCursor& cursor, TVDBPageItemID& neighbour) {
    std::vector<uint8_t> scratch = cursor.CurrentRecord;
    for (TVDBGetRecordMode mode : {grmNext, grmPrior}) {
        TVDBNavigationInfo info;
        info.RecordId = cursor.RecordId;
        info.RecordBuffer = scratch.data();
        info.GetRecordMode = mode;
        InternalGetRecordBuffer(cursor.SessionId(), info, cursor.IndexId, recordManager_->StateCounter,
                                &cursor.IndexPositionCache);
        if (info.GetRecordResult == grrOK) {
            neighbour = info.RecordId;
            return true;
        }
        scratch = cursor.CurrentRecord;
    }
    return false;
}

bool TVDBDiskTableData::DeleteRecord(TVDBCursor& cursor) {
    Guard guard(Lock());
    RequireWritable();
    RequireRecordManager(20137);
    const int32_t session = cursor.SessionId();
    CatchUpWithOtherProcesses(session);
    TVDBPageItemID neighbour;
    const bool hasNeighbour = FindNeighbour(cursor, neighbour);
    TVDBNavigationInfo current;
    current.RecordId = cursor.RecordId;
    current.RecordBuffer = cursor.CurrentRecord.data();
    current.GetRecordMode = grmCurrent;
    recordManager_->GetRecordBuffer(session, current);
    if (current.GetRecordResult != grrOK) return false;
    try {
        indexManager_->DeleteRecord(session, cursor.CurrentRecord.data(), cursor.RecordId);
        if (!recordManager_->DeleteRecord(session, cursor.RecordId)) {
            indexManager_->InsertRecord(session, cursor.CurrentRecord.data(), cursor.RecordId);
            return false;
        }
        blobManager_->DeleteBlobs(session, cursor.CurrentRecord.data());
        SaveMostUpdated(session);
    } catch (...) {
        CancelChanges(session, cursor.InTransaction());
        throw;
    }
    if (!cursor.BatchUpdate) ApplyChanges(session, cursor.InTransaction());
    if (hasNeighbour) {
        cursor.RecordId = neighbour;
        cursor.IsBOF = cursor.IsEOF = false;
    } else {
        cursor.IsBOF = true;
        cursor.IsEOF = false;
    }
    return true;
}

int64_t TVDBDiskTableData::LastAutoincValue(int32_t fieldNo, TVDBBaseSession& session) {
    return fieldManager_->GetLastAutoinc(session, fieldNo);
}

int64_t TVDBDiskTableData::GetBitmapRecordCount(int32_t session) {
    RequireRecordManager(20218);
    int32_t lastPage;
    if (!recordManager_->PageIndex().GetLastRecordPage(session, lastPage)) return 1;
    return (static_cast<int64_t>(lastPage) + 1) * recordManager_->RecordsPerPage();
}

int64_t TVDBDiskTableData::GetBitmapRecNoByRecordID(const TVDBPageItemID& id) const {
    return static_cast<int64_t>(id.PageNo) * recordManager_->RecordsPerPage() + id.ItemNo;
}

TVDBPageItemID TVDBDiskTableData::GetRecordIDByBitmapRecNo(int64_t recNo) const {
    const int64_t perPage = recordManager_->RecordsPerPage();
    TVDBPageItemID id;
    id.PageNo = static_cast<int32_t>(recNo / perPage);
    id.ItemNo = static_cast<uint16_t>(recNo % perPage);
    return id;
}

}  // namespace vyn
