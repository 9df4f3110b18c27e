#include "vyn/engine/tables/index_manager.h"

#include <algorithm>

#include "vyn/engine/containers.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/records/disk_record_manager.h"
#include "vyn/engine/records/field_manager.h"

namespace vyn {

TVDBBaseIndexManager::TVDBBaseIndexManager(TVDBPageManager& pages, const TVDBBaseFieldManager& fields)
    : m_pages(pages), m_fields(fields) {}

TVDBBaseIndexManager::~TVDBBaseIndexManager() = default;

void TVDBBaseIndexManager::CreateIndexDefs(const TVDBIndexDefs& defs) {
    m_open.clear();
    m_indexDefs.Clear();
    m_indexDefs.Assign(defs);
}

TVDBPageManager& TVDBBaseIndexManager::GetPageManager(const TVDBIndexDef& def) const {
    return def.Temporary && m_temporaryPages ? *m_temporaryPages : m_pages;
}

TVDBIndexDef& TVDBBaseIndexManager::DefById(int32_t objectId) const {
    auto* def = static_cast<TVDBIndexDef*>(m_indexDefs.GetDefByObjectId(objectId));
    if (!def) throw EVDBException(20018, "Index not found");
    return *def;
}

TVDBBTreeRecordIndex* TVDBBaseIndexManager::FindOpenIndex(int32_t objectId) const {
    for (const auto& index : m_open)
        if (index->ObjectId() == objectId) return index.get();
    return nullptr;
}

TVDBBTreeRecordIndex& TVDBBaseIndexManager::OpenIndex(int32_t objectId) {
    if (TVDBBTreeRecordIndex* open = FindOpenIndex(objectId)) return *open;
    TVDBIndexDef& def = DefById(objectId);
    if (!m_records) throw EVDBException(20018, "Index not found");
    auto index = std::make_unique<TVDBBTreeRecordIndex>(GetPageManager(def), *m_records, m_fields);
    index->OpenIndex(def);
    m_open.push_back(std::move(index));
    return *m_open.back();
}

void TVDBBaseIndexManager::CloseIndex(int32_t objectId) {
    std::erase_if(m_open, [objectId](const auto& index) { return index->ObjectId() == objectId; });
}

int32_t TVDBBaseIndexManager::CreateIndex(int session, const TVDBIndexDef& def, int32_t objectId) {
    TVDBIndexDef& copy = m_indexDefs.AddCreated();
    copy.Assign(def);
    copy.ObjectId = objectId;
    InternalCreateIndex(session, objectId);
    return objectId;
}

void TVDBBaseIndexManager::InternalCreateIndex(int session, int32_t objectId) {
    TVDBIndexDef& def = DefById(objectId);
    CloseIndex(objectId);
    if (!m_records) throw EVDBException(20018, "Index not found");
    TVDBBTreeRecordIndex index(GetPageManager(def), *m_records, m_fields);
    try {
        index.CreateIndex(session, def, true);
    } catch (...) {
        m_indexDefs.Delete(m_indexDefs.GetDefNumberByObjectId(objectId));
        throw;
    }
}

void TVDBBaseIndexManager::CreateIndexesByIndexDefs(int session) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < m_indexDefs.GetCount(); ++i) ids.push_back(m_indexDefs.GetIndexDef(i).ObjectId);
    for (int32_t id : ids) InternalCreateIndex(session, id);
}

void TVDBBaseIndexManager::DropIndex(int session, int32_t objectId) {
    OpenIndex(objectId).DropIndex(session);
    CloseIndex(objectId);
    m_indexDefs.Delete(m_indexDefs.GetDefNumberByObjectId(objectId));
}

void TVDBBaseIndexManager::DropAllIndexes(int session) {
    while (m_indexDefs.GetCount() > 0) DropIndex(session, m_indexDefs.GetIndexDef(0).ObjectId);
}

void TVDBBaseIndexManager::EmptyIndex(int session, int32_t objectId) {
    OpenIndex(objectId).EmptyIndex(session);
    CloseIndex(objectId);
}

void TVDBBaseIndexManager::EmptyAllIndexes(int session) {
    for (int32_t i = 0; i < m_indexDefs.GetCount(); ++i) EmptyIndex(session, m_indexDefs.GetIndexDef(i).ObjectId);
}

