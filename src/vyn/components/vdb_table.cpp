#include "vyn/components/vdb_table.h"

#include <functional>

#include "vyn/components/definition_conversions.h"
#include "vyn/engine/tables/constraint_manager.h"
#include "vyn/engine/tables/disk_table_data.h"
#include "vyn/engine/tables/local_session.h"

namespace vyn {

namespace {

std::string Trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// Sets a database flag for a scope: the first flag opens the database, the last one closes it.
class DBFlagScope {
public:
    DBFlagScope(std::function<void(int, bool)> set, int flag) : m_set(std::move(set)), m_flag(flag) {
        m_set(m_flag, true);
    }
    ~DBFlagScope() {
        try {
            m_set(m_flag, false);
        } catch (const std::exception&) {
            // This may run while the look's own failure is on its way out, which must not be lost.
        }
    }

private:
    std::function<void(int, bool)> m_set;
    int m_flag;
};

}  // namespace

TVDBTable::TVDBTable(TComponent* owner) : TVDBDataSet(owner) {}

TVDBTable::~TVDBTable() {
    BeginDestroy();
    try {
        Close();
    } catch (const std::exception&) {
        // See the dataset's destructor.
    }
}

void TVDBTable::SetTableName(const std::string& name) {
    if (name == m_tableName) return;
    CheckInactive();
    m_tableName = name;
    DataEvent(dePropertyChange, 0);
}

void TVDBTable::SetTemporary(bool value) {
    CheckInactive();
    m_temporary = value;
    if (value) SetDatabaseName("TEMP");
}

void TVDBTable::SetIndex(const std::string& text, bool isFieldNames) {
    if (Active()) CheckBrowseMode();
    if (text == m_indexText && isFieldNames == m_indexIsFieldNames) return;
    if (Active()) SwitchToIndex(GetIndexParams(text, isFieldNames));
    m_indexText = text;
    m_indexIsFieldNames = isFieldNames;
    if (Active()) CheckMasterRange();
    if (Active()) Resync();
}

std::string TVDBTable::GetIndexParams(const std::string& text, bool isFieldNames) {
    if (text.empty()) return {};
    IndexDefs.Updated = false;
    UpdateIndexDefs();
    if (!isFieldNames) return text;
    const TIndexDef* index = IndexDefs.FindIndexForFields(text);
    if (!index) DatabaseError("No index for fields '" + text + "'", this);
    return index->Name;
}

void TVDBTable::CheckBlankTableName() const {
    if (Trimmed(m_tableName).empty()) DatabaseError("Missing TableName property", this);
}

TVDBLocalCursor* TVDBTable::CreateHandle() {
    CheckBlankTableName();
    IndexDefs.Updated = false;
    Handle = ExternalCursor ? ExternalCursor : AdoptHandle(GetHandle());
    UpdateIndexDefs();
    const std::string indexName = GetIndexParams(m_indexText, m_indexIsFieldNames);
    if (!indexName.empty()) Handle->SetIndexName(indexName);
    return Handle;
}

void TVDBTable::AddMissingFieldDefs() {
    for (int32_t i = 0; i < FieldCount(); ++i) {
        const TField& field = Fields(i);
        if (!field.IsDataField() || Vdbmain::FindFieldInFieldDefs(FieldDefs, field.FieldName())) continue;
        FieldDefs.Add(field.FieldName(), field.DataType(), field.Size(), field.Required);
    }
}

std::unique_ptr<TVDBLocalCursor> TVDBTable::GetHandle() {
    TVDBLocalSession* session = Database ? Database->GetHandle() : nullptr;
    if (!session || !session->DatabaseData()) DatabaseError("Cannot perform this operation on a closed database", this);
    auto cursor = std::make_unique<TVDBLocalCursor>(*session->DatabaseData());
    cursor->Session = session;
    cursor->TableName = m_tableName;
    cursor->Exclusive = Exclusive;
    cursor->InMemory = GetInMemory();
    cursor->Temporary = m_temporary;
    cursor->RepairMode = RepairOnOpen;
    AddMissingFieldDefs();
    cursor->OpenTableByFieldDefs();
    // A database the engine opened read-only (another process has the file) makes its tables so.
    ReadOnly = ReadOnly || Database->GetReadOnly() || session->ReadOnly;
    return cursor;
}

void TVDBTable::InitFieldDefs() {
    if (Active()) {
        TVDBDataSet::InitFieldDefs();
        return;
    }
    DBFlagScope scope([this](int flag, bool on) { SetDBFlag(flag, on); }, 4);
    CheckBlankTableName();
    std::unique_ptr<TVDBLocalCursor> cursor = GetHandle();
    const TVDBConstraintDefs* tableConstraints = cursor->TableData() && cursor->TableData()->ConstraintManager()
                                                     ? &cursor->TableData()->ConstraintManager()->ConstraintDefs()
                                                     : nullptr;
    const TVDBConstraintDefs none;
    const TVDBConstraintDefs& constraints = tableConstraints ? *tableConstraints : none;
    VDBFieldDefs.Clear();
    VDBFieldDefs.Assign(cursor->CursorFieldDefs);
    Vdbmain::ConvertVDBFieldDefsToFieldDefs(cursor->CursorFieldDefs, constraints, FieldDefs);
    Vdbmain::ConvertVDBFieldDefsToAdvFieldDefs(cursor->CursorFieldDefs, cursor->TableFieldDefs, constraints,
                                               AdvFieldDefs);
    RestructureFieldDefs.Clear();
    for (int32_t i = 0; i < AdvFieldDefs.GetCount(); ++i)
        RestructureFieldDefs.AddFieldDef().Assign(AdvFieldDefs.GetDef(i));
}

void TVDBTable::UpdateIndexDefs() {
    if (IndexDefs.Updated) return;
    DBFlagScope scope([this](int flag, bool on) { SetDBFlag(flag, on); }, 5);
    UpdateFieldDefs();
    std::unique_ptr<TVDBLocalCursor> temporary;
    TVDBLocalCursor* cursor = Handle;
    if (!cursor) {
        temporary = GetHandle();
        cursor = temporary.get();
    }
    Vdbmain::ConvertVDBIndexDefsToAdvIndexDefs(cursor->IndexDefs, AdvIndexDefs);
    Vdbmain::ConvertAdvIndexDefsToIndexDefs(AdvIndexDefs, IndexDefs);
    RestructureIndexDefs.Assign(AdvIndexDefs, false);
    IndexDefs.Updated = true;
}

TField& TVDBTable::GetIndexField(int32_t n) const {
    if (n < 0 || n >= IndexFieldCount) DatabaseError("Field index out of range", this);
    const int32_t number = IndexFieldMap.at(static_cast<size_t>(n));
    for (int32_t i = 0; i < FieldCount(); ++i)
        if (Fields(i).FieldNo == number) return Fields(i);
    const std::string name = number >= 1 && number <= FieldDefs.Count() ? FieldDefs[number - 1].Name : std::string();
    DatabaseError("Cannot access index field '" + name + "'", this);
}

void TVDBTable::DataEvent(TDataEvent event, intptr_t info) {
    if (event == dePropertyChange) IndexDefs.Updated = false;
    TVDBDataSet::DataEvent(event, info);
}

bool TVDBTable::GetTableExists() {
    if (GetDatabaseName().empty()) return false;
    try {
        if (Active() && Database) return Database->TableExists(m_tableName);
        DBFlagScope scope([this](int flag, bool on) { SetDBFlag(flag, on); }, 3);
        return Database && Database->TableExists(m_tableName);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace vyn
