#include "vyn/components/dataset.h"

namespace vyn {

void TDataSet::SetActive(bool value) {
    if (value == Active()) return;
    if (value) {
        m_state = dsOpening;
        try {
            OpenCursor(false);
            m_activeBuffer = AllocRecordBuffer();
        } catch (...) {
            // The close gives back what the failed open had taken (its database reference).
            m_state = dsInactive;
            try {
                FreeBuffers();
                CloseCursor();
            } catch (...) {
            }
            throw;
        }
        m_state = dsBrowse;
        First();
        NotifyActiveChanged();
        return;
    }
    FreeBuffers();
    m_state = dsInactive;
    m_eof = m_bof = true;
    CloseCursor();
    NotifyActiveChanged();
}

void TDataSet::FreeBuffers() {
    m_hasRecord = false;
    m_calcBuffer = nullptr;
    if (m_activeBuffer) FreeRecordBuffer(m_activeBuffer);
}

void TDataSet::OpenCursor(bool) { InternalOpen(); }

void TDataSet::CloseCursor() { InternalClose(); }

TField& TDataSet::AddField(const std::string& name, TFieldType dataType, int32_t size, TFieldKind kind) {
    CheckInactive();
    m_fields.push_back(std::make_unique<TField>(*this, name, dataType, size, kind));
    return *m_fields.back();
}

TField* TDataSet::FindField(const std::string& name) const {
    for (const auto& field : m_fields)
        if (SameName(field->FieldName(), name)) return field.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) const {
    TField* field = FindField(name);
    if (!field) DatabaseError("Field '" + name + "' not found", this);
    return *field;
}

void TDataSet::CreateFields() {
    if (!m_fields.empty()) return;
    for (int32_t i = 0; i < FieldDefs.Count(); ++i) {
        const TFieldDef& def = FieldDefs[i];
        TField& field =
            *m_fields.emplace_back(std::make_unique<TField>(*this, def.Name, def.DataType, def.Size, fkData));
        field.Required = def.Required;
    }
    m_defaultFields = true;
}

void TDataSet::BindFields(bool binding) {
    m_calcFieldsSize = 0;
    for (const auto& field : m_fields) {
        field->FieldNo = 0;
        if (!binding) continue;
        if (field->IsCalculated()) {
            field->Offset = m_calcFieldsSize;
            m_calcFieldsSize += field->DataSize() + 1;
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
    if (!m_defaultFields) return;
    m_fields.clear();
    m_defaultFields = false;
}

void TDataSet::First() {
    CheckBrowseMode();
    InternalFirst();
    m_bof = true;
    m_hasRecord = GetRecord(m_activeBuffer, gmNext) == grOK;
    m_eof = !m_hasRecord;
    if (m_hasRecord) CalculateFields(m_activeBuffer);
    NotifyRecordChanged();
}

void TDataSet::Next() {
    if (!Active()) return;
    CheckBrowseMode();
    if (m_eof) return;
    if (GetRecord(m_activeBuffer, gmNext) != grOK) {
        m_eof = true;
        return;
    }
    m_bof = false;
    CalculateFields(m_activeBuffer);
    NotifyRecordChanged();
}

void TDataSet::Resync() {
    if (m_hasRecord && GetRecord(m_activeBuffer, gmCurrent) == grOK) {
        CalculateFields(m_activeBuffer);
        NotifyRecordChanged();
        return;
    }
    First();
}

void TDataSet::CalculateFields(uint8_t* buffer) {
    if (m_calcFieldsSize <= 0) return;
    ClearCalcFields(buffer);
    if (!OnCalcFields) return;
    const TDataSetState saved = m_state;
    m_calcBuffer = buffer;
    m_state = dsCalcFields;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_state = saved;
        throw;
    }
    m_state = saved;
}

void TDataSet::DataEvent(TDataEvent event, intptr_t) {
    if (event == deFieldChange) m_modified = true;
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
