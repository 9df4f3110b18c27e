// The engine side of a session: its number in the database, its transaction state, and the named
// objects that live as long as it does (the last autoincrement value it made for each field).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vyn {

class TVDBSessionNamedObject {
public:
    explicit TVDBSessionNamedObject(const std::string& name) : Name(name.substr(0, 255)) {}
    explicit TVDBSessionNamedObject(int32_t objectId) : ObjectId(objectId) {}
    virtual ~TVDBSessionNamedObject() = default;

    int32_t ObjectId = -1;
    std::string Name;
};

class TVDBSessionNamedObjectSequenceValue : public TVDBSessionNamedObject {
public:
    TVDBSessionNamedObjectSequenceValue(int32_t objectId, int64_t value)
        : TVDBSessionNamedObject(objectId), Value(value) {}
    int64_t Value;
};

class TVDBBaseSession {
public:
    TVDBBaseSession() = default;
    virtual ~TVDBBaseSession() = default;
    TVDBBaseSession(const TVDBBaseSession&) = delete;
    TVDBBaseSession& operator=(const TVDBBaseSession&) = delete;

    // Takes the object; one held with the same identity (the name without regard to case when
    // the new object's id is -1, else the id) is freed first.
    virtual void SetObject(std::unique_ptr<TVDBSessionNamedObject> object);
    virtual TVDBSessionNamedObject* GetObjectByName(const std::string& name) const;
    virtual TVDBSessionNamedObject* GetObjectByID(int32_t objectId) const;
    virtual void DeleteObject(int32_t objectId);

    size_t ObjectCount() const { return m_namedObjects.size(); }

    std::string Kind;
    std::string DatabaseFileName;
    int32_t SessionId = -1;
    bool InTransaction = false;
    bool MultiUser = false;
    bool ReadOnly = false;
    bool Exclusive = false;
    // Set on connecting when the file was left in the middle of a commit or is of an old version.
    bool RepairNeeded = false;

private:
    std::vector<std::unique_ptr<TVDBSessionNamedObject>> m_namedObjects;
};

}  // namespace vyn
