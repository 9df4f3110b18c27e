// The component layer's field and index definitions: what a dataset tells its users about a
// table's columns and indexes, richer than the dataset's own and simpler than the stored ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vyn/engine/compressors.h"
#include "vyn/engine/values/field_types.h"
#include "vyn/engine/values/variant.h"

namespace vyn {

enum TIndexOption : uint8_t {
    ixPrimary = 1 << 0,
    ixUnique = 1 << 1,
    ixDescending = 1 << 2,
    ixCaseInsensitive = 1 << 3,
    ixExpression = 1 << 4,
    ixNonMaintained = 1 << 5,
};
using TIndexOptions = uint8_t;

class TVDBAdvFieldDef {
public:
    TVDBAdvFieldDef() = default;
    TVDBAdvFieldDef(const TVDBAdvFieldDef&) = delete;
    TVDBAdvFieldDef& operator=(const TVDBAdvFieldDef&) = delete;
    void Assign(const TVDBAdvFieldDef& source);

    std::string Name;
    int32_t ObjectId = -1;
    TVDBAdvancedFieldType DataType = aftUnknown;
    bool Required = false;
    int32_t Size = 0;
    TVDBVariant DefaultValue;
    TVDBVariant MinValue;
    TVDBVariant MaxValue;
    int64_t AutoincIncrement = 1;
    int64_t AutoincInitialValue = 0;
    int64_t AutoincMinValue = 0;
    int64_t AutoincMaxValue = INT64_MAX;
    bool AutoincCycled = false;
    TVDBCompressionAlgorithm BLOBCompressionAlgorithm = acaNone;
    uint8_t BLOBCompressionMode = 0;
    int32_t BLOBBlockSize = 102400;
};

class TVDBAdvFieldDefs {
public:
    int32_t GetCount() const { return static_cast<int32_t>(m_defs.size()); }
    TVDBAdvFieldDef& GetDef(int32_t index) const { return *m_defs.at(static_cast<size_t>(index)); }
    void SetDef(int32_t index, std::unique_ptr<TVDBAdvFieldDef> def);
    TVDBAdvFieldDef& AddFieldDef();
    TVDBAdvFieldDef& Add(const std::string& name, TVDBAdvancedFieldType dataType, int32_t size, bool required,
                         TVDBCompressionAlgorithm algorithm = acaNone, uint8_t mode = 0);
    // Raises 30349 when no field has the name.
    void DeleteFieldDef(const std::string& name);
    TVDBAdvFieldDef* Find(const std::string& name) const;
    void Clear() { m_defs.clear(); }
    void Assign(const TVDBAdvFieldDefs& source);

private:
    std::vector<std::unique_ptr<TVDBAdvFieldDef>> m_defs;
};

struct TVDBAdvIndexDef {
    void Assign(const TVDBAdvIndexDef& source) { *this = source; }

    std::string Name;
    std::string Fields;         // field names separated by ";"
    std::string DescFields;     // those sorted descending
    std::string CaseInsFields;  // those compared without letter case
    TIndexOptions Options = 0;
    std::string MaxIndexedSizes;  // per column; an empty or missing entry means 20
    bool Temporary = false;
};

// The dataset whose index definitions a list refreshes.
class TVDBIndexDefsOwner {
public:
    virtual ~TVDBIndexDefsOwner() = default;
    virtual void UpdateIndexDefs() = 0;
};

class TVDBAdvIndexDefs {
public:
    explicit TVDBAdvIndexDefs(TVDBIndexDefsOwner* dataset = nullptr) : m_dataset(dataset) {}

    int32_t GetCount() const { return static_cast<int32_t>(m_defs.size()); }
    TVDBAdvIndexDef& GetDef(int32_t index) const { return *m_defs.at(static_cast<size_t>(index)); }
    TVDBAdvIndexDef& AddIndexDef();
    TVDBAdvIndexDef& Add(const std::string& name, const std::string& fields, TIndexOptions options,
                         bool temporary = false, const std::string& descFields = "",
                         const std::string& caseInsFields = "", const std::string& maxIndexedSizes = "");
    // Raises 20190 when no index has the name.
    void DeleteIndexDef(const std::string& name);
    TVDBAdvIndexDef* Find(const std::string& name) const;
    void Clear() { m_defs.clear(); }
    // With skipTemporary, indexes marked temporary or named with "TEMPORARY" (in any case) stay out.
    void Assign(const TVDBAdvIndexDefs& source, bool skipTemporary);
    void Update();

private:
    TVDBIndexDefsOwner* m_dataset;
    std::vector<std::unique_ptr<TVDBAdvIndexDef>> m_defs;
};

}  // namespace vyn
