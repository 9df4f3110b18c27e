// The dataset's edits through the engine cursor: the cursor edits its own copy of the record, so
// each operation hands it the active record buffer and takes back what the cursor made of it
// (filled autoincrements, a new record's id); the cursor's result code becomes the error.
#include <cstring>

#include "vyn/components/engine_errors.h"
#include "vyn/components/vdb_dataset.h"
#include "vyn/engine/exceptions.h"

namespace vyn {

namespace {

[[noreturn]] void NilPointer(int32_t code) { throw EVDBException(code, "Nil pointer occured"); }

void CheckResult(const TVDBLocalCursor& cursor) { Vdbmain::Check(cursor.ResultCode, cursor.ResultMessage); }

}  // namespace

void TVDBDataSet::RecordToCursor(const uint8_t* buffer) {
    const int32_t size = GetRecordSize();
    Handle->CurrentRecord.assign(buffer, buffer + size);
    if (buffer[size + kRecordIdSize] == bfInserted) return;
    std::memcpy(&Handle->RecordId.PageNo, buffer + size, 4);
    std::memcpy(&Handle->RecordId.ItemNo, buffer + size + 4, 2);
    Handle->IsBOF = Handle->IsEOF = false;
}

void TVDBDataSet::RecordFromCursor(uint8_t* buffer) const {
    const int32_t size = GetRecordSize();
    std::memcpy(buffer, Handle->CurrentRecord.data(), static_cast<size_t>(size));
}

void TVDBDataSet::InternalInsert() {
    if (!Handle) NilPointer(10065);
    if (ReadOnly) return;
    // An insert touches the table only when it is posted.
    Handle->ResultCode = 0;
    CheckResult(*Handle);
}

void TVDBDataSet::InternalEdit() {
    if (ReadOnly) return;
    if (!Handle) NilPointer(10065);
    uint8_t* record = GetActiveRecordBuffer();
    if (!record) NilPointer(10067);
    OldBuffer.assign(record, record + GetRecordSize() + kBookmarkSize);
    RecordToCursor(record);
    Handle->InternalEdit();
    if (Handle->ResultCode != 0) OldBuffer.clear();
    CheckResult(*Handle);
}

void TVDBDataSet::InternalPost() {
    if (!Active()) throw EVDBException(10029, "Dataset is not opened");
    if (State() != dsInsert && State() != dsEdit) throw EVDBException(10030, "Dataset is not in insert or edit mode");
    if (ReadOnly) throw EVDBException(10032, "Dataset is in read only mode");
    if (!Handle) NilPointer(10048);
    for (int32_t i = 0; i < FieldCount(); ++i) {
        const TField& field = Fields(i);
        if (field.Required && field.IsDataField() && field.IsNull())
            DatabaseError("Field '" + field.DisplayName() + "' must have a value", this);
    }
    const bool inserting = State() == dsInsert;
    uint8_t* record = GetActiveRecordBuffer();
    RecordToCursor(record);
    if (!inserting) Handle->OldRecordBuffer.assign(OldBuffer.begin(), OldBuffer.begin() + GetRecordSize());
    Handle->InternalPost(inserting);
    RecordFromCursor(record);
    if (Handle->ResultCode == 0) {
        if (!inserting) OldBuffer.clear();
        // The cursor stands on the stored record, so that the dataset shows it next.
        Handle->IsBOF = Handle->IsEOF = false;
    }
    CheckResult(*Handle);
}

void TVDBDataSet::InternalCancel() {
    OldBuffer.clear();
    if (!Handle) NilPointer(10066);
    if (uint8_t* record = GetActiveRecordBuffer()) {
        RecordToCursor(record);
        Handle->InternalCancel(State() == dsInsert);
        RecordFromCursor(record);
    } else {
        Handle->InternalCancel(State() == dsInsert);
    }
    CheckResult(*Handle);
}

void TVDBDataSet::InternalDelete() {
    if (!Active()) throw EVDBException(10068, "Dataset is not opened");
    if (ReadOnly) throw EVDBException(10069, "Dataset is in read only mode");
    if (!Handle) NilPointer(10070);
    uint8_t* record = GetActiveRecordBuffer();
    if (!record) NilPointer(10071);
    RecordToCursor(record);
    Handle->InternalDelete();
    CheckResult(*Handle);
}

void TVDBDataSet::InternalAddRecord(uint8_t* buffer, bool) {
    if (!Active()) throw EVDBException(10075, "Dataset is not opened");
    if (State() != dsInsert) throw EVDBException(10076, "Dataset is not in insert or edit mode");
    if (ReadOnly) throw EVDBException(10077, "Dataset is in read only mode");
    if (!Handle) NilPointer(10078);
    RecordToCursor(buffer);
    Handle->InternalPost(true);
    RecordFromCursor(buffer);
    if (Handle->ResultCode == -1) DatabaseError("Error adding record");
    // The other refusals (a lock, a constraint) tell their own reason.
    CheckResult(*Handle);
    Handle->IsBOF = Handle->IsEOF = false;
}

void TVDBDataSet::AddRecord(const std::vector<TVariantValue>& values, bool append) {
    if (append)
        Append();
    else
        Insert();
    try {
        uint8_t* record = GetActiveRecordBuffer();
        for (size_t i = 0; i < values.size() && static_cast<int32_t>(i) < FieldCount(); ++i) {
            const TField& field = Fields(static_cast<int32_t>(i));
            if (!field.IsDataField()) continue;
            TVDBVariant value;
            value.SetDataAsVariant(values[i]);
            SetFieldValue(value, field.FieldNo - 1, false);
        }
        InternalAddRecord(record, append);
    } catch (...) {
        Cancel();
        throw;
    }
    // The record is stored: ending the insert shows it without posting it again.
    SetState(dsBrowse);
    SetModified(false);
    Resync();
}

}  // namespace vyn
