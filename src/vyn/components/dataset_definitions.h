// The dataset's own field and index definition lists: what a table component says about its
// columns and indexes in the data-access layer's terms (type, size, required; fields, options).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vyn/engine/definitions/adv_defs.h"
#include "vyn/engine/values/field_types.h"

namespace vyn {

struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftUnknown;
    int32_t Size = 0;
    bool Required = false;
};

class TFieldDefs {
public:
    TFieldDef& Add(const std::string& name, TFieldType dataType, int32_t size = 0, bool required = false);
    int32_t Count() const { return static_cast<int32_t>(m_defs.size()); }
    TFieldDef& operator[](int32_t index) { return m_defs.at(static_cast<size_t>(index)); }
    const TFieldDef& operator[](int32_t index) const { return m_defs.at(static_cast<size_t>(index)); }
    // Without regard to case, as names are compared throughout the engine.
    const TFieldDef* Find(const std::string& name) const;
    void Clear() { m_defs.clear(); }

    // False until the list has been read from the table (and again after a change of table).
    bool Updated = false;

private:
    std::vector<TFieldDef> m_defs;
};

struct TIndexDef {
    std::string Name;
    std::string Fields;  // field names separated by ";"
    std::string DescFields;
    std::string CaseInsFields;
    TIndexOptions Options = 0;
};

class TIndexDefs {
public:
    TIndexDef& Add(const TIndexDef& def);
    int32_t Count() const { return static_cast<int32_t>(m_defs.size()); }
    const TIndexDef& operator[](int32_t index) const { return m_defs.at(static_cast<size_t>(index)); }
    void Clear() { m_defs.clear(); }
    // The index serving a list of fields: first one whose field list is the text, then one whose
    // list starts with it and goes on with ";"; letter case ignored, descending and expression
    // indexes passed over. None when no index qualifies.
    const TIndexDef* FindIndexForFields(const std::string& fields) const;

    bool Updated = false;

private:
    std::vector<TIndexDef> m_defs;
};

// Names compared as the engine compares them: both sides upper-cased by the locale's rules.
bool SameName(const std::string& a, const std::string& b);

}  // namespace vyn
