#include "vyn/engine/definitions/meta_object_defs.h"

#include "vyn/engine/exceptions.h"
#include "vyn/engine/streams.h"
#include "vyn/engine/values/collation.h"

namespace vyn {

void LoadDefinitionName(TVDBStream& stream, std::string& name, int32_t lengthCode, int32_t charactersCode) {
    uint8_t length = 0;
    LoadDataFromStream(&length, 1, stream, lengthCode);
    name.assign(length, '\0');
    LoadDataFromStream(name.data(), length, stream, charactersCode);
}

void SaveDefinitionName(TVDBStream& stream, const std::string& name, int32_t lengthCode, int32_t charactersCode) {
    const uint8_t length = static_cast<uint8_t>(std::min(name.size(), kMaxDefinitionNameLength));
    SaveDataToStream(&length, 1, stream, lengthCode);
    SaveDataToStream(name.data(), length, stream, charactersCode);
}

void TVDBMetaObjectDef::Assign(const TVDBMetaObjectDef& source) {
    m_name = source.m_name;
    ObjectId = source.ObjectId;
    Text = source.Text;
    Tag = source.Tag;
}

void TVDBMetaObjectDef::LoadFromStream(TVDBStream& stream) {
    LoadDefinitionName(stream, m_name, 10166, 10167);
    LoadDataFromStream(&ObjectId, 4, stream, 10169);
}

void TVDBMetaObjectDef::SaveToStream(TVDBStream& stream) const {
    SaveDefinitionName(stream, m_name, 10164, 10165);
    SaveDataToStream(&ObjectId, 4, stream, 10168);
}

TVDBMetaObjectDef& TVDBMetaObjectDefs::Add(std::unique_ptr<TVDBMetaObjectDef> def) {
    m_defs.push_back(std::move(def));
    return *m_defs.back();
}

TVDBMetaObjectDef& TVDBMetaObjectDefs::InternalAddCreated() {
    throw EVDBException(30339, "The method '%s' not overrided in class '%s'", {"InternalAddCreated", ClassName()});
}

void TVDBMetaObjectDefs::Assign(const TVDBMetaObjectDefs& source) {
    Clear();
    for (int32_t i = 0; i < source.GetCount(); ++i) {
        const TVDBMetaObjectDef& from = source.GetDef(i);
        if (GetDefNumberByName(from.Name()) >= 0) throw EVDBException(10424, "Duplicate field name %s", {from.Name()});
        InternalAddCreated().Assign(from);
    }
}

void TVDBMetaObjectDefs::Delete(int32_t index) { m_defs.erase(m_defs.begin() + index); }

void TVDBMetaObjectDefs::Insert(int32_t index, std::unique_ptr<TVDBMetaObjectDef> def) {
    m_defs.insert(m_defs.begin() + index, std::move(def));
}

void TVDBMetaObjectDefs::Move(int32_t from, int32_t to) {
    auto def = std::move(m_defs.at(static_cast<size_t>(from)));
    m_defs.erase(m_defs.begin() + from);
    m_defs.insert(m_defs.begin() + to, std::move(def));
}

int32_t TVDBMetaObjectDefs::GetDefNumberByName(const std::string& name) const {
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (SameName(m_defs[i]->Name(), name)) return static_cast<int32_t>(i);
    return -1;
}

TVDBMetaObjectDef* TVDBMetaObjectDefs::GetDefByName(const std::string& name) const {
    int32_t i = GetDefNumberByName(name);
    return i < 0 ? nullptr : m_defs[static_cast<size_t>(i)].get();
}

int32_t TVDBMetaObjectDefs::GetDefNumberByObjectId(int32_t objectId) const {
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i]->ObjectId == objectId) return static_cast<int32_t>(i);
    return -1;
}

TVDBMetaObjectDef* TVDBMetaObjectDefs::GetDefByObjectId(int32_t objectId) const {
    int32_t i = GetDefNumberByObjectId(objectId);
    return i < 0 ? nullptr : m_defs[static_cast<size_t>(i)].get();
}

}  // namespace vyn
