#include "vyn/engine/tables/table_data.h"

#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_cache.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/database_data.h"

namespace vyn {

TVDBTableData::TVDBTableData(TVDBDatabaseData& database, TVDBPageManager& pages, const std::string& tableName)
    : database_(database), pages_(pages), tableName_(tableName) {}

TVDBTableData::~TVDBTableData() { FreeManagers(); }

std::recursive_mutex& TVDBTableData::Lock() const { return database_.Lock(); }

void TVDBTableData::FreeManagers() {
    // The indexes name the record manager: they go first.
    indexManager_.reset();
    recordManager_.reset();
    fieldManager_.reset();
    constraintDefs_.Clear();
    positionCache_ = {};
}

void TVDBTableData::CreateFieldManager(const TVDBFieldDefs& defs) {
    fieldManager_ = std::make_unique<TVDBBaseFieldManager>();
    TVDBFieldDefs& own = fieldManager_->FieldDefs();
    own.Assign(defs);
    for (int32_t i = 0; i < own.GetCount(); ++i) own.GetDef(i).ObjectId = database_.GetNewObjectId();
    own.RecalcFieldOffsets();
    fieldManager_->InitLastAutoIncValues();
}

void TVDBTableData::CreateIndexManager(const TVDBIndexDefs& defs) {
    indexManager_ = std::make_unique<TVDBBaseIndexManager>(pages_, *fieldManager_);
    indexManager_->CreateIndexDefs(defs);
    TVDBIndexDefs& own = indexManager_->IndexDefs();
    for (int32_t i = 0; i < own.GetCount(); ++i) own.GetIndexDef(i).ObjectId = database_.GetNewObjectId();
}

void TVDBTableData::CreateConstraintManager(const TVDBConstraintDefs& defs) {
    for (int32_t i = 0; i < defs.GetCount(); ++i) {
        const TVDBConstraintType type = defs.GetDef(i).ConstraintType;
        if (type != ctPK && type != ctUnique && type != ctNotNull && type != ctCheck)
            throw EVDBException(30058, "Not implemented yet");
    }
    constraintDefs_.Clear();
    constraintDefs_.Assign(defs);
    for (int32_t i = 0; i < constraintDefs_.GetCount(); ++i) {
        TVDBConstraintDef& def = constraintDefs_.GetDef(i);
        def.ObjectId = database_.GetNewObjectId();
        def.Table.Name = tableName_;
    }
}

int32_t TVDBTableData::GetRecordBufferSize() const {
    if (!fieldManager_ || fieldManager_->FieldDefs().GetCount() == 0)
        throw EVDBException(10131, "Error creating table - no fields were specified");
    return fieldManager_->FieldDefs().GetMemoryRecordBufferSize();
}

void TVDBTableData::InitCursor(TVDBCursor& cursor) const {
    const size_t size = static_cast<size_t>(GetRecordBufferSize());
    cursor.CurrentRecord.assign(size, 0);
    cursor.OldRecordBuffer.assign(size, 0);
}

void TVDBTableData::ApplyChanges(int32_t session, bool inTransaction) {
    if (!inTransaction) pages_.ApplyChanges(session);
}

void TVDBTableData::CancelChanges(int32_t session, bool inTransaction) {
    if (!inTransaction) pages_.CancelChanges(session);
}

void TVDBTableData::OpenTable(TVDBCursor& cursor) {
    Guard guard(Lock());
    cursors_.push_back(&cursor);
}

void TVDBTableData::CloseTable(TVDBCursor& cursor) {
    Guard guard(Lock());
    RemoveCursor(cursor);
}

void TVDBTableData::RemoveCursor(TVDBCursor& cursor) { std::erase(cursors_, &cursor); }

bool TVDBTableData::HasCursor(const TVDBCursor& cursor) const {
    return std::find(cursors_.begin(), cursors_.end(), &cursor) != cursors_.end();
}

void TVDBTableData::DeleteTable(TVDBCursor&, bool force) {
    if (!force && !cursors_.empty())
        throw EVDBException(20017, "Cannot delete table '%s'. Table is open by another dataset", {tableName_});
}

void TVDBTableData::EmptyTable(TVDBCursor* cursor) {
    const int32_t session = cursor ? cursor->SessionId() : -2;
    fieldManager_->InitLastAutoIncValues();
    indexManager_->EmptyAllIndexes(session);
}

void TVDBTableData::RenameTable(const std::string& newName, TVDBCursor&) {
    if (!cursors_.empty())
        throw EVDBException(10150, "Cannot rename table '%s'. Table is open by another dataset", {tableName_});
    tableName_ = newName;
}

void TVDBTableData::GetRecordBuffer(TVDBCursor& cursor, TVDBNavigationInfo& info) {
    if (cursor.IndexId == -1)
        recordManager_->GetRecordBuffer(cursor.SessionId(), info);
    else
        indexManager_->GetRecordBuffer(cursor.SessionId(), cursor.IndexId, info, &positionCache_,
                                       recordManager_->StateCounter);
}

}  // namespace vyn
