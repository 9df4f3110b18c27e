// The local cursor's table maintenance (create, delete, empty, rename), its index operations, the
// initialisation of record buffers and the copying of one field value between cursors.
#include <algorithm>
#include <cstring>

#include "vyn/engine/containers.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/records/record_buffers.h"
#include "vyn/engine/streams.h"
#include "vyn/engine/tables/database_data.h"
#include "vyn/engine/tables/disk_table_data.h"
#include "vyn/engine/tables/local_cursor.h"
#include "vyn/engine/values/collation.h"
#include "vyn/engine/values/variant.h"

namespace vyn {
namespace {

// A table data made for maintenance goes again once the work is done, as a closed cursor's does.
struct FreeWhenUnused {
    TVDBDatabaseData& database;
    TVDBTableData& table;
    ~FreeWhenUnused() { database.FreeIfNoCursorsConnected(table); }
};

[[noreturn]] void RaiseTableNotFound(int32_t code, const std::string& name) {
    throw EVDBException(code, "Table '%s' not found", {name});
}

[[noreturn]] void RaiseFieldNumber(int32_t code, int32_t fieldNo, int32_t count) {
    throw EVDBException(code, "Invalid field number - FieldNo = %d, FieldCount = %d", {fieldNo, count});
}

}  // namespace

// ---- table maintenance ----

TVDBDiskTableData& TVDBLocalCursor::MaintenanceTable() {
    return static_cast<TVDBDiskTableData&>(m_database.FindOrCreateTableData(*this));
}

void TVDBLocalCursor::CreateTable(const TVDBFieldDefs& fields, const TVDBIndexDefs& indexes,
                                  const TVDBConstraintDefs& constraints) {
    std::lock_guard guard(m_database.Lock());
    CloseTable();
    if (m_database.TableExists(TableName)) DeleteTable();
    TVDBDiskTableData& table = MaintenanceTable();
    FreeWhenUnused release{m_database, table};
    table.CreateTable(*this, fields, indexes, constraints);
}

void TVDBLocalCursor::DeleteTable() {
    std::lock_guard guard(m_database.Lock());
    CloseTable();
    if (!m_database.TableExists(TableName)) RaiseTableNotFound(20132, TableName);
    TVDBDiskTableData& table = MaintenanceTable();
    FreeWhenUnused release{m_database, table};
    table.DeleteTable(*this, false);
    // The deletion opened the table for this cursor and so loaded its fields: the session forgets
    // their sequence values.
    if (Session)
        for (int32_t i = 0; i < TableFieldDefs.GetCount(); ++i)
            Session->DeleteObject(TableFieldDefs.GetDef(i).ObjectId);
}

void TVDBLocalCursor::EmptyTable() {
    std::lock_guard guard(m_database.Lock());
    CloseTable();
    if (!m_database.TableExists(TableName)) RaiseTableNotFound(20133, TableName);
    TVDBDiskTableData& table = MaintenanceTable();
    FreeWhenUnused release{m_database, table};
    table.EmptyTable(this);
}

void TVDBLocalCursor::RenameTable(const std::string& newName) {
    std::lock_guard guard(m_database.Lock());
    CloseTable();
    if (!m_database.TableExists(TableName)) RaiseTableNotFound(20134, TableName);
    if (UpperCaseAnsi(newName) != UpperCaseAnsi(TableName) && m_database.TableExists(newName))
        throw EVDBException(30451, "Table %s already exists", {newName});
    if (newName == TableName) throw EVDBException(30452, "Cannot rename table '%s' into itself", {TableName});
    TVDBDiskTableData& table = MaintenanceTable();
    FreeWhenUnused release{m_database, table};
    table.RenameTable(newName, *this);
    TableName = newName;
}

void TVDBLocalCursor::RenameField(const std::string& oldName, const std::string& newName) {
    Table(10015).RenameField(oldName, newName);
}

void TVDBLocalCursor::LockTableData() { Table(10260).Lock().lock(); }

void TVDBLocalCursor::UnlockTableData() { Table(10261).Lock().unlock(); }

// ---- indexes ----

void TVDBLocalCursor::AddIndex(const TVDBIndexDef& def) {
    TVDBDiskTableData& table = Table(10015);
    TVDBTableData::Guard guard(table.Lock());
    if (IndexDefs.GetIndexDefByName(def.Name()))
        throw EVDBException(20022, "Cannot create index '%s'. Index already exists", {def.Name()});
    table.AddIndex(def, *this);
}

void TVDBLocalCursor::DeleteIndex(const std::string& name) {
    TVDBDiskTableData& table = Table(10015);
    TVDBTableData::Guard guard(table.Lock());
    const TVDBIndexDef* def = IndexDefs.GetIndexDefByName(name);
    if (!def) throw EVDBException(20021, "Cannot delete index '%s'. Index not found", {name});
    table.DeleteIndex(def->ObjectId, this);
}

void TVDBLocalCursor::DeleteAllIndexes() {
    TVDBDiskTableData& table = Table(10015);
    TVDBTableData::Guard guard(table.Lock());
    std::vector<int32_t> ids;
    const TVDBIndexDefs& defs = table.IndexManager()->IndexDefs();
    for (int32_t i = 0; i < defs.GetCount(); ++i) ids.push_back(defs.GetIndexDef(i).ObjectId);
    for (int32_t id : ids) table.DeleteIndex(id, this);
}

const TVDBIndexDefs& TVDBLocalCursor::GetIndexDefs() {
    TVDBDiskTableData& table = Table(10015);
    TVDBTableData::Guard guard(table.Lock());
    IndexDefs.Clear();
    IndexDefs.Assign(table.IndexManager()->IndexDefs());
    SetIndexName(IndexName);
    return IndexDefs;
}

namespace {

// A name the dataset knows only as a cursor field (an alias) stands for the table field it shows.
void ToTableFieldNames(std::vector<std::string>& names, const TVDBFieldDefs& table, const TVDBFieldDefs& cursor) {
    for (std::string& name : names) {
        if (table.GetFieldDefByName(name)) continue;
        if (const TVDBFieldDef* shown = cursor.GetFieldDefByName(name))
            if (shown->TableFieldNo >= 0 && shown->TableFieldNo < table.GetCount())
                name = table.GetDef(shown->TableFieldNo).Name();
    }
}

}  // namespace

std::string TVDBLocalCursor::FindOrCreateIndex(std::vector<std::string> names,
                                               const std::vector<std::string>& directions,
                                               const std::vector<std::string>& cases, bool& created) {
    TVDBDiskTableData& table = Table(10015);
    TVDBTableData::Guard guard(table.Lock());
    ToTableFieldNames(names, TableFieldDefs, CursorFieldDefs);
    const std::string name = table.FindOrCreateIndex(*this, names, created, directions, cases);
    GetIndexDefs();
    return name;
}

bool TVDBLocalCursor::IndexExists(std::vector<std::string> names, const std::vector<std::string>& directions,
                                  const std::vector<std::string>& cases) {
    TVDBDiskTableData& table = Table(10015);
    ToTableFieldNames(names, TableFieldDefs, CursorFieldDefs);
    return table.IndexExists(*this, names, directions, cases);
}

void TVDBLocalCursor::ApplyDistinct(const std::vector<std::string>& names, const std::vector<std::string>& directions,
                                    const std::vector<std::string>& cases) {
    TVDBDiskTableData& table = Table(10015);
    TVDBTableData::Guard guard(table.Lock());
    bool created = false;
    IndexName = FindOrCreateIndex(names, directions, cases, created);
    SetIndexName(IndexName);
    DistinctFieldCount = static_cast<int32_t>(names.size());
    DisableRecordBitmap();
}

// ---- record buffers ----

void TVDBLocalCursor::InternalInitRecord(std::vector<uint8_t>& buffer, bool applyDefaults) {
    TVDBDiskTableData& table = Table(10015);
    std::fill(buffer.begin(), buffer.end(), 0);
    const size_t nullBytes = std::min(buffer.size(), static_cast<size_t>(TableFieldDefs.NullBitmapSize()));
    std::fill_n(buffer.begin(), nullBytes, 0xFF);
    if (Temporary || !applyDefaults) return;
    if (!Session) throw EVDBException(10015, "Nil pointer occured");
    table.FieldManager()->ApplyDefaultValuesToRecordBuffer(*Session, buffer.data());
}

void TVDBLocalCursor::FreeRecordBuffer(std::vector<uint8_t>& buffer) {
    if (m_table && !buffer.empty()) m_table->ClearBlobsCacheInRecordBuffer(buffer.data());
    buffer.clear();
    buffer.shrink_to_fit();
}

int64_t TVDBLocalCursor::LastAutoincValue(int32_t fieldNo) {
    TVDBDiskTableData& table = Table(10015);
    if (!Session) throw EVDBException(10015, "Nil pointer occured");
    return table.LastAutoincValue(fieldNo, *Session);
}

// ---- copying a field ----

void TVDBLocalCursor::CopyFieldValue(int32_t fieldNo, bool fromTableFields, int32_t destinationFieldNo,
                                     TVDBLocalCursor& destination) {
    const TVDBFieldDefs& sourceFields = fromTableFields ? TableFieldDefs : CursorFieldDefs;
    if (fieldNo < 0 || fieldNo >= sourceFields.GetCount()) RaiseFieldNumber(10501, fieldNo, sourceFields.GetCount());
    if (destinationFieldNo < 0 || destinationFieldNo >= destination.CursorFieldDefs.GetCount())
        RaiseFieldNumber(10502, destinationFieldNo, destination.CursorFieldDefs.GetCount());
    // Both record buffers belong to their cursors; the table data lock themselves for BLOBs.
    Table(10015);
    TVDBDiskTableData& target = destination.Table(10015);
    const int32_t from = fromTableFields ? fieldNo : CursorFieldDefs.GetDef(fieldNo).TableFieldNo;
    const int32_t to = destination.CursorFieldDefs.GetDef(destinationFieldNo).TableFieldNo;
    const TVDBFieldDef& source = TableFieldDefs.GetDef(from);
    const TVDBFieldDef& result = destination.TableFieldDefs.GetDef(to);
    uint8_t* record = CurrentRecord.data();
    uint8_t* targetRecord = destination.CurrentRecord.data();
    if (Vdbtypes::CheckNullFlag(from, record)) {
        // A BLOB field made NULL drops the value it held, so that the post deletes it.
        if (IsBLOBFieldType(result.BaseFieldType))
            target.SetDirectBlobData(destination, to, {});
        else
            Vdbtypes::SetNullFlag(true, to, targetRecord);
        return;
    }
    if (IsBLOBFieldType(source.BaseFieldType)) return CopyBlobValue(from, destination, to);
    if (source.BaseFieldType == result.BaseFieldType && source.MemoryDataSize == result.MemoryDataSize) {
        Vdbtypes::SetNullFlag(false, to, targetRecord);
        std::memcpy(targetRecord + result.MemoryOffset, record + source.MemoryOffset,
                    static_cast<size_t>(source.MemoryDataSize));
        return;
    }
    TVDBVariant value;
    GetFieldValue(value, from, TableFieldDefs, record, 10501);
    SetFieldValue(value, to, destination.TableFieldDefs, targetRecord, 10502);
}

void TVDBLocalCursor::CopyBlobValue(int32_t tableFieldNo, TVDBLocalCursor& destination,
                                    int32_t destinationTableFieldNo) {
    TVDBDiskTableData& table = *m_table;
    TVDBDiskTableData& target = *destination.m_table;
    const TVDBFieldDef& result = destination.TableFieldDefs.GetDef(destinationTableFieldNo);
    const bool blobTarget = IsBLOBFieldType(result.BaseFieldType);
    if (blobTarget && table.SameBlobStorage(tableFieldNo, target, destinationTableFieldNo)) {
        struct Free {
            TVDBDiskTableData& table;
            TVDBLocalCursor& cursor;
            int32_t fieldNo;
            ~Free() { table.FreeDirectBlobData(cursor, fieldNo); }
        } free{table, *this, tableFieldNo};
        target.SetDirectBlobData(destination, destinationTableFieldNo, table.GetDirectBlobData(*this, tableFieldNo));
        return;
    }
    // Stored forms of other compressions or block sizes would not read back in the destination:
    // the value goes over uncompressed.
    std::vector<uint8_t> bytes;
    {
        auto reader = table.InternalCreateBlobStream(*this, tableFieldNo, bomRead);
        bytes.resize(static_cast<size_t>(reader->Size()));
        if (!bytes.empty()) LoadDataFromStream(bytes.data(), static_cast<int64_t>(bytes.size()), *reader, 10503);
        table.ClearBLOBFieldInRecordBuffer(CurrentRecord.data(), tableFieldNo);
    }
    if (blobTarget) {
        auto writer = target.InternalCreateBlobStream(destination, destinationTableFieldNo, bomWrite);
        if (!bytes.empty()) SaveDataToStream(bytes.data(), static_cast<int64_t>(bytes.size()), *writer, 10504);
        target.WriteBLOBFieldToRecordBuffer(destination, destinationTableFieldNo, *writer);
        return;
    }
    TVDBVariant value;
    if (!bytes.empty())
        value.SetData(bytes.data(), static_cast<int32_t>(bytes.size()),
                      TableFieldDefs.GetDef(tableFieldNo).BaseFieldType, true);
    SetFieldValue(value, destinationTableFieldNo, destination.TableFieldDefs, destination.CurrentRecord.data(), 10502);
}

}  // namespace vyn
