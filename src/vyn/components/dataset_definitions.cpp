#include "vyn/components/dataset_definitions.h"

#include "vyn/engine/values/collation.h"

namespace vyn {

bool SameName(const std::string& a, const std::string& b) { return UpperCaseAnsi(a) == UpperCaseAnsi(b); }

TFieldDef& TFieldDefs::Add(const std::string& name, TFieldType dataType, int32_t size, bool required) {
    defs_.push_back(TFieldDef{name, dataType, size, required});
    return defs_.back();
}

const TFieldDef* TFieldDefs::Find(const std::string& name) const {
    for (const TFieldDef& def : defs_)
        if (SameName(def.Name, name)) return &def;
    return nullptr;
}

TIndexDef& TIndexDefs::Add(const TIndexDef& def) {
    defs_.push_back(def);
    return defs_.back();
}

const TIndexDef* TIndexDefs::FindIndexForFields(const std::string& fields) const {
    const std::string wanted = UpperCaseAnsi(fields);
    auto usable = [](const TIndexDef& def) { return !(def.Options & (ixDescending | ixExpression)); };
    for (const TIndexDef& def : defs_)
        if (usable(def) && UpperCaseAnsi(def.Fields) == wanted) return &def;
    for (const TIndexDef& def : defs_) {
        if (!usable(def)) continue;
        const std::string own = UpperCaseAnsi(def.Fields);
        if (own.size() > wanted.size() && own.compare(0, wanted.size(), wanted) == 0 && own[wanted.size()] == ';')
            return &def;
    }
    return nullptr;
}

}  // namespace vyn
