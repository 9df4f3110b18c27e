#include "vyn/components/dataset.h"

namespace vyn {

void TDataSet::SetActive(bool value) {
    if (value == Active()) return;
    if (value) {
        state_ = dsOpening;
        try {
            OpenCursor(false);
            activeBuffer_ = AllocRecordBuffer();
        } catch (...) {
            // The close gives back what the failed open had taken (its database reference).
            state_ = dsInactive;
            try {
                FreeBuffers();
                CloseCursor();
            } catch (...) {
            }
            throw;
        }
        state_ = dsBrowse;
        First();
        NotifyActiveChanged();
        return;
    }
    FreeBuffers();
    state_ = dsInactive;
    eof_ = bof_ = true;
    CloseCursor();
    NotifyActiveChanged();
}

void TDataSet::FreeBuffers() {
    hasRecord_ = false;
    calcBuffer_ = nullptr;
    if (activeBuffer_) FreeRecordBuffer(activeBuffer_);
}

void TDataSet::OpenCursor(bool) { InternalOpen(); }

void TDataSet::CloseCursor() { InternalClose(); }

TField& TDataSet::AddField(const std::string& name, TFieldType dataType, int32_t size, TFieldKind kind) {
    CheckInactive();
    fields_.push_back(std::make_unique<TField>(*this, name, dataType, size, kind));
    return *fields_.back();
}

TField* TDataSet::FindField(const std::string& name) const {
    for (const auto& field : fields_)
        if (SameName(field->FieldName(), name)) return field.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) const {
    TField* field = FindField(name);
    if (!field) DatabaseError("Field '" + name + "' not found", this);
    return *field;
}

void TDataSet::CreateFields() {
    if (!fields_.empty()) return;
    for (int32_t i = 0; i < FieldDefs.Count(); ++i) {
        const TFieldDef& def = FieldDefs[i];
        TField& field =
            *fields_.emplace_back(std::make_unique<TField>(*this, def.Name, def.DataType, def.Size, fkData));
        field.Required = def.Required;
    }
    defaultFields_ = true;
}

void TDataSet::BindFields(bool binding) {
    calcFieldsSize_ = 0;
    for (const auto& field : fields_) {
        field->FieldNo = 0;
        if (!binding) continue;
        if (field->IsCalculated()) {
            field->Offset = calcFieldsSize_;
            calcFieldsSize_ += field->DataSize() + 1;
            continue;
        }
        int32_t number = 0;
        for (int32_t i = 0; i < FieldDefs.Count() && number == 0; ++i)
            if (SameName(FieldDefs[i].Name, field->FieldName())) number = i + 1;
        if (number == 0) DatabaseError("Field '" + field->DisplayName() + "' not found", this);
        const TFieldDef& def = FieldDefs[number - 1];
        if (def.DataType != field->DataType())
            DatabaseError("Type mismatch for field '" + field->DisplayName() +
                              "', expecting: " + FtToStr(field->DataType()) + " actual: " + FtToStr(def.DataType),
                          this);
        field->FieldNo = number;
    }
}

void TDataSet::DestroyDefaultFields() {
    if (!defaultFields_) return;
    fields_.clear();
    defaultFields_ = false;
}

void TDataSet::First() {
    CheckBrowseMode();
    InternalFirst();
    bof_ = true;
    hasRecord_ = GetRecord(activeBuffer_, gmNext) == grOK;
    eof_ = !hasRecord_;
    if (hasRecord_) CalculateFields(activeBuffer_);
    NotifyRecordChanged();
}

void TDataSet::Next() {
    if (!Active()) return;
    CheckBrowseMode();
    if (eof_) return;
    if (GetRecord(activeBuffer_, gmNext) != grOK) {
        eof_ = true;
        return;
    }
    bof_ = false;
    CalculateFields(activeBuffer_);
    NotifyRecordChanged();
}

void TDataSet::Resync() {
    if (hasRecord_ && GetRecord(activeBuffer_, gmCurrent) == grOK) {
        CalculateFields(activeBuffer_);
        NotifyRecordChanged();
        return;
    }
    First();
}

void TDataSet::CalculateFields(uint8_t* buffer) {
    if (calcFieldsSize_ <= 0) return;
    ClearCalcFields(buffer);
    if (!OnCalcFields) return;
    const TDataSetState saved = state_;
    calcBuffer_ = buffer;
    state_ = dsCalcFields;
    try {
        OnCalcFields(*this);
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
}

void TDataSet::DataEvent(TDataEvent event, intptr_t) {
    if (event == deFieldChange) modified_ = true;
}

void TDataSet::UpdateFieldDefs() {
    if (FieldDefs.Updated) return;
    InitFieldDefs();
    FieldDefs.Updated = true;
}

void TDataSet::CheckInactive() const {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
}

}  // namespace vyn
