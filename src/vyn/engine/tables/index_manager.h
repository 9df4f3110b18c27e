// A table's indexes: their definitions (read and written with the table's metadata), the open
// index objects, creating and dropping trees, passing every record change to every index, and
// stepping through one index for a cursor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyn/engine/btree/record_index.h"
#include "vyn/engine/definitions/index_defs.h"

namespace vyn {

class TVDBBaseFieldManager;
class TVDBDiskRecordManager;
class TVDBPageManager;
class TVDBStream;

class TVDBBaseIndexManager {
public:
    TVDBBaseIndexManager(TVDBPageManager& pages, const TVDBBaseFieldManager& fields);
    ~TVDBBaseIndexManager();
    TVDBBaseIndexManager(const TVDBBaseIndexManager&) = delete;
    TVDBBaseIndexManager& operator=(const TVDBBaseIndexManager&) = delete;

    // The record manager whose records the indexes name; set before any index is opened.
    void AttachRecords(TVDBDiskRecordManager& records) { m_records = &records; }
    // Where temporary indexes keep their pages (the table's pages without one).
    void AttachTemporaryPages(TVDBPageManager* pages) { m_temporaryPages = pages; }
    TVDBPageManager& GetPageManager(const TVDBIndexDef& def) const;

    void LoadMetadata(TVDBStream& stream) { m_indexDefs.LoadFromStream(stream); }
    void SaveMetadata(TVDBStream& stream) const { m_indexDefs.SaveToStream(stream); }
    void CreateIndexDefs(const TVDBIndexDefs& defs);
    TVDBIndexDefs& IndexDefs() { return m_indexDefs; }

    TVDBBTreeRecordIndex* FindOpenIndex(int32_t objectId) const;
    // Raises 20018 when no definition has the id.
    TVDBBTreeRecordIndex& OpenIndex(int32_t objectId);
    void CloseIndex(int32_t objectId);

    // Appends a copy of the definition under the new object id and builds its tree; answers the id.
    int32_t CreateIndex(int session, const TVDBIndexDef& def, int32_t objectId);
    // Builds the tree of the definition with that id over the table's records; when building
    // fails the definition is removed and the failure passes on.
    void InternalCreateIndex(int session, int32_t objectId);
    void CreateIndexesByIndexDefs(int session);
    void DropIndex(int session, int32_t objectId);
    void DropAllIndexes(int session);
    void EmptyIndex(int session, int32_t objectId);
    void EmptyAllIndexes(int session);

    // A temporary index of the session over the columns, stamped with the change counter.
    int32_t CreateTemporaryIndex(int session, int32_t changeCounter, const std::vector<std::string>& names,
                                 const std::vector<std::string>& orders, const std::vector<std::string>& cases,
                                 int32_t objectId);
    // The id of an index serving the columns for the session; makes a temporary one (taking
    // newObjectId) when none does.
    int32_t FindOrCreateIndex(int session, int32_t changeCounter, const std::vector<std::string>& names,
                              const std::vector<std::string>& orders, const std::vector<std::string>& cases,
                              const std::function<int32_t()>& newObjectId, bool& created);
    // Rebuilds every temporary index whose stamp lags the table's change counter; answers
    // whether any was rebuilt.
    bool SynchronizeTemporaryIndexes(int session, int32_t changeCounter);

    void InsertRecord(int session, const uint8_t* record, const TVDBPageItemID& id);
    void UpdateRecord(int session, const uint8_t* oldRecord, const uint8_t* newRecord, const TVDBPageItemID& id);
    void DeleteRecord(int session, const uint8_t* record, const TVDBPageItemID& id);

    // The next, previous, first or last record of one index. The current record is fetched
    // again first; when it is gone, the nearest record past its key answers.
    void GetRecordBuffer(int session, int32_t objectId, TVDBNavigationInfo& info, TVDBIndexPositionCache* cache,
                         int32_t changeCounter);

private:
    TVDBIndexDef& DefById(int32_t objectId) const;
    void ForEachIndex(const std::function<void(TVDBBTreeRecordIndex&, TVDBIndexDef&)>& action);

    TVDBPageManager& m_pages;
    TVDBPageManager* m_temporaryPages = nullptr;
    bool m_synchronizing = false;
    const TVDBBaseFieldManager& m_fields;
    TVDBDiskRecordManager* m_records = nullptr;
    TVDBIndexDefs m_indexDefs;
    std::vector<std::unique_ptr<TVDBBTreeRecordIndex>> m_open;
};

}  // namespace vyn
