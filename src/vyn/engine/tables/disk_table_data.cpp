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
    TablesLockHold(TVDBDiskDatabaseData& database, bool take) : m_database(database), m_held(take) {
        if (m_held) m_database.LockTables();
    }
    ~TablesLockHold() {
        if (!m_held) return;
        try {
            m_database.UnlockTables();
        } catch (const EVDBException&) {
            // Raising from here would hide the operation's own outcome; the lock goes with the file.
        }
    }
    TablesLockHold(const TablesLockHold&) = delete;
    TablesLockHold& operator=(const TablesLockHold&) = delete;

private:
    TVDBDiskDatabaseData& m_database;
    bool m_held;
};

// Sets a flag for one operation and puts the old value back.
class FlagHold {
public:
    FlagHold(bool& flag, bool value) : m_flag(flag), m_saved(flag) { m_flag = value; }
    ~FlagHold() { m_flag = m_saved; }
    FlagHold(const FlagHold&) = delete;
    FlagHold& operator=(const FlagHold&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

}  // namespace

void TVDBDiskTableData::RequireWritable() const {
    // A single-user database that another process holds goes on read-only; a write from here
    // would change pages under the other process's feet.
    if (m_disk.ReadOnly)
        throw EVDBException(30509, "Cannot change table '%s': database '%s' is open read-only",
                            {m_tableName, m_disk.DatabaseFileName});
}

TVDBDiskTableData::TVDBDiskTableData(TVDBDiskDatabaseData& database, const std::string& tableName)
    : TVDBTableData(database, *database.DiskPageManager(), tableName), m_disk(database) {}

TVDBDiskTableData::~TVDBDiskTableData() = default;

TVDBDiskPageManager& TVDBDiskTableData::DiskPages() const { return static_cast<TVDBDiskPageManager&>(m_pages); }

void TVDBDiskTableData::CreateTemporaryPages() {
    // Temporary indexes are small and short-lived: a modest cache of their pages.
    m_temporaryPages = std::make_unique<TVDBTemporaryPageManager>(m_pages.PageSize(), 16ull << 20, m_disk.Random());
    m_indexManager->AttachTemporaryPages(m_temporaryPages.get());
}

void TVDBDiskTableData::CreateIndexManager(const TVDBIndexDefs& defs) {
    TVDBTableData::CreateIndexManager(defs);
    CreateTemporaryPages();
}

void TVDBDiskTableData::ApplyChanges(int32_t session, bool inTransaction) {
    TVDBTableData::ApplyChanges(session, inTransaction);
    if (m_temporaryPages) m_temporaryPages->ApplyChanges(session);
}

void TVDBDiskTableData::CancelChanges(int32_t session, bool inTransaction) {
    TVDBTableData::CancelChanges(session, inTransaction);
    if (m_temporaryPages) m_temporaryPages->CancelChanges(session);
}

void TVDBDiskTableData::FreeFiles() {
    // The temporary indexes' pages go with the table's managers.
    m_temporaryPages.reset();
    m_blobManager.reset();
    m_locksFile.reset();
    m_metadataFile.reset();
    m_mostUpdatedFile.reset();
}

void TVDBDiskTableData::CreateRecordManager() {
    m_recordManager = std::make_unique<TVDBDiskRecordManager>(m_pages, *m_fieldManager, TableId);
    m_recordManager->CheckPageValidity = DiskPages().GetDbHeader().Version >= kOldestCurrentVersion;
    m_indexManager->AttachRecords(*m_recordManager);
    m_blobManager = std::make_unique<TVDBDiskBlobManager>(m_pages, *m_fieldManager, *m_recordManager);
}

int32_t TVDBDiskTableData::GetDiskRecordBufferSize() const {
    if (!m_fieldManager || m_fieldManager->FieldDefs().GetCount() == 0)
        throw EVDBException(20142, "Error creating table - no fields were specified");
    return m_fieldManager->FieldDefs().GetDiskRecordBufferSize();
}

void TVDBDiskTableData::RequireRecordManager(int32_t code) const {
    if (!m_recordManager) throw EVDBException(code, "Nil pointer occured");
}

// ---- metadata and most-updated files ----

void TVDBDiskTableData::LoadMetadataFile(int32_t session) {
    std::vector<uint8_t> bytes = m_metadataFile->ReadWhole(session);
    TVDBMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    m_fieldManager->LoadMetadata(stream);
    m_indexManager->LoadMetadata(stream);
    m_constraintManager->LoadMetadata(stream);
    m_recordManager->LoadMetadata(stream);
    uint8_t root[4];
    if (stream.Read(root, 4) != 4)
        throw EVDBException(30394, "Corrupted metadata: %s is %d, expected %d", {"BLOB page index root", 0, 4});
    int32_t blobIndexRoot;
    std::memcpy(&blobIndexRoot, root, 4);
    m_blobManager->PageIndex().OpenIndex(blobIndexRoot);
}

void TVDBDiskTableData::ValidateAndRepairMostUpdatedAndRecordPageIndex(TVDBCursor& cursor) {
    const int32_t session = cursor.SessionId();
    try {
        LoadMostUpdated(session);
        m_recordManager->ValidateRecordPageIndex(session);
        return;
    } catch (const EVDBException&) {
        // Rebuilt below.
    }
    TVDBDiskPageManager& pages = DiskPages();
    TVDBDatabaseFreeSpaceManager& freeSpace = pages.FreeSpaceManager();
    m_recordManager->RebuildRecordPageIndex(session, pages.GetPageCount(), [&freeSpace](int32_t pageNo) {
        return !freeSpace.IsPagePfsOrEam(pageNo) && freeSpace.GetPageUsageFromPFS(pageNo);
    });
    SaveMetadataFile(session);
    SaveMostUpdated(session);
    ApplyChanges(session, false);
}

void TVDBDiskTableData::SaveMetadataFile(int32_t session) {
    TVDBMemoryStream stream;
    m_fieldManager->SaveMetadata(stream);
    m_indexManager->SaveMetadata(stream);
    m_constraintManager->SaveMetadata(stream);
    m_recordManager->SaveMetadata(stream);
    m_blobManager->SaveMetadata(stream);
    m_metadataFile->WriteFile(session, stream.Memory(), static_cast<int32_t>(stream.Size()), kMetadataAlgorithm,
                              kMetadataLevel);
}

void TVDBDiskTableData::LoadMostUpdated(int32_t session) {
    if (!m_mostUpdatedFile) throw EVDBException(20176, "Pointer is nil");
    std::vector<uint8_t> bytes = m_mostUpdatedFile->ReadWhole(session);
    const auto size = static_cast<int32_t>(bytes.size());
    int32_t position = 0;
    m_fieldManager->LoadMostUpdated(bytes.data(), size, position);
    if (position + 8 > size)
        throw EVDBException(30394, "Corrupted metadata: %s is %d, expected %d",
                            {"most-updated record", size, position + 8});
    m_recordManager->LoadMostUpdated(bytes.data(), position);
    if (m_recordManager->RecordCount < 0)
        throw EVDBException(30394, "Corrupted metadata: %s is %d, expected %d",
                            {"record count", m_recordManager->RecordCount, 0});
    m_lastStateCounter = m_recordManager->StateCounter;
    DiskPages().TablePagesCacheManager().SetIsMostUpdatedLoaded(session, TableId, m_lastStateCounter);
}

void TVDBDiskTableData::SaveMostUpdated(int32_t session) {
    const int32_t size = (m_fieldManager->FieldDefs().GetCount() * 8 + 8) * 4;
    std::vector<uint8_t> buffer(static_cast<size_t>(size), 0);
    int32_t position = 0;
    m_fieldManager->SaveMostUpdated(buffer.data(), size, position);
    if (position + 8 > size) throw EVDBException(20164, "Invalid table header data");
    m_recordManager->SaveMostUpdated(buffer.data(), position);
    m_mostUpdatedFile->WriteFile(session, buffer.data(), position, 0, 0);
    m_lastStateCounter = m_recordManager->StateCounter;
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
        m_fieldManager = std::make_unique<TVDBBaseFieldManager>();
        m_indexManager = std::make_unique<TVDBBaseIndexManager>(m_pages, *m_fieldManager);
        CreateTemporaryPages();
        m_constraintManager = std::make_unique<TVDBBaseConstraintManager>(*this, m_database.Random());
    }
    CreateRecordManager();
}

