#include "vyn/components/data_source.h"

#include <algorithm>

namespace vyn {

TDataSource::~TDataSource() {
    BeginDestroy();
    SetDataSet(nullptr);
    for (TDataLink* link : std::vector<TDataLink*>(links_)) link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet_) {
        dataSet_->RemoveDataSource(this);
        dataSet_->RemoveFreeNotification(this);
    }
    dataSet_ = dataSet;
    if (dataSet_) {
        dataSet_->AddDataSource(this);
        dataSet_->FreeNotification(this);
    }
    ActiveChanged();
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
    if (operation != TOperation::opRemove || component != dataSet_) return;
    dataSet_ = nullptr;
    ActiveChanged();
}

void TDataSource::RecordChanged() {
    for (TDataLink* link : std::vector<TDataLink*>(links_)) link->RecordChanged();
}

void TDataSource::ActiveChanged() {
    if (IsDestroying()) return;
    for (TDataLink* link : std::vector<TDataLink*>(links_)) link->ActiveChanged();
}

void TDataSource::RemoveLink(TDataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

TDataLink::~TDataLink() {
    if (dataSource_) dataSource_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == dataSource_) return;
    if (dataSource_) dataSource_->RemoveLink(this);
    dataSource_ = source;
    if (dataSource_) dataSource_->AddLink(this);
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
