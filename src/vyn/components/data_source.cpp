#include "vyn/components/data_source.h"

#include <algorithm>

namespace vyn {

TDataSource::~TDataSource() {
    BeginDestroy();
    SetDataSet(nullptr);
    for (TDataLink* link : std::vector<TDataLink*>(m_links)) link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == m_dataSet) return;
    if (m_dataSet) {
        m_dataSet->RemoveDataSource(this);
        m_dataSet->RemoveFreeNotification(this);
    }
    m_dataSet = dataSet;
    if (m_dataSet) {
        m_dataSet->AddDataSource(this);
        m_dataSet->FreeNotification(this);
    }
    ActiveChanged();
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
    if (operation != TOperation::opRemove || component != m_dataSet) return;
    m_dataSet = nullptr;
    ActiveChanged();
}

void TDataSource::RecordChanged() {
    for (TDataLink* link : std::vector<TDataLink*>(m_links)) link->RecordChanged();
}

void TDataSource::ActiveChanged() {
    if (IsDestroying()) return;
    for (TDataLink* link : std::vector<TDataLink*>(m_links)) link->ActiveChanged();
}

void TDataSource::RemoveLink(TDataLink* link) {
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

TDataLink::~TDataLink() {
    if (m_dataSource) m_dataSource->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == m_dataSource) return;
    if (m_dataSource) m_dataSource->RemoveLink(this);
    m_dataSource = source;
    if (m_dataSource) m_dataSource->AddLink(this);
    ActiveChanged();
}

std::vector<TField*> TMasterDataLink::Fields() const {
    std::vector<TField*> fields;
    TDataSet* master = GetDataSet();
    if (!master) return fields;
    size_t start = 0;
    while (start <= FieldNames.size()) {
        const size_t end = std::min(FieldNames.find(';', start), FieldNames.size());
        if (end > start) fields.push_back(&master->FieldByName(FieldNames.substr(start, end - start)));
        start = end + 1;
    }
    return fields;
}

bool TMasterDataLink::HasFields() const { return FieldNames.find_first_not_of("; ") != std::string::npos; }

void TMasterDataLink::ActiveChanged() {
    if (Active() && HasFields()) {
        if (OnMasterChange) OnMasterChange();
    } else if (OnMasterDisable) {
        OnMasterDisable();
    }
}

void TMasterDataLink::RecordChanged() {
    if (Active() && HasFields() && OnMasterChange) OnMasterChange();
}

}  // namespace vyn