void TVDBDiskTableData::CreateTable(TVDBCursor& cursor, const TVDBFieldDefs& fields, const TVDBIndexDefs& indexes,
                                    const TVDBConstraintDefs& constraints) {
    Guard guard(Lock());
    RequireWritable();
    if (fields.GetCount() == 0) throw EVDBException(20128, "Error creating table - no fields were specified");
    m_tableName = cursor.TableName;
    InMemory = cursor.InMemory;
    TableId = m_disk.GetNewObjectId();
    TablesLockHold tables(m_disk, true);
    try {
        m_locksFile = std::make_unique<TVDBTableLocksFile>(DiskPages());
        m_locksFile->CreateFile(m_disk.MaxConnections);
        m_metadataFile = std::make_unique<TVDBInternalDBTransactedAccessFile>(DiskPages(), ptTableMetaData);
        m_metadataFile->CreateFile(kSystemSession);
        m_mostUpdatedFile = std::make_unique<TVDBInternalDBTransactedAccessFile>(DiskPages(), ptTableMostUpdated);
        m_mostUpdatedFile->CreateFile(kSystemSession);
        CreateManagers(&fields, &indexes, &constraints);
        m_recordManager->Init(GetRecordBufferSize(), GetDiskRecordBufferSize());
        if (m_fieldManager->BlobFieldsPresent()) m_blobManager->CreateBlobPageIndex();
        SaveMostUpdated(kSystemSession);
        m_recordManager->CreateRecordPageIndex();
        m_indexManager->CreateIndexesByIndexDefs(kSystemSession);
        SaveMetadataFile(kSystemSession);
        m_disk.AddTable(TableId, m_tableName, m_metadataFile->FirstPage(), m_mostUpdatedFile->FirstPage(),
                        m_locksFile->GetStartPageNo());
        FreeManagers();
        FreeFiles();
        m_pages.ApplyChanges(kSystemSession);
    } catch (...) {
        FreeManagers();
        FreeFiles();
        m_pages.CancelChanges(kSystemSession);
        throw;
    }
}

