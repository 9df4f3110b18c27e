#include "vyn/engine/tables/table_data.h"

#include <algorithm>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_cache.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/database_data.h"
#include "vyn/engine/values/collation.h"

namespace vyn {

TVDBTableData::TVDBTableData(TVDBDatabaseData& database, TVDBPageManager& pages, const std::string& tableName)
    : m_database(database), m_pages(pages), m_tableName(tableName) {}

TVDBTableData::~TVDBTableData() { FreeManagers(); }

std::recursive_mutex& TVDBTableData::Lock() const { return m_database.Lock(); }

void TVDBTableData::FreeManagers() {
    // The indexes name the record manager: they go first.
    m_indexManager.reset();
    m_recordManager.reset();
    m_constraintManager.reset();
    m_fieldManager.reset();
}

void TVDBTableData::CreateFieldManager(const TVDBFieldDefs& defs) {
    m_fieldManager = std::make_unique<TVDBBaseFieldManager>();
    TVDBFieldDefs& own = m_fieldManager->FieldDefs();
    own.Assign(defs);
    for (int32_t i = 0; i < own.GetCount(); ++i) own.GetDef(i).ObjectId = m_database.GetNewObjectId();
    own.RecalcFieldOffsets();
    m_fieldManager->InitLastAutoIncValues();
}

void TVDBTableData::CreateIndexManager(const TVDBIndexDefs& defs) {
    m_indexManager = std::make_unique<TVDBBaseIndexManager>(m_pages, *m_fieldManager);
    m_indexManager->CreateIndexDefs(defs);
    TVDBIndexDefs& own = m_indexManager->IndexDefs();
    for (int32_t i = 0; i < own.GetCount(); ++i) own.GetIndexDef(i).ObjectId = m_database.GetNewObjectId();
}

void TVDBTableData::CreateConstraintManager(const TVDBConstraintDefs& defs) {
    for (int32_t i = 0; i < defs.GetCount(); ++i) {
        const TVDBConstraintType type = defs.GetDef(i).ConstraintType;
        if (type != ctPK && type != ctUnique && type != ctNotNull && type != ctCheck)
            throw EVDBException(30058, "Not implemented yet");
    }
    m_constraintManager = std::make_unique<TVDBBaseConstraintManager>(*this, m_database.Random());
    TVDBConstraintDefs& own = m_constraintManager->ConstraintDefs();
    own.Assign(defs);
    for (int32_t i = 0; i < own.GetCount(); ++i) {
        TVDBConstraintDef& def = own.GetDef(i);
        def.ObjectId = m_database.GetNewObjectId();
        def.Table.Name = m_tableName;
    }
    m_constraintManager->LinkObjectIds();
    m_constraintManager->FillConstraintAutoNames();
}

int32_t TVDBTableData::GetRecordBufferSize() const {
    if (!m_fieldManager || m_fieldManager->FieldDefs().GetCount() == 0)
        throw EVDBException(10131, "Error creating table - no fields were specified");
    return m_fieldManager->FieldDefs().GetMemoryRecordBufferSize();
}

void TVDBTableData::InitCursor(TVDBCursor& cursor) const {
    cursor.RecordDataSize = GetRecordBufferSize();
    const TVDBFieldDefs& fields = m_fieldManager->FieldDefs();
    cursor.FirstFieldOffset = fields.GetDef(0).MemoryOffset;
    cursor.TableFieldDefs.Clear();
    cursor.TableFieldDefs.Assign(fields);
    cursor.TableFieldDefs.RecalcFieldOffsets();
    cursor.CursorFieldDefs.Clear();
    cursor.CursorFieldDefs.Assign(fields);
    for (int32_t i = 0; i < cursor.CursorFieldDefs.GetCount(); ++i) cursor.CursorFieldDefs.GetDef(i).TableFieldNo = i;
    cursor.IndexDefs.Clear();
    if (m_indexManager) cursor.IndexDefs.Assign(m_indexManager->IndexDefs());
    cursor.SetIndexName(cursor.IndexName);
    cursor.CurrentRecord.assign(static_cast<size_t>(cursor.RecordDataSize), 0);
    cursor.OldRecordBuffer.assign(static_cast<size_t>(cursor.RecordDataSize), 0);
    cursor.IsBOF = true;
    cursor.IsEOF = false;
    cursor.IndexPositionCache = {};
    cursor.RecordBitmap = std::make_unique<TVDBRecordBitmap>(*this);
}

void TVDBTableData::ApplyChanges(int32_t session, bool inTransaction) {
    if (!inTransaction) m_pages.ApplyChanges(session);
}

void TVDBTableData::CancelChanges(int32_t session, bool inTransaction) {
    if (!inTransaction) m_pages.CancelChanges(session);
}

void TVDBTableData::Rollback(int32_t session) {
    const bool sessionHasCursor = std::any_of(m_cursors.begin(), m_cursors.end(),
                                              [session](const TVDBCursor* c) { return c->SessionId() == session; });
    if (sessionHasCursor && m_indexManager) m_indexManager->SynchronizeTemporaryIndexes(session, ChangeCounter());
}

void TVDBTableData::OpenTable(TVDBCursor& cursor) {
    Guard guard(Lock());
    m_cursors.push_back(&cursor);
}

void TVDBTableData::CloseTable(TVDBCursor& cursor) {
    Guard guard(Lock());
    RemoveCursor(cursor);
}

void TVDBTableData::RemoveCursor(TVDBCursor& cursor) { std::erase(m_cursors, &cursor); }

bool TVDBTableData::HasCursor(const TVDBCursor& cursor) const {
    return std::find(m_cursors.begin(), m_cursors.end(), &cursor) != m_cursors.end();
}

void TVDBTableData::DeleteTable(TVDBCursor&, bool force) {
    if (!force && !m_cursors.empty())
        throw EVDBException(20017, "Cannot delete table '%s'. Table is open by another dataset", {m_tableName});
}

void TVDBTableData::EmptyTable(TVDBCursor* cursor) {
    const int32_t session = cursor ? cursor->SessionId() : -2;
    m_fieldManager->InitLastAutoIncValues();
    m_indexManager->EmptyAllIndexes(session);
}

void TVDBTableData::RenameTable(const std::string& newName, TVDBCursor&) {
    if (!m_cursors.empty())
        throw EVDBException(10150, "Cannot rename table '%s'. Table is open by another dataset", {m_tableName});
    m_tableName = newName;
}

void TVDBTableData::RenameField(const std::string& oldName, const std::string& newName) {
    Guard guard(Lock());
    TVDBFieldDefs& fields = m_fieldManager->FieldDefs();
    TVDBFieldDef* field = fields.GetFieldDefByName(oldName);
    if (!field) throw EVDBException(30343, "Field '%s' not found", {oldName});
    if (fields.GetFieldDefByName(newName))
        throw EVDBException(30344, "Cannot rename field '%s'. Field '%s' already exists", {oldName, newName});
    const std::string old = UpperCaseAnsi(field->Name());
    auto rename = [&](std::string& name) {
        if (UpperCaseAnsi(name) == old) name = newName;
    };
    field->SetName(newName);
    TVDBIndexDefs& indexes = m_indexManager->IndexDefs();
    for (int32_t i = 0; i < indexes.GetCount(); ++i)
        for (TVDBIndexColumn& column : indexes.GetIndexDef(i).Columns) rename(column.FieldName);
    // Constraints keep their fields' names with the ids: a table made again from these
    // definitions (a copy, a restructure) finds the fields by those names.
    TVDBConstraintDefs& constraints = m_constraintManager->ConstraintDefs();
    for (int32_t i = 0; i < constraints.GetCount(); ++i) {
        TVDBConstraintDef& constraint = constraints.GetDef(i);
        if (constraint.ConstraintType == ctNotNull || constraint.ConstraintType == ctCheck)
            rename(constraint.Target.Name);
        if (constraint.ConstraintType == ctPK || constraint.ConstraintType == ctUnique)
            for (TVDBKeyColumn& column : static_cast<TVDBConstraintDefUnique&>(constraint).KeyColumns)
                rename(column.FieldName);
    }
    for (TVDBCursor* cursor : m_cursors) {
        for (TVDBFieldDefs* copies : {&cursor->TableFieldDefs, &cursor->CursorFieldDefs})
            for (int32_t i = 0; i < copies->GetCount(); ++i)
                if (UpperCaseAnsi(copies->GetDef(i).Name()) == old) copies->GetDef(i).SetName(newName);
    }
    RefreshCursorIndexes();
}

int32_t TVDBTableData::AddIndex(const TVDBIndexDef& def, TVDBCursor& cursor) {
    Guard guard(Lock());
    const TVDBCursorPosition saved = cursor.SavePosition();
    struct Restore {
        TVDBCursor& cursor;
        TVDBCursorPosition position;
        ~Restore() { cursor.RestorePosition(position); }
    } restore{cursor, saved};
    const int32_t id = m_indexManager->CreateIndex(cursor.SessionId(), def, m_database.GetNewObjectId());
    const TVDBIndexDef& created = *static_cast<TVDBIndexDef*>(m_indexManager->IndexDefs().GetDefByObjectId(id));
    if (!created.Temporary && !cursor.Temporary) m_constraintManager->AddConstraintFromIndex(created);
    RefreshCursorIndexes();
    return id;
}

void TVDBTableData::DeleteIndex(int32_t objectId, TVDBCursor* cursor) {
    Guard guard(Lock());
    const auto* def = static_cast<TVDBIndexDef*>(m_indexManager->IndexDefs().GetDefByObjectId(objectId));
    if (!def) throw EVDBException(20018, "Index not found");
    if (!def->Temporary && cursor && !cursor->Temporary) m_constraintManager->DeleteConstraintForIndexID(objectId);
    m_indexManager->DropIndex(cursor ? cursor->SessionId() : -2, objectId);
    RefreshCursorIndexes();
}

std::string TVDBTableData::FindOrCreateIndex(TVDBCursor& cursor, const std::vector<std::string>& names, bool& created,
                                             const std::vector<std::string>& orders,
                                             const std::vector<std::string>& cases) {
    Guard guard(Lock());
    const TVDBCursorPosition saved = cursor.SavePosition();
    struct Restore {
        TVDBCursor& cursor;
        TVDBCursorPosition position;
        ~Restore() { cursor.RestorePosition(position); }
    } restore{cursor, saved};
    const int32_t session = cursor.SessionId();
    try {
        const int32_t id = m_indexManager->FindOrCreateIndex(
            session, ChangeCounter(), names, orders, cases, [this] { return m_database.GetNewObjectId(); }, created);
        const auto* def = static_cast<TVDBIndexDef*>(m_indexManager->IndexDefs().GetDefByObjectId(id));
        if (!def) throw EVDBException(10324, "Cannot find index by ID = %d", {id});
        const std::string name = def->Name();
        ApplyChanges(session, cursor.InTransaction());
        if (created) RefreshCursorIndexes();
        return name;
    } catch (...) {
        CancelChanges(session, cursor.InTransaction());
        throw;
    }
}

bool TVDBTableData::IndexExists(TVDBCursor& cursor, const std::vector<std::string>& names,
                                const std::vector<std::string>& orders, const std::vector<std::string>& cases) {
    Guard guard(Lock());
    return m_indexManager->IndexDefs().IsIndexExists(&names, &orders, &cases, cursor.SessionId(),
                                                     m_fieldManager->FieldDefs());
}

void TVDBTableData::RefreshCursorIndexes() {
    for (TVDBCursor* open : m_cursors) {
        open->IndexDefs.Clear();
        open->IndexDefs.Assign(m_indexManager->IndexDefs());
        open->SetIndexName(open->IndexName);
        open->IndexPositionCache = {};
    }
}

void TVDBTableData::InternalGetRecordBuffer(int32_t session, TVDBNavigationInfo& info, int32_t indexId,
                                            int32_t changeCounter, TVDBIndexPositionCache* cache) {
    if (!m_recordManager) throw EVDBException(10015, "Nil pointer occured");
    if (!m_indexManager) throw EVDBException(10380, "Nil pointer occured");
    if (!info.RecordBuffer) throw EVDBException(10016, "Nil pointer occured");
    if (indexId == -1 || info.GetRecordMode == grmCurrent)
        m_recordManager->GetRecordBuffer(session, info);
    else
        m_indexManager->GetRecordBuffer(session, indexId, info, cache, changeCounter);
}

void TVDBTableData::InitRecordBitmap(TVDBRecordBitmap& bitmap, int32_t indexId) const {
    bitmap.Clear();
    bitmap.ChangeCounter = ChangeCounter();
    bitmap.IndexOrdered = indexId != -1;
}

}  // namespace vyn
