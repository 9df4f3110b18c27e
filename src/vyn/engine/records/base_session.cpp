#include "vyn/engine/records/base_session.h"

#include <algorithm>

#include "vyn/engine/values/collation.h"

namespace vyn {

void TVDBBaseSession::SetObject(std::unique_ptr<TVDBSessionNamedObject> object) {
    const bool byName = object->ObjectId == -1;
    std::erase_if(namedObjects_, [&](const auto& held) {
        return byName ? SameName(held->Name, object->Name) : held->ObjectId == object->ObjectId;
    });
    namedObjects_.push_back(std::move(object));
}

TVDBSessionNamedObject* TVDBBaseSession::GetObjectByName(const std::string& name) const {
    for (const auto& held : namedObjects_)
        if (SameName(held->Name, name)) return held.get();
    return nullptr;
}

TVDBSessionNamedObject* TVDBBaseSession::GetObjectByID(int32_t objectId) const {
    for (const auto& held : namedObjects_)
        if (held->ObjectId == objectId) return held.get();
    return nullptr;
}

void TVDBBaseSession::DeleteObject(int32_t objectId) {
    std::erase_if(namedObjects_, [&](const auto& held) { return held->ObjectId == objectId; });
}

}  // namespace vyn