void TVDBDiskTableData::OpenTable(TVDBCursor& cursor) {
    Guard guard(Lock());
    TablesLockHold tables(m_disk, !m_internalOpen);
    if (HasCursors() && cursor.Exclusive && !m_openedExclusively)
        throw EVDBException(20242,
                            "Cannot access table '%s' in exclusive mode. Probably the table is open by another "
                            "cursors",
                            {m_tableName});
    if (!HasCursors()) {
        InMemory = cursor.InMemory;
        RepairMode = cursor.RepairMode;
        try {
            int32_t metadataPage, mostUpdatedPage, locksPage;
            m_disk.OpenTable(m_tableName, TableId, metadataPage, mostUpdatedPage, locksPage);
            m_locksFile = std::make_unique<TVDBTableLocksFile>(DiskPages());
            m_locksFile->OpenFile(locksPage);
            m_metadataFile = std::make_unique<TVDBInternalDBTransactedAccessFile>(DiskPages(), ptTableMetaData);
            m_metadataFile->OpenFile(metadataPage);
            m_mostUpdatedFile = std::make_unique<TVDBInternalDBTransactedAccessFile>(DiskPages(), ptTableMostUpdated);
            m_mostUpdatedFile->OpenFile(mostUpdatedPage);
            CreateManagers(nullptr, nullptr, nullptr);
            LoadMetadataFile(cursor.SessionId());
            m_recordManager->Init(GetRecordBufferSize(), GetDiskRecordBufferSize());
            if (RepairMode)
                ValidateAndRepairMostUpdatedAndRecordPageIndex(cursor);
            else
                LoadMostUpdated(cursor.SessionId());
        } catch (...) {
            FreeManagers();
            FreeFiles();
            throw;
        }
        m_openedExclusively = cursor.Exclusive;
    }
    m_cursors.push_back(&cursor);
    if (!LockTable(cursor.SessionId(), cursor.Exclusive ? ltX : ltIS, 50, 100, false)) {
        if (cursor.Exclusive)
            throw EVDBException(20208,
                                "Cannot access table '%s' in exclusive mode. Probably the table is open by another "
                                "user",
                                {m_tableName});
        throw EVDBException(20209, "Cannot open table '%s'. Table is locked", {m_tableName});
    }
    cursor.TableLocked = true;
    InitCursor(cursor);
}

