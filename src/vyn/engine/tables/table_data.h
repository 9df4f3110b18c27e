// One open table as the process sees it, shared by every cursor that has it open: its field,
// index and record managers and its constraint definitions, and the table-level work that does
// not depend on how pages are stored. All of it runs under the owning database's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vyn/engine/btree/record_index.h"
#include "vyn/engine/definitions/constraint_defs.h"
#include "vyn/engine/records/disk_record_manager.h"
#include "vyn/engine/records/field_manager.h"
#include "vyn/engine/tables/constraint_manager.h"
#include "vyn/engine/tables/index_manager.h"
#include "vyn/engine/tables/record_bitmap.h"
#include "vyn/engine/tables/scan_planner.h"

namespace vyn {

class TVDBCursor;
class TVDBDatabaseData;
class TVDBPageManager;

class TVDBTableData {
public:
    using Guard = std::lock_guard<std::recursive_mutex>;

    TVDBTableData(TVDBDatabaseData& database, TVDBPageManager& pages, const std::string& tableName);
    virtual ~TVDBTableData();
    TVDBTableData(const TVDBTableData&) = delete;
    TVDBTableData& operator=(const TVDBTableData&) = delete;

    // Each copies the definitions with new object ids.
    virtual void CreateFieldManager(const TVDBFieldDefs& defs);
    virtual void CreateIndexManager(const TVDBIndexDefs& defs);
    // Raises 30058 for a constraint kind this engine does not keep (foreign keys).
    virtual void CreateConstraintManager(const TVDBConstraintDefs& defs);
    // Raises 10131 for a table without fields.
    int32_t GetRecordBufferSize() const;
    // Gives the cursor its record sizes, its copies of the field and index definitions and its
    // record buffers.
    void InitCursor(TVDBCursor& cursor) const;

    virtual void ApplyChanges(int32_t session, bool inTransaction);
    virtual void CancelChanges(int32_t session, bool inTransaction);
    virtual void OpenTable(TVDBCursor& cursor);
    virtual void CloseTable(TVDBCursor& cursor);
    // Raises 20017 without force while any cursor has the table open.
    virtual void DeleteTable(TVDBCursor& cursor, bool force);
    virtual void EmptyTable(TVDBCursor* cursor);
    // Raises 10150 while any cursor has the table open.
    virtual void RenameTable(const std::string& newName, TVDBCursor& cursor);
    // Temporary indexes of the session's cursors that now lag the table are built again.
    virtual void Rollback(int32_t session);
    // Renames the field in the definitions, in every index column and constraint that names it
    // (without regard to case), and in the open cursors' copies. Raises 30343 when old is no
    // field, 30344 when new already is one.
    virtual void RenameField(const std::string& oldName, const std::string& newName);
    // Builds a new index over the table's rows; a primary or unique stored index brings its
    // constraint unless the cursor's table is temporary. Answers the index's object id.
    virtual int32_t AddIndex(const TVDBIndexDef& def, TVDBCursor& cursor);
    // Drops the index (and the constraint made for a stored one).
    virtual void DeleteIndex(int32_t objectId, TVDBCursor* cursor);
    // The name of an index serving the columns for the cursor's session; a temporary index is
    // made when none does (created tells). Raises 10324 when the index found has no definition.
    std::string FindOrCreateIndex(TVDBCursor& cursor, const std::vector<std::string>& names, bool& created,
                                  const std::vector<std::string>& orders, const std::vector<std::string>& cases);
    bool IndexExists(TVDBCursor& cursor, const std::vector<std::string>& names, const std::vector<std::string>& orders,
                     const std::vector<std::string>& cases);

