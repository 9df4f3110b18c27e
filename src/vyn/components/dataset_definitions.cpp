#include "vyn/components/dataset_definitions.h"

#include "vyn/engine/values/collation.h"

namespace vyn {

bool SameName(const std::string& a, const std::string& b) { return UpperCaseAnsi(a) == UpperCaseAnsi(b); }

TFieldDef& TFieldDefs::Add(const std::string& name, TFieldType dataType, int32_t size, bool required) {
    m_defs.push_back(TFieldDef{name, dataType, size, required});
    return m_defs.back();
}

const TFieldDef* TFieldDefs::Find(const std::string& name) const {
    for (const TFieldDef& def : m_defs)
        if (SameName(def.Name, name)) return &def;
    return nullptr;
}

TIndexDef& TIndexDefs::Add(const TIndexDef& def) {
    m_defs.push_back(def);
    return m_defs.back();
}

const TIndexDef* TIndexDefs::FindIndexForFields(const std::string& fields) const {
    const std::string wanted = UpperCaseAnsi(fields);
    auto usable = [](const TIndexDef& def) { return !(def.Options & (ixDescending | ixExpression)); };
    for (const TIndexDef& def : m_defs)
        if (usable(def) && UpperCaseAnsi(def.Fields) == wanted) return &def;
    for (const TIndexDef& def : m_defs) {
        if (!usable(def)) continue;
        const std::string own = UpperCaseAnsi(def.Fields);
        if (own.size() > wanted.size() && own.compare(0, wanted.size(), wanted) == 0 && own[wanted.size()] == ';')
            return &def;
    }
    return nullptr;
}

}  // namespace vyn
