// A detail table: its range follows the current record of a master dataset.
#include <cstring>

#include "vyn/components/vdb_table.h"
#include "vyn/engine/exceptions.h"

namespace vyn {

bool TVDBTable::IsLinkedTo(const TDataSet* dataSet) const {
    for (const TDataSet* master = GetDataSource() ? GetDataSource()->GetDataSet() : nullptr; master;) {
        if (master == dataSet) return true;
        const auto* table = dynamic_cast<const TVDBTable*>(master);
        master = table && table->GetDataSource() ? table->GetDataSource()->GetDataSet() : nullptr;
    }
    return false;
}

void TVDBTable::SetDataSource(TDataSource* source) {
    const auto* table = source ? dynamic_cast<const TVDBTable*>(source->GetDataSet()) : nullptr;
    if (source && (source->GetDataSet() == this || (table && table->IsLinkedTo(this))))
        DatabaseError("Circular datalinks are not allowed", this);
    m_masterLink.OnMasterChange = [this] { MasterChanged(); };
    m_masterLink.OnMasterDisable = [this] { MasterDisabled(); };
    m_masterLink.SetDataSource(source);
}

void TVDBTable::SetMasterFields(const std::string& names) {
    m_masterLink.FieldNames = names;
    if (Active() && m_masterLink.Active() && m_masterLink.HasFields()) MasterChanged();
}

void TVDBTable::CopyMasterValues(const std::vector<TField*>& masterFields) {
    auto* master = masterFields.empty() ? nullptr : dynamic_cast<TVDBDataSet*>(&masterFields.front()->DataSet());
    // The master's value goes over as an engine value, so that a field of another width or type
    // takes it converted.
    for (size_t i = 0; i < masterFields.size(); ++i) {
        TField& indexField = GetIndexField(static_cast<int32_t>(i));
        TVDBVariant value;
        if (master && !master->IsEmpty() && masterFields[i]->IsDataField())
            master->GetFieldValue(value, masterFields[i]->FieldNo - 1, false);
        SetFieldValue(value, indexField.FieldNo - 1, false);
    }
}

void TVDBTable::SetLinkRanges(const std::vector<TField*>& masterFields) {
    if (!Handle) throw EVDBException(10299, "Nil pointer occured");
    KeyEntryScope keyEntry(*this);
    InitKeyBuffer(KeyBuffers[kiRangeStart]);
    KeyBuffer = KeyBuffers[kiRangeStart].data();
    uint8_t* state = KeyBuffer + Handle->RecordDataSize;
    state[0] = 1;
    CopyMasterValues(masterFields);
    const int32_t count = static_cast<int32_t>(masterFields.size());
    std::memcpy(state + 2, &count, 4);
    KeyBuffers[kiRangeEnd] = KeyBuffers[kiRangeStart];
}

void TVDBTable::CheckMasterRange() {
    if (!m_masterLink.Active() || !m_masterLink.HasFields()) return;
    UpdateRange();
    SetCursorRange();
}

void TVDBTable::MasterChanged() {
    if (!Active()) return;
    CheckBrowseMode();
    UpdateRange();
    ApplyRange();
}

void TVDBTable::MasterDisabled() {
    if (Active()) CancelRange();
}

void TVDBTable::InternalInsert() {
    TVDBDataSet::InternalInsert();
    if (m_masterLink.Active() && m_masterLink.HasFields()) CopyMasterValues(m_masterLink.Fields());
}

}  // namespace vyn
