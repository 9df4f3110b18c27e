// The table component's changes to a table's existence and definition. Each runs through a cursor
// of its own, opened exclusively, so that none needs the dataset open; the dataset's database
// flags keep the database open meanwhile.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vyn/components/database.h"
#include "vyn/components/definition_conversions.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/local_session.h"

namespace vyn {

namespace {

constexpr int kTableFlag = 3;
constexpr int kIndexFlag = 5;
constexpr int kRepairFlag = 11;
constexpr int kGuidSize = 38;

// The database flag held for one operation, let go also when the operation fails.
class HeldDBFlag {
public:
    HeldDBFlag(std::function<void(int, bool)> set, int flag) : m_set(std::move(set)), m_flag(flag) {
        m_set(m_flag, true);
    }
    ~HeldDBFlag() {
        try {
            m_set(m_flag, false);
        } catch (const std::exception&) {
            // The operation's own failure is the one to report.
        }
    }
    HeldDBFlag(const HeldDBFlag&) = delete;
    HeldDBFlag& operator=(const HeldDBFlag&) = delete;

private:
    std::function<void(int, bool)> m_set;
    int m_flag;
};

// A value that is not null but shows no text means "no value".
void CorrectBoundValue(TVDBVariant& value, TVDBBaseFieldType type) {
    if (!value.GetIsNull() && value.GetDataAsString().empty())
        value.SetNull(type);
    else
        value.Cast(type);
}

bool IsSizeableFieldType(TVDBAdvancedFieldType type) { return IsStringFieldType(type) || IsBytesFieldType(type); }

}  // namespace

TVDBLocalSession& TVDBTable::MaintenanceSession() {
    TVDBLocalSession* session = Database ? Database->GetHandle() : nullptr;
    if (!session || !session->DatabaseData()) DatabaseError("Cannot perform this operation on a closed database", this);
    return *session;
}

std::unique_ptr<TVDBLocalCursor> TVDBTable::NewMaintenanceCursor() {
    TVDBLocalSession& session = MaintenanceSession();
    auto cursor = std::make_unique<TVDBLocalCursor>(*session.DatabaseData());
    cursor->Session = &session;
    cursor->TableName = GetTableName();
    cursor->InMemory = GetInMemory();
    cursor->Temporary = GetTemporary();
    cursor->Exclusive = true;
    return cursor;
}

void TVDBTable::RefuseInTransaction(const char* operation, int32_t code) {
    if (MaintenanceSession().InTransaction)
        throw EVDBException(code, "Cannot perform '%s' operation on a database in transaction", {operation});
}

void TVDBTable::CreateTable() {
    CheckInactive();
    CheckBlankTableName();
    HeldDBFlag flag([this](int f, bool on) { SetDBFlag(f, on); }, kTableFlag);
    std::unique_ptr<TVDBLocalCursor> cursor = NewMaintenanceCursor();
    AddMissingFieldDefs();
    if (AdvFieldDefs.GetCount() == 0) {
        AutoCorrectFieldDefs();
        Vdbmain::ConvertFieldDefsToAdvFieldDefs(FieldDefs, AdvFieldDefs);
        CheckAdvFieldDefs();
    } else {
        AutoCorrectAdvFieldDefs();
        CheckAdvFieldDefs();
        Vdbmain::ConvertAdvFieldDefsToFieldDefs(AdvFieldDefs, FieldDefs);
    }
    if (AdvIndexDefs.GetCount() == 0)
        Vdbmain::ConvertIndexDefsToAdvIndexDefs(IndexDefs, AdvIndexDefs);
    else
        Vdbmain::ConvertAdvIndexDefsToIndexDefs(AdvIndexDefs, IndexDefs);
    AutoCorrectAdvIndexDefs();
    Vdbmain::ConvertAdvIndexDefsToVDBIndexDefs(AdvIndexDefs, VDBIndexDefs, FieldDefs);
    Vdbmain::ConvertAdvFieldDefsToVDBFieldDefs(AdvFieldDefs, VDBFieldDefs, VDBIndexDefs, GetTemporary(),
                                               ConstraintDefs);
    RefuseInTransaction("CreateTable", 20182);
    cursor->CreateTable(VDBFieldDefs, VDBIndexDefs, ConstraintDefs);
}

void TVDBTable::AutoCorrectFieldDefs() {
    for (int32_t i = 0; i < FieldDefs.Count(); ++i)
        if (FieldDefs[i].DataType == ftGuid) FieldDefs[i].Size = kGuidSize;
}

void TVDBTable::AutoCorrectAdvFieldDefs() {
    for (int32_t i = 0; i < AdvFieldDefs.GetCount(); ++i) {
        TVDBAdvFieldDef& def = AdvFieldDefs.GetDef(i);
        const TVDBBaseFieldType type = AdvancedFieldTypeToBaseFieldType(def.DataType);
        // Defaults are constants here (expressions are not evaluated), so every one is cast.
        CorrectBoundValue(def.DefaultValue, type);
        CorrectBoundValue(def.MinValue, type);
        CorrectBoundValue(def.MaxValue, type);
        if (def.Size != 0 && !IsStringFieldType(type) && type != bftBytes && type != bftVarBytes) def.Size = 0;
        if (def.DataType == aftGuid) def.Size = kGuidSize;
    }
}

void TVDBTable::CheckAdvFieldDefs() const {
    for (int32_t i = 0; i < AdvFieldDefs.GetCount(); ++i) {
        const TVDBAdvFieldDef& def = AdvFieldDefs.GetDef(i);
        if (def.Name.empty())
            throw EVDBException(30499, "Missing field name. FieldNo=%d, table '%s'", {i, GetTableName()});
        const TVDBBaseFieldType type = AdvancedFieldTypeToBaseFieldType(def.DataType);
        if (def.Size <= 0 &&
            (IsStringFieldType(def.DataType) || def.DataType == aftBytes || def.DataType == aftVarBytes))
            throw EVDBException(30453, "Cannot create table '%s' with field: %s %s(%d)",
                                {GetTableName(), def.Name, BftToStr(type), def.Size});
        if (IsBLOBFieldType(def.DataType) && def.BLOBCompressionAlgorithm != acaNone &&
            (def.BLOBCompressionMode == 0 || def.BLOBCompressionMode > 9))
            throw EVDBException(20257,
                                "Invalid BlobCompressionMode (must be in 1..9 range) for blob field '%s'. Cannot "
                                "create table '%s'",
                                {def.Name, GetTableName()});
    }
}

void TVDBTable::AutoCorrectAdvIndexDefs() {
    for (int32_t i = 0; i < AdvIndexDefs.GetCount(); ++i) {
        TVDBAdvIndexDef& adv = AdvIndexDefs.GetDef(i);
        TVDBIndexDef def;
        Vdbmain::ConvertAdvIndexDefToVDBIndexDef(adv, def, FieldDefs);
        for (TVDBIndexColumn& column : def.Columns) {
            const TVDBAdvFieldDef* field = AdvFieldDefs.Find(column.FieldName);
            const bool keepsSize = column.MaxIndexedSize > 0 && (!field || IsSizeableFieldType(field->DataType));
            if (!keepsSize) column.MaxIndexedSize = DefaultMaxIndexedSize;
        }
        Vdbmain::ConvertVDBIndexDefToAdvIndexDef(def, adv);
    }
}

void TVDBTable::DeleteTable() {
    if (Active()) Close();
    CheckBlankTableName();
    HeldDBFlag flag([this](int f, bool on) { SetDBFlag(f, on); }, kTableFlag);
    std::unique_ptr<TVDBLocalCursor> cursor = NewMaintenanceCursor();
    RefuseInTransaction("DeleteTable", 20183);
    cursor->DeleteTable();
}

void TVDBTable::EmptyTable() {
    CheckInactive();
    HeldDBFlag flag([this](int f, bool on) { SetDBFlag(f, on); }, kTableFlag);
    NewMaintenanceCursor()->EmptyTable();
}

void TVDBTable::RenameTable(const std::string& newName) {
    CheckInactive();
    CheckBlankTableName();
    HeldDBFlag flag([this](int f, bool on) { SetDBFlag(f, on); }, kTableFlag);
    std::unique_ptr<TVDBLocalCursor> cursor = NewMaintenanceCursor();
    RefuseInTransaction("RenameTable", 20181);
    cursor->RenameTable(newName);
    m_tableName = newName;
}

void TVDBTable::RenameField(const std::string& oldName, const std::string& newName) {
    CheckInactive();
    const bool exclusive = Exclusive;
    Exclusive = true;
    try {
        Open();
        RefuseInTransaction("RenameField", 20179);
        Handle->RenameField(oldName, newName);
    } catch (...) {
        Exclusive = exclusive;
        Close();
        throw;
    }
    Exclusive = exclusive;
    Close();
}

TVDBLocalCursor& TVDBTable::IndexMaintenanceCursor(std::unique_ptr<TVDBLocalCursor>& own) {
    if (Handle) {
        CheckBrowseMode();
        return *Handle;
    }
    own = GetHandle();
    return *own;
}

void TVDBTable::AddIndex(const std::string& name, const std::string& fields, TIndexOptions options,
                         const std::string& descFields, const std::string& caseInsFields) {
    UpdateFieldDefs();
    HeldDBFlag flag([this](int f, bool on) { SetDBFlag(f, on); }, kIndexFlag);
    std::unique_ptr<TVDBLocalCursor> own;
    TVDBLocalCursor& cursor = IndexMaintenanceCursor(own);
    if (name.empty()) throw EVDBException(20046, "Invalid index name '%s'", {name});
    if (fields.empty()) throw EVDBException(20047, "Cannot find index field '%s'", {fields});
    RefuseInTransaction("AddIndex", 20175);
    TVDBIndexDef def;
    Vdbmain::FillVDBIndexDef(def, name, fields, options, false, descFields, caseInsFields, {}, FieldDefs);
    if (!cursor.LockTable(ltX, 50, 100, false))
        throw EVDBException(20228,
                            "Cannot access table '%s' in exclusive mode. Probably the table is open by another user",
                            {GetTableName()});
    try {
        cursor.AddIndex(def);
    } catch (...) {
        cursor.UnlockTable(ltX, false);
        IndexDefs.Updated = false;
        throw;
    }
    cursor.UnlockTable(ltX, false);
    IndexDefs.Updated = false;
}

void TVDBTable::DeleteIndex(const std::string& name) {
    HeldDBFlag flag([this](int f, bool on) { SetDBFlag(f, on); }, kIndexFlag);
    std::unique_ptr<TVDBLocalCursor> own;
    TVDBLocalCursor& cursor = IndexMaintenanceCursor(own);
    RefuseInTransaction("DeleteIndex", 20177);
    IndexDefs.Updated = false;
    cursor.DeleteIndex(name);
}

void TVDBTable::DeleteAllIndexes() {
    HeldDBFlag flag([this](int f, bool on) { SetDBFlag(f, on); }, kIndexFlag);
    std::unique_ptr<TVDBLocalCursor> own;
    TVDBLocalCursor& cursor = IndexMaintenanceCursor(own);
    RefuseInTransaction("DeleteAllIndexes", 20178);
    IndexDefs.Updated = false;
    cursor.DeleteAllIndexes();
}

void TVDBTable::ValidateAndRepairMostUpdatedAndRecordPageIndex() {
    HeldDBFlag flag([this](int f, bool on) { SetDBFlag(f, on); }, kRepairFlag);
    RepairOnOpen = true;
    try {
        GetHandle();
    } catch (...) {
        RepairOnOpen = false;
        throw;
    }
    RepairOnOpen = false;
}

}  // namespace vyn
