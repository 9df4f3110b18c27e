// The link between a dataset and what follows it: a data source names one dataset and passes its
// news (moved, opened or closed) to the data links attached to it. A master link is the link a
// detail table keeps to its master: it names master fields and calls its owner back when the
// master's current record changes or the master goes away.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vyn/components/component.h"
#include "vyn/components/dataset.h"

namespace vyn {

class TDataLink;

class TDataSource : public TComponent {
public:
    explicit TDataSource(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TDataSource() override;

    TDataSet* GetDataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* dataSet);
    // From the dataset: its current record moved or changed, or it opened or closed.
    void RecordChanged();
    void ActiveChanged();

    void AddLink(TDataLink* link) { m_links.push_back(link); }
    void RemoveLink(TDataLink* link);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TDataSet* m_dataSet = nullptr;
    std::vector<TDataLink*> m_links;
};

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* GetDataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource* source);
    TDataSet* GetDataSet() const { return m_dataSource ? m_dataSource->GetDataSet() : nullptr; }
    bool Active() const { return GetDataSet() && GetDataSet()->Active(); }

protected:
    friend class TDataSource;
    virtual void ActiveChanged() {}
    virtual void RecordChanged() {}

private:
    TDataSource* m_dataSource = nullptr;
};

class TMasterDataLink : public TDataLink {
public:
    // Master field names separated by ";".
    std::string FieldNames;
    // The master's field objects of FieldNames; raises "Field '%s' not found" for a missing one.
    std::vector<TField*> Fields() const;
    bool HasFields() const;

    std::function<void()> OnMasterChange;
    std::function<void()> OnMasterDisable;

protected:
    void ActiveChanged() override;
    void RecordChanged() override;
};

}  // namespace vyn