int32_t TVDBBaseIndexManager::CreateTemporaryIndex(int session, int32_t changeCounter,
                                                   const std::vector<std::string>& names,
                                                   const std::vector<std::string>& orders,
                                                   const std::vector<std::string>& cases, int32_t objectId) {
    TVDBIndexDef def;
    std::string name;
    do {
        name = Vdbtypes::GetTemporaryName("TEMPORARY_INDEX_");
    } while (m_indexDefs.GetDefByName(name));
    def.SetName(name);
    def.Temporary = true;
    def.IndexType = itBTree;
    def.AssignByNames(names, orders, cases);
    def.OwnerSessionId = session;
    def.ChangeStamp = changeCounter;
    return CreateIndex(session, def, objectId);
}

int32_t TVDBBaseIndexManager::FindOrCreateIndex(int session, int32_t changeCounter,
                                                const std::vector<std::string>& names,
                                                const std::vector<std::string>& orders,
                                                const std::vector<std::string>& cases,
                                                const std::function<int32_t()>& newObjectId, bool& created) {
    created = false;
    const int32_t found = m_indexDefs.FindIndex(&names, &orders, &cases, session, m_fields.FieldDefs());
    if (found != -1) return found;
    created = true;
    return CreateTemporaryIndex(session, changeCounter, names, orders, cases, newObjectId());
}

bool TVDBBaseIndexManager::SynchronizeTemporaryIndexes(int session, int32_t changeCounter) {
    if (m_synchronizing) return false;
    m_synchronizing = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_synchronizing};
    bool rebuilt = false;
    for (int32_t i = 0; i < m_indexDefs.GetCount(); ++i) {
        TVDBIndexDef& def = m_indexDefs.GetIndexDef(i);
        if (!def.Temporary || def.ChangeStamp == changeCounter) continue;
        OpenIndex(def.ObjectId).RebuildTemporaryIndex(session);
        def.ChangeStamp = changeCounter;
        rebuilt = true;
    }
    return rebuilt;
}

void TVDBBaseIndexManager::ForEachIndex(const std::function<void(TVDBBTreeRecordIndex&, TVDBIndexDef&)>& action) {
    for (int32_t i = 0; i < m_indexDefs.GetCount(); ++i) {
        TVDBIndexDef& def = m_indexDefs.GetIndexDef(i);
        action(OpenIndex(def.ObjectId), def);
    }
}

void TVDBBaseIndexManager::InsertRecord(int session, const uint8_t* record, const TVDBPageItemID& id) {
    std::vector<TVDBBTreeRecordIndex*> done;
    try {
        ForEachIndex([&](TVDBBTreeRecordIndex& index, TVDBIndexDef& def) {
            index.InsertRecord(session, record, id);
            done.push_back(&index);
            ++def.ChangeStamp;
        });
    } catch (...) {
        // A record is in all of its table's indexes or in none.
        for (TVDBBTreeRecordIndex* index : done) {
            try {
                index->DeleteRecord(session, record, id);
            } catch (const EVDBException&) {
                // The caller cancels the session's page changes when its own undo fails too.
            }
        }
        throw;
    }
}

void TVDBBaseIndexManager::UpdateRecord(int session, const uint8_t* oldRecord, const uint8_t* newRecord,
                                        const TVDBPageItemID& id) {
    ForEachIndex([&](TVDBBTreeRecordIndex& index, TVDBIndexDef& def) {
        index.UpdateRecord(session, oldRecord, newRecord, id);
        ++def.ChangeStamp;
    });
}

void TVDBBaseIndexManager::DeleteRecord(int session, const uint8_t* record, const TVDBPageItemID& id) {
    ForEachIndex([&](TVDBBTreeRecordIndex& index, TVDBIndexDef& def) {
        index.DeleteRecord(session, record, id);
        ++def.ChangeStamp;
    });
}

void TVDBBaseIndexManager::GetRecordBuffer(int session, int32_t objectId, TVDBNavigationInfo& info,
                                           TVDBIndexPositionCache* cache, int32_t changeCounter) {
    TVDBBTreeRecordIndex& index = OpenIndex(objectId);
    if (info.IsBOF || info.IsEOF) return index.GetRecordBuffer(session, info, cache, changeCounter);
    TVDBNavigationInfo current;
    current.RecordId = info.RecordId;
    current.RecordBuffer = info.RecordBuffer;
    current.GetRecordMode = grmCurrent;
    m_records->GetRecordBuffer(session, current);
    if (current.GetRecordResult == grrError)
        index.GetClosestRecordBuffer(session, info, cache, changeCounter);
    else
        index.GetRecordBuffer(session, info, cache, changeCounter);
}

}  // namespace vyn
