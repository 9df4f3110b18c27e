// A table's index definitions: the columns of each index with their order, case and indexed
// size, the root page of its tree, and the rule that finds an index serving a list of columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vyn/engine/definitions/meta_object_defs.h"

namespace vyn {

class TVDBFieldDefs;

enum TVDBIndexType : uint8_t { itBTree = 0, itAnotherOne = 1 };

constexpr int32_t DefaultMaxIndexedSize = 20;

// Flags keep the byte they were read with (any non-zero byte is true), so a definition saves
// as it was loaded; definitions made from words write 0xFF for true.
constexpr uint8_t kTrueByte = 0xFF;

struct TVDBIndexColumn {
    std::string FieldName;
    uint8_t Descending = 0;
    uint8_t CaseInsensitive = 0;
    int32_t MaxIndexedSize = DefaultMaxIndexedSize;
};

class TVDBIndexDef : public TVDBMetaObjectDef {
public:
    void Assign(const TVDBMetaObjectDef& source) override;
    void LoadFromStream(TVDBStream& stream) override;
    void SaveToStream(TVDBStream& stream) const override;

    int32_t GetColumnCount() const { return static_cast<int32_t>(Columns.size()); }
    void SetColumnCount(int32_t count) { Columns.resize(static_cast<size_t>(count)); }
    TVDBIndexColumn& GetIndexColumn(int32_t i) { return Columns.at(static_cast<size_t>(i)); }
    const TVDBIndexColumn& GetIndexColumn(int32_t i) const { return Columns.at(static_cast<size_t>(i)); }
    // Column i: the i-th name, descending for "DESC", case-insensitive for "NO_CASE". Raises
    // 10278 or 10279 when the lists differ in length.
    void AssignByNames(const std::vector<std::string>& names, const std::vector<std::string>& orders,
                       const std::vector<std::string>& cases);

    TVDBIndexType IndexType = itBTree;
    std::vector<TVDBIndexColumn> Columns;
    uint8_t Unique = 0;
    uint8_t Primary = 0;
    int32_t RootPageNo = -1;
    bool Temporary = false;
    int32_t OwnerSessionId = -1;
    int32_t ChangeStamp = 0;
    uint8_t Reserved = 0;
};

class TVDBIndexDefs : public TVDBMetaObjectDefs {
public:
    TVDBIndexDef& GetIndexDef(int32_t index) const {
        return static_cast<TVDBIndexDef&>(TVDBMetaObjectDefs::GetDef(index));
    }
    TVDBIndexDef& AddCreated() { return static_cast<TVDBIndexDef&>(InternalAddCreated()); }
    TVDBMetaObjectDef& InternalAddCreated() override;
    TVDBIndexDef* GetIndexDefByName(const std::string& name) const {
        return static_cast<TVDBIndexDef*>(GetDefByName(name));
    }

    // The object id of the first index whose leading columns serve the request, else -1. A
    // missing list raises 10389, 10390 or 10391; lists of other lengths 10276 or 10277.
    int32_t FindIndex(const std::vector<std::string>* names, const std::vector<std::string>* orders,
                      const std::vector<std::string>* cases, int32_t sessionId, const TVDBFieldDefs& fieldDefs) const;
    bool IsIndexExists(const std::vector<std::string>* names, const std::vector<std::string>* orders,
                       const std::vector<std::string>* cases, int32_t sessionId, const TVDBFieldDefs& fieldDefs) const {
        return FindIndex(names, orders, cases, sessionId, fieldDefs) != -1;
    }

    // Temporary indexes are neither counted nor saved.
    void LoadFromStream(TVDBStream& stream) override;
    void SaveToStream(TVDBStream& stream) const override;

protected:
    const char* ClassName() const override { return "TVDBIndexDefs"; }
};

}  // namespace vyn