    // Moves the cursor to the next or previous record (from BOF: the first; from EOF: the last)
    // of its index, or of the page order without one, or reloads its current record; the cursor
    // takes the new position unless the answer is an error. A restricted cursor moves to the
    // next record it sees; a distinct step skips the records equal to the one it leaves.
    virtual TVDBGetRecordResult GetRecordBuffer(TVDBCursor& cursor, TVDBGetRecordMode mode);
    // The next record (from the cursor's position or from the edge) that passes the cursor's
    // range, filter and distinct step and the key condition. With a bitmap being built, every
    // such record is marked and the answer is false.
    bool FindRecord(TVDBCursor& cursor, bool buildBitmap, TVDBRecordBitmap* bitmap, TVDBPageItemID& found, bool forward,
                    bool fromEdge, const TVDBScanSearchCondition* keyCondition,
                    TVDBScanExpression* expression = nullptr);
    // The first record in the cursor's order that the expression (and the cursor's restrictions)
    // let through becomes current and is loaded; else the cursor stays where it was. Raises
    // 10272 without an expression.
    virtual bool Locate(TVDBCursor& cursor, TVDBScanExpression* expression);
    // The first record whose key in the cursor's index satisfies the condition over the cursor's
    // KeyFieldCount fields of KeyBuffer. Found: the cursor stands on it (not loaded).
    virtual bool FindKey(TVDBCursor& cursor, TVDBSearchCondition condition);
    // Rebuilds a restricted cursor's bitmap when it is missing or the table changed.
    void RefreshCursorRecordBitmap(TVDBCursor& cursor);
    // Range and filter of the cursor, applied to a memory record.
    bool IsRecordVisible(TVDBCursor& cursor, const uint8_t* record, const TVDBPageItemID& id);
    // By id (grmCurrent or no index: the record manager) or by stepping through the index. Raises
    // 10015 without a record manager, 10380 without an index manager, 10016 without a buffer.
    void InternalGetRecordBuffer(int32_t session, TVDBNavigationInfo& info, int32_t indexId, int32_t changeCounter,
                                 TVDBIndexPositionCache* cache);
    virtual int64_t GetRecordCount(TVDBCursor& cursor);
    // Numbers run from 1 in the cursor's order; a number past the count selects the last record
    // and one below 1 the first. Without records nothing changes.
    virtual void SetRecNo(TVDBCursor& cursor, int64_t recNo);
    // -1 at BOF or EOF, without records, or when the current record is gone.
    virtual int64_t GetRecNo(TVDBCursor& cursor);
    // The table's bitmap record numbers: one per record id, the bitmap's size covering them all.
    virtual int64_t GetBitmapRecordCount(int32_t session) = 0;
    virtual int64_t GetBitmapRecNoByRecordID(const TVDBPageItemID& id) const = 0;
    virtual TVDBPageItemID GetRecordIDByBitmapRecNo(int64_t recNo) const = 0;
    // Empties the bitmap and stamps it with the change counter; with an index its bits follow
    // that index's positions.
    void InitRecordBitmap(TVDBRecordBitmap& bitmap, int32_t indexId) const;
    // Advanced by every insert, update and delete.
    int32_t ChangeCounter() const { return m_recordManager ? m_recordManager->StateCounter : 0; }
    virtual bool InsertRecord(TVDBCursor& cursor) = 0;
    virtual bool UpdateRecord(TVDBCursor& cursor) = 0;
    virtual bool DeleteRecord(TVDBCursor& cursor) = 0;
    virtual int64_t InternalGetRecordCount(TVDBCursor& cursor) = 0;
    // The record number n (from 1, at most the count) of the page order becomes the cursor's.
    virtual void InternalSetRecNo(TVDBCursor& cursor, int64_t recNo) = 0;
    virtual int64_t InternalGetRecNo(TVDBCursor& cursor) = 0;

    std::recursive_mutex& Lock() const;
    TVDBPageManager& Pages() const { return m_pages; }
    // Records fetched by searches since the table was opened, and what the last search's planning
    // did: how many choices it costed and the index it chose (-1: none).
    int64_t ScanRecordReads = 0;
    int32_t LastScanCostedChoices = 0;
    int32_t LastScanChoice = -1;
    const std::string& TableName() const { return m_tableName; }
    bool HasCursors() const { return !m_cursors.empty(); }
    TVDBBaseFieldManager* FieldManager() const { return m_fieldManager.get(); }
    TVDBBaseIndexManager* IndexManager() const { return m_indexManager.get(); }
    TVDBDiskRecordManager* RecordManager() const { return m_recordManager.get(); }
    TVDBBaseConstraintManager* ConstraintManager() const { return m_constraintManager.get(); }
    TVDBDatabaseData& Database() const { return m_database; }

    bool RepairMode = false;
    bool InMemory = false;

protected:
    TVDBGetRecordResult InternalFindOrGetRecordBuffer(TVDBCursor& cursor, TVDBGetRecordMode mode);
    // A step of an unrestricted cursor through its index from one of its records, which rows
    // read ahead may serve.
    bool CanReadAhead(const TVDBCursor& cursor) const;
    bool FetchRecord(int32_t session, const TVDBPageItemID& id, uint8_t* record);
    void BuildCursorRecordBitmap(TVDBCursor& cursor);
    bool FindRecordByBitmapScan(TVDBCursor& cursor, TVDBRecordBitmap& bitmap, TVDBPageItemID& found, bool forward,
                                bool fromEdge);
    void RemoveCursor(TVDBCursor& cursor);
    bool HasCursor(const TVDBCursor& cursor) const;
    void FreeManagers();
    // Every open cursor takes the current index definitions.
    void RefreshCursorIndexes();

    TVDBDatabaseData& m_database;
    TVDBPageManager& m_pages;
    std::string m_tableName;
    std::unique_ptr<TVDBBaseFieldManager> m_fieldManager;
    std::unique_ptr<TVDBBaseIndexManager> m_indexManager;
    std::unique_ptr<TVDBDiskRecordManager> m_recordManager;
    std::unique_ptr<TVDBBaseConstraintManager> m_constraintManager;
    std::vector<TVDBCursor*> m_cursors;
};

}  // namespace vyn
