#include "vyn/engine/records/base_session.h"

#include <algorithm>

#include "vyn/engine/values/collation.h"

namespace vyn {

void TVDBBaseSession::SetObject(std::unique_ptr<TVDBSessionNamedObject> object) {
    const bool byName = object->ObjectId == -1;
    std::erase_if(m_namedObjects, [&](const auto& held) {
        return byName ? SameName(held->Name, object->Name) : held->ObjectId == object->ObjectId;
    });
    m_namedObjects.push_back(std::move(object));
}

TVDBSessionNamedObject* TVDBBaseSession::GetObjectByName(const std::string& name) const {
    for (const auto& held : m_namedObjects)
        if (SameName(held->Name, name)) return held.get();
    return nullptr;
}

TVDBSessionNamedObject* TVDBBaseSession::GetObjectByID(int32_t objectId) const {
    for (const auto& held : m_namedObjects)
        if (held->ObjectId == objectId) return held.get();
    return nullptr;
}

void TVDBBaseSession::DeleteObject(int32_t objectId) {
    std::erase_if(m_namedObjects, [&](const auto& held) { return held->ObjectId == objectId; });
}

}  // namespace vyn
