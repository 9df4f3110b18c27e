#include "vyn/components/vdb_dataset.h"

#include <algorithm>
#include <cstring>

#include "vyn/components/definition_conversions.h"
#include "vyn/components/session.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/records/field_manager.h"
#include "vyn/engine/tables/constraint_manager.h"
#include "vyn/engine/tables/disk_table_data.h"
#include "vyn/engine/values/collation.h"

namespace vyn {

namespace {

[[noreturn]] void NilPointer(int32_t code) { throw EVDBException(code, "Nil pointer occured"); }

}  // namespace

TVDBDataSet::TVDBDataSet(TComponent* owner) : TDataSet(owner) {}

TVDBDataSet::~TVDBDataSet() {
    BeginDestroy();
    OldBuffer.clear();
    try {
        Close();
    } catch (const std::exception&) {
        // A dataset going away cannot report; the database releases what is left when it closes.
    }
}

// ---- properties ----

void TVDBDataSet::SetDatabaseName(const std::string& name) {
    if (name == m_databaseName) return;
    CheckInactive();
    if (Database) DatabaseError("Cannot perform this operation on an open database", this);
    m_databaseName = name;
    m_inMemory = UpperCaseAnsi(name) == "MEMORY";
    PropertyChanged();
}

void TVDBDataSet::SetSessionName(const std::string& name) {
    CheckInactive();
    m_sessionName = name;
    PropertyChanged();
}

void TVDBDataSet::SetInMemory(bool value) {
    CheckInactive();
    m_inMemory = value;
    if (value) SetDatabaseName("MEMORY");
}

TVDBLocalSession* TVDBDataSet::GetDBHandle() const { return Database ? Database->GetHandle() : nullptr; }

// ---- opening and closing ----

void TVDBDataSet::SetActive(bool value) {
    if (!value && Handle && (State() == dsEdit || State() == dsInsert)) InternalCancel();
    TDataSet::SetActive(value);
}

void TVDBDataSet::OpenCursor(bool infoQuery) {
    if (m_databaseName.empty()) DatabaseError("DatabaseName property is blank", this);
    SetDBFlag(0, true);
    if (!Handle) {
        Handle = CreateHandle();
        if (!Handle) throw EVDBException(20001, "Error creating table handle");
    }
    TDataSet::OpenCursor(infoQuery);
}

void TVDBDataSet::SetDBFlag(int flag, bool value) {
    if (value) {
        if (DBFlags.none()) {
            CheckDBSessionName();
            OpenDatabase();
        }
        DBFlags.set(static_cast<size_t>(flag));
        return;
    }
    if (!DBFlags.test(static_cast<size_t>(flag))) return;
    DBFlags.reset(static_cast<size_t>(flag));
    if (DBFlags.none() && Database) CloseDatabase(Database);
}

void TVDBDataSet::CheckDBSessionName() {
    if (m_sessionName.empty() || m_databaseName.empty()) return;
    TVDBSession* named = Sessions().FindSession(m_sessionName);
    if (!named || named->FindDatabase(m_databaseName)) return;
    if (TVDBDatabase* inDefault = Session().FindDatabase(m_databaseName)) inDefault->CheckSessionName(true);
}

void TVDBDataSet::OpenDatabase() {
    TVDBSession& session = Sessions().GetSessionByName(m_sessionName);
    TVDBDatabase* database = session.DoOpenDatabase(m_databaseName, GetOwner());
    Database = database;
    database->AddDataSet(this);
}

void TVDBDataSet::CloseDatabase(TVDBDatabase* database) {
    TVDBSession* session = database->GetSession();
    if (!session) {
        database->RemoveDataSet(this);
        Database = nullptr;
        return;
    }
    TVDBSessionLock lock(*session);
    database->RemoveDataSet(this);
    Database = nullptr;
    session->CloseDatabase(database);
}

TVDBLocalCursor* TVDBDataSet::AdoptHandle(std::unique_ptr<TVDBLocalCursor> cursor) {
    m_ownHandle = std::move(cursor);
    Handle = m_ownHandle.get();
    return Handle;
}

void TVDBDataSet::InternalOpen() {
    if (!Handle) return;
    BookmarkSize = kBookmarkSize;
    FieldDefs.Updated = false;
    UpdateFieldDefs();
    GetIndexInfo();
    OldBuffer.clear();
    for (int32_t i = 0; i < FieldDefs.Count(); ++i)
        if (FieldDefs[i].DataType == ftGuid) FieldDefs[i].Size = 38;
    CreateFields();
    BindFields(true);
    m_recordBufferSize = Handle->RecordDataSize + kBookmarkSize;
    m_allocSize = m_recordBufferSize + std::max(CalcFieldsSize(), 0);
    if (GetFiltered())
        ActivateFilters();
    else
        DeactivateFilters();
    AllocKeyBuffers();
    ResetCursorRange();
    PrepareCursor();
}

void TVDBDataSet::InternalInitFieldDefs() {
    FieldDefs.Clear();
    if (!Handle) return;
    const TVDBConstraintDefs* constraints = CursorConstraintDefs();
    const TVDBConstraintDefs none;
    if (!constraints) constraints = &none;
    VDBFieldDefs.Clear();
    VDBFieldDefs.Assign(Handle->CursorFieldDefs);
    ConstraintDefs.Clear();
    ConstraintDefs.Assign(*constraints);
    Vdbmain::ConvertVDBFieldDefsToFieldDefs(VDBFieldDefs, *constraints, FieldDefs);
    Vdbmain::ConvertVDBFieldDefsToAdvFieldDefs(VDBFieldDefs, Handle->TableFieldDefs, *constraints, AdvFieldDefs);
    RestructureFieldDefs.Clear();
    for (int32_t i = 0; i < AdvFieldDefs.GetCount(); ++i)
        RestructureFieldDefs.AddFieldDef().Assign(AdvFieldDefs.GetDef(i));
}

const TVDBConstraintDefs* TVDBDataSet::CursorConstraintDefs() const {
    if (!Handle || !Handle->TableData() || !Handle->TableData()->ConstraintManager()) return nullptr;
    return &Handle->TableData()->ConstraintManager()->ConstraintDefs();
}

void TVDBDataSet::InternalClose() {
    if (Handle) {
        OldBuffer.clear();
        FreeKeyBuffers();
    }
    BindFields(false);
    DestroyDefaultFields();
    AdvFieldDefs.Clear();
    VDBFieldDefs.Clear();
    AdvIndexDefs.Clear();
    VDBIndexDefs.Clear();
    IndexFieldCount = 0;
    IndexFieldMap.clear();
    KeySize = 0;
}

void TVDBDataSet::CloseCursor() {
    TDataSet::CloseCursor();
    if (Handle) DestroyHandle();
    SetDBFlag(0, false);
}

void TVDBDataSet::DestroyHandle() {
    // A cursor that lives on must not call back into this dataset's filter event.
    if (Handle) Handle->SetFilterCallback(nullptr);
    // A cursor from outside belongs to whoever handed it in.
    if (Handle != ExternalCursor) m_ownHandle.reset();
    Handle = nullptr;
    ExternalCursor = nullptr;
}

// ---- current index ----

void TVDBDataSet::GetIndexInfo() {
    IndexFieldCount = 0;
    IndexFieldMap.clear();
    KeySize = 0;
    if (!Handle || Handle->IndexName.empty()) return;
    const TVDBIndexDef* index = Handle->IndexDefs.GetIndexDefByName(Handle->IndexName);
    if (!index) throw EVDBException(10325, "Cannot find index %s", {Handle->IndexName});
    for (const TVDBIndexColumn& column : index->Columns) {
        const int32_t number = Handle->CursorFieldDefs.GetDefNumberByName(column.FieldName);
        IndexFieldMap.push_back(static_cast<uint16_t>(number + 1));
        if (number >= 0) KeySize += Handle->CursorFieldDefs.GetDef(number).MemoryDataSize;
    }
    IndexFieldCount = index->GetColumnCount();
}

void TVDBDataSet::SwitchToIndex(const std::string& indexName) {
    ResetCursorRange();
    if (const uint8_t* record = ActiveBuffer()) {
        std::memcpy(&Handle->RecordId.PageNo, record + GetRecordSize(), 4);
        std::memcpy(&Handle->RecordId.ItemNo, record + GetRecordSize() + 4, 2);
        Handle->IsBOF = Handle->IsEOF = false;
    }
    Handle->SetIndexName(indexName);
    IndexFieldCount = 0;
    KeySize = 0;
    GetIndexInfo();
}

bool TVDBDataSet::GetIsIndexField(const TField& field) const {
    if (field.FieldNo <= 0) return false;
    const auto end =
        IndexFieldMap.begin() + std::min<size_t>(static_cast<size_t>(IndexFieldCount), IndexFieldMap.size());
    return std::find(IndexFieldMap.begin(), end, static_cast<uint16_t>(field.FieldNo)) != end;
}

bool TVDBDataSet::IsKeyModified(TVDBKeyIndex index) const {
    const std::vector<uint8_t>& key = KeyBuffers[index];
    return !key.empty() && key[key.size() - kKeyStateSize] != 0;
}

bool TVDBDataSet::ResetCursorRange() {
    if (!Handle) NilPointer(10287);
    const bool modified = IsKeyModified(kiCurRangeStart) || IsKeyModified(kiCurRangeEnd);
    if (modified) {
        InitKeyBuffer(KeyBuffers[kiCurRangeStart]);
        InitKeyBuffer(KeyBuffers[kiCurRangeEnd]);
    }
    Handle->ResetRange();
    return modified;
}

// ---- key and record buffers ----

int32_t TVDBDataSet::KeyBufferSize() const { return Handle->RecordDataSize + kKeyStateSize; }

void TVDBDataSet::AllocKeyBuffers() {
    if (!Handle) NilPointer(10281);
    try {
        for (std::vector<uint8_t>& key : KeyBuffers) {
            key.assign(static_cast<size_t>(KeyBufferSize()), 0);
            InitKeyBuffer(key);
        }
    } catch (...) {
        FreeKeyBuffers();
        throw;
    }
}

void TVDBDataSet::FreeKeyBuffers() {
    for (std::vector<uint8_t>& key : KeyBuffers) key = {};
    KeyBuffer = nullptr;
}

void TVDBDataSet::InitKeyBuffer(std::vector<uint8_t>& buffer) {
    if (!Handle) NilPointer(10280);
    buffer.assign(static_cast<size_t>(KeyBufferSize()), 0);
    // A bare record: every field null, no defaults.
    std::fill_n(buffer.begin(), Handle->CursorFieldDefs.NullBitmapSize(), 0xFF);
}

uint8_t* TVDBDataSet::AllocRecordBuffer() {
    if (!Handle) NilPointer(10052);
    return new uint8_t[static_cast<size_t>(m_allocSize)]();
}

void TVDBDataSet::FreeRecordBuffer(uint8_t*& buffer) {
    if (!Handle) NilPointer(10053);
    delete[] buffer;
    buffer = nullptr;
}

void TVDBDataSet::InternalInitRecord(uint8_t* buffer) {
    if (!Handle) NilPointer(10054);
    std::fill_n(buffer, GetRecordSize(), 0);
    std::fill_n(buffer, Handle->CursorFieldDefs.NullBitmapSize(), 0xFF);
    if (Handle->TableData() && !Handle->Temporary && Handle->Session)
        Handle->TableData()->FieldManager()->ApplyDefaultValuesToRecordBuffer(*Handle->Session, buffer);
}

void TVDBDataSet::InitRecord(uint8_t* buffer) {
    InternalInitRecord(buffer);
    ClearCalcFields(buffer);
    const int32_t pageNo = -1;
    const uint16_t itemNo = 0xFFFF;
    std::memcpy(buffer + GetRecordSize(), &pageNo, 4);
    std::memcpy(buffer + GetRecordSize() + 4, &itemNo, 2);
    buffer[GetRecordSize() + kRecordIdSize] = bfInserted;
}

int32_t TVDBDataSet::GetRecordSize() const {
    if (!Handle) NilPointer(10055);
    return m_recordBufferSize - kBookmarkSize;
}

void TVDBDataSet::ClearCalcFields(uint8_t* buffer) {
    if (CalcFieldsSize() <= 0) return;
    if (!buffer) NilPointer(10039);
    if (!Handle) NilPointer(10040);
    std::fill_n(buffer + m_recordBufferSize, CalcFieldsSize(), 0);
}

uint8_t* TVDBDataSet::GetActiveRecordBuffer() const {
    switch (State()) {
        case dsBrowse:
        case dsEdit:
        case dsInsert:
            return ActiveBuffer();
        case dsSetKey:
            return KeyBuffer;
        case dsCalcFields:
            return CalcBuffer();
        case dsFilter:
            return FilterBuffer;
        case dsOldValue:
            return OldBuffer.empty() ? nullptr : const_cast<uint8_t*>(OldBuffer.data());
        default:
            return nullptr;
    }
}

// ---- reading ----

void TVDBDataSet::InternalFirst() {
    if (!Handle) NilPointer(10044);
    Handle->InternalFirst();
}

TGetResult TVDBDataSet::GetRecord(uint8_t* buffer, TGetMode mode) {
    if (!Handle) NilPointer(10041);
    const TVDBGetRecordResult result = Handle->GetRecordBuffer(static_cast<TVDBGetRecordMode>(mode));
    if (result != grrOK) return static_cast<TGetResult>(result);
    const int32_t size = GetRecordSize();
    std::memcpy(buffer, Handle->CurrentRecord.data(), static_cast<size_t>(size));
    std::memcpy(buffer + size, &Handle->RecordId.PageNo, 4);
    std::memcpy(buffer + size + 4, &Handle->RecordId.ItemNo, 2);
    buffer[size + kRecordIdSize] = bfCurrent;
    return grOK;
}

int64_t TVDBDataSet::RecordCount() {
    if (!Active()) return 0;
    if (!Handle) NilPointer(10056);
    return Handle->GetRecordCount();
}

}  // namespace vyn
