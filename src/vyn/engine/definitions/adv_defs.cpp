#include "vyn/engine/definitions/adv_defs.h"

#include "vyn/engine/exceptions.h"
#include "vyn/engine/values/collation.h"

namespace vyn {
namespace {

// The platform's locale comparison without regard to case.
bool SameText(const std::string& a, const std::string& b) {
    return CompareAnsiText(a.c_str(), b.c_str(), -1, true) == 0;
}

template <typename Def>
int32_t IndexOfName(const std::vector<std::unique_ptr<Def>>& defs, const std::string& name) {
    for (size_t i = 0; i < defs.size(); ++i)
        if (SameText(defs[i]->Name, name)) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

void TVDBAdvFieldDef::Assign(const TVDBAdvFieldDef& source) {
    Name = source.Name;
    ObjectId = source.ObjectId;
    DataType = source.DataType;
    Required = source.Required;
    Size = source.Size;
    DefaultValue.Assign(source.DefaultValue, true);
    MinValue.Assign(source.MinValue, true);
    MaxValue.Assign(source.MaxValue, true);
    AutoincIncrement = source.AutoincIncrement;
    AutoincInitialValue = source.AutoincInitialValue;
    AutoincMinValue = source.AutoincMinValue;
    AutoincMaxValue = source.AutoincMaxValue;
    AutoincCycled = source.AutoincCycled;
    BLOBCompressionAlgorithm = source.BLOBCompressionAlgorithm;
    BLOBCompressionMode = source.BLOBCompressionMode;
    BLOBBlockSize = source.BLOBBlockSize;
}

void TVDBAdvFieldDefs::SetDef(int32_t index, std::unique_ptr<TVDBAdvFieldDef> def) {
    m_defs.at(static_cast<size_t>(index)) = std::move(def);
}

TVDBAdvFieldDef& TVDBAdvFieldDefs::AddFieldDef() { return *m_defs.emplace_back(std::make_unique<TVDBAdvFieldDef>()); }

TVDBAdvFieldDef& TVDBAdvFieldDefs::Add(const std::string& name, TVDBAdvancedFieldType dataType, int32_t size,
                                       bool required, TVDBCompressionAlgorithm algorithm, uint8_t mode) {
    TVDBAdvFieldDef& def = AddFieldDef();
    def.Name = name;
    def.DataType = dataType;
    def.Size = size;
    def.Required = required;
    def.BLOBCompressionAlgorithm = algorithm;
    def.BLOBCompressionMode = mode;
    return def;
}

void TVDBAdvFieldDefs::DeleteFieldDef(const std::string& name) {
    int32_t i = IndexOfName(m_defs, name);
    if (i < 0) throw EVDBException(30349, "Field '%s' not found", {name});
    m_defs.erase(m_defs.begin() + i);
}

TVDBAdvFieldDef* TVDBAdvFieldDefs::Find(const std::string& name) const {
    int32_t i = IndexOfName(m_defs, name);
    return i < 0 ? nullptr : m_defs[static_cast<size_t>(i)].get();
}

void TVDBAdvFieldDefs::Assign(const TVDBAdvFieldDefs& source) {
    Clear();
    for (const auto& def : source.m_defs) AddFieldDef().Assign(*def);
}

TVDBAdvIndexDef& TVDBAdvIndexDefs::AddIndexDef() { return *m_defs.emplace_back(std::make_unique<TVDBAdvIndexDef>()); }

TVDBAdvIndexDef& TVDBAdvIndexDefs::Add(const std::string& name, const std::string& fields, TIndexOptions options,
                                       bool temporary, const std::string& descFields, const std::string& caseInsFields,
                                       const std::string& maxIndexedSizes) {
    TVDBAdvIndexDef& def = AddIndexDef();
    def.Name = name;
    def.Fields = fields;
    def.Options = options;
    def.Temporary = temporary;
    def.DescFields = descFields;
    def.CaseInsFields = caseInsFields;
    def.MaxIndexedSizes = maxIndexedSizes;
    return def;
}

void TVDBAdvIndexDefs::DeleteIndexDef(const std::string& name) {
    int32_t i = IndexOfName(m_defs, name);
    if (i < 0) throw EVDBException(20190, "Index '%s' not found", {name});
    m_defs.erase(m_defs.begin() + i);
}

TVDBAdvIndexDef* TVDBAdvIndexDefs::Find(const std::string& name) const {
    int32_t i = IndexOfName(m_defs, name);
    return i < 0 ? nullptr : m_defs[static_cast<size_t>(i)].get();
}

void TVDBAdvIndexDefs::Assign(const TVDBAdvIndexDefs& source, bool skipTemporary) {
    Clear();
    for (const auto& def : source.m_defs) {
        if (skipTemporary && (def->Temporary || UpperCaseAnsi(def->Name).find("TEMPORARY") != std::string::npos))
            continue;
        AddIndexDef().Assign(*def);
    }
}

void TVDBAdvIndexDefs::Update() {
    if (m_dataset) m_dataset->UpdateIndexDefs();
}

}  // namespace vyn