void TVDBDiskTableData::CloseTable(TVDBCursor& cursor) {
    Guard guard(Lock());
    if (HasCursor(cursor) && m_locksFile && cursor.TableLocked) {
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
    TablesLockHold tables(m_disk, true);
    FlagHold internal(m_internalOpen, true);
    FlagHold exclusive(cursor.Exclusive, true);
    OpenTable(cursor);
    try {
        m_blobManager->Delete(kSystemSession);
        m_indexManager->DropAllIndexes(kSystemSession);
        m_recordManager->Delete(kSystemSession);
        UnlockTable(cursor.SessionId(), ltX, false);
        cursor.TableLocked = false;
        m_locksFile->DeleteFile();
        m_metadataFile->DeleteFile(kSystemSession, m_metadataFile->FirstPage());
        m_mostUpdatedFile->DeleteFile(kSystemSession, m_mostUpdatedFile->FirstPage());
        CloseTable(cursor);
        m_disk.RemoveTable(m_tableName);
        m_pages.ApplyChanges(kSystemSession);
    } catch (...) {
        // The entry stays in the table list and the half-done deletion is dropped.
        if (HasCursor(cursor)) CloseTable(cursor);
        m_pages.CancelChanges(kSystemSession);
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
        m_blobManager->Empty(session);
        TVDBTableData::EmptyTable(cursor);
        m_recordManager->Empty(session);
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
    TablesLockHold tables(m_disk, true);
    FlagHold internal(m_internalOpen, true);
    FlagHold exclusive(cursor.Exclusive, true);
    OpenTable(cursor);
    CloseTable(cursor);
    try {
        m_disk.RenameTable(m_tableName, newName);
        m_pages.ApplyChanges(kSystemSession);
    } catch (...) {
        m_pages.CancelChanges(kSystemSession);
        throw;
    }
    m_tableName = newName;
}

void TVDBDiskTableData::RenameField(const std::string& oldName, const std::string& newName) {
    Guard guard(Lock());
    RequireWritable();
    RequireRecordManager(20135);
    TVDBTableData::RenameField(oldName, newName);
    try {
        SaveMetadataFile(kSystemSession);
        m_pages.ApplyChanges(kSystemSession);
    } catch (...) {
        m_pages.CancelChanges(kSystemSession);
        TVDBTableData::RenameField(newName, oldName);
        throw;
    }
}

void TVDBDiskTableData::Rollback(int32_t session) {
    Guard guard(Lock());
    // The tree a cached position points into may have been part of what was rolled back.
    for (TVDBCursor* cursor : m_cursors) cursor->IndexPositionCache = {};
    if (m_mostUpdatedFile && m_recordManager) LoadMostUpdated(session);
    if (!m_temporaryPages) return;
    m_temporaryPages->CancelChanges(session);
    // A temporary index that took rows now rolled back carries a stamp ahead of the reloaded
    // change counter: the base builds it again.
    TVDBTableData::Rollback(session);
    m_temporaryPages->ApplyChanges(session);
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
    m_constraintManager->DeleteConstraintForIndexID(objectId);
    m_indexManager->CloseIndex(objectId);
    TVDBIndexDefs& defs = m_indexManager->IndexDefs();
    const int32_t at = defs.GetDefNumberByObjectId(objectId);
    if (at >= 0) defs.Delete(at);
    RefreshCursorIndexes();
}

void TVDBDiskTableData::DeleteIndex(int32_t objectId, TVDBCursor* cursor) {
    Guard guard(Lock());
    RequireWritable();
    TVDBIndexDefs& defs = m_indexManager->IndexDefs();
    const int32_t at = defs.GetDefNumberByObjectId(objectId);
    if (at < 0) throw EVDBException(20018, "Index not found");
    // Copies to put back when the deletion's page changes are cancelled.
    auto index = std::make_unique<TVDBIndexDef>();
    index->Assign(defs.GetIndexDef(at));
    TVDBConstraintDefs constraints;
    constraints.Assign(m_constraintManager->ConstraintDefs());
    const int32_t session = cursor ? cursor->SessionId() : kSystemSession;
    const bool inTransaction = cursor && cursor->InTransaction();
    try {
        TVDBTableData::DeleteIndex(objectId, cursor);
        if (!cursor) return;
        if (!index->Temporary) SaveMetadataFile(session);
        ApplyChanges(session, inTransaction);
    } catch (...) {
        CancelChanges(session, inTransaction);
        m_indexManager->CloseIndex(objectId);
        if (defs.GetDefNumberByObjectId(objectId) < 0) defs.Insert(at, std::move(index));
        m_constraintManager->ConstraintDefs().Clear();
        m_constraintManager->ConstraintDefs().Assign(constraints);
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
    const int64_t count = m_recordManager->RecordCount;
    const int32_t state = m_recordManager->StateCounter;
    TVDBPageItemID id;
    try {
        // The record names its BLOBs by the ids they get here.
        m_blobManager->WriteBlobs(session, cursor.CurrentRecord.data());
        m_recordManager->AddRecord(session, cursor.CurrentRecord.data(), id);
    } catch (...) {
        CancelChanges(session, cursor.InTransaction());
        throw;
    }
    bool indexed = false;
    try {
        m_indexManager->InsertRecord(session, cursor.CurrentRecord.data(), id);
        indexed = true;
        SaveMostUpdated(session);
    } catch (...) {
        try {
            if (indexed) m_indexManager->DeleteRecord(session, cursor.CurrentRecord.data(), id);
            m_recordManager->DeleteRecord(session, id);
            m_recordManager->RecordCount = count;
            m_recordManager->StateCounter = state;
            SaveMostUpdated(session);
            // The pages now hold the insert undone; as after an insert, they are written unless a
            // batch is under way, so that nothing of it waits for another operation's commit.
            if (!cursor.BatchUpdate) ApplyChanges(session, cursor.InTransaction());
        } catch (...) {
            CancelChanges(session, cursor.InTransaction());
        }
        m_recordManager->RecordCount = count;
        m_recordManager->StateCounter = state;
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
        m_blobManager->WriteBlobs(session, cursor.CurrentRecord.data());
        if (!m_recordManager->UpdateRecord(session, after, cursor.RecordId)) {
            CancelChanges(session, cursor.InTransaction());
            return false;
        }
        m_indexManager->UpdateRecord(session, before, after, cursor.RecordId);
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
        InternalGetRecordBuffer(cursor.SessionId(), info, cursor.IndexId, m_recordManager->StateCounter,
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
    m_recordManager->GetRecordBuffer(session, current);
    if (current.GetRecordResult != grrOK) return false;
    try {
        m_indexManager->DeleteRecord(session, cursor.CurrentRecord.data(), cursor.RecordId);
        if (!m_recordManager->DeleteRecord(session, cursor.RecordId)) {
            m_indexManager->InsertRecord(session, cursor.CurrentRecord.data(), cursor.RecordId);
            if (!cursor.BatchUpdate) ApplyChanges(session, cursor.InTransaction());
            return false;
        }
        m_blobManager->DeleteBlobs(session, cursor.CurrentRecord.data());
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
    return m_fieldManager->GetLastAutoinc(session, fieldNo);
}

int64_t TVDBDiskTableData::GetBitmapRecordCount(int32_t session) {
    RequireRecordManager(20218);
    int32_t lastPage;
    if (!m_recordManager->PageIndex().GetLastRecordPage(session, lastPage)) return 1;
    return (static_cast<int64_t>(lastPage) + 1) * m_recordManager->RecordsPerPage();
}

int64_t TVDBDiskTableData::GetBitmapRecNoByRecordID(const TVDBPageItemID& id) const {
    return static_cast<int64_t>(id.PageNo) * m_recordManager->RecordsPerPage() + id.ItemNo;
}

TVDBPageItemID TVDBDiskTableData::GetRecordIDByBitmapRecNo(int64_t recNo) const {
    const int64_t perPage = m_recordManager->RecordsPerPage();
    TVDBPageItemID id;
    id.PageNo = static_cast<int32_t>(recNo / perPage);
    id.ItemNo = static_cast<uint16_t>(recNo % perPage);
    return id;
}

}  // namespace vyn
