// The base of every stored definition (fields, indexes, constraints): a name and an object id,
// and the owning list they live in, with lookups by name (without regard to case) and by id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vyn {

class TVDBStream;

constexpr size_t kMaxDefinitionNameLength = 255;

class TVDBMetaObjectDef {
public:
    TVDBMetaObjectDef() = default;
    virtual ~TVDBMetaObjectDef() = default;
    TVDBMetaObjectDef(const TVDBMetaObjectDef&) = delete;
    TVDBMetaObjectDef& operator=(const TVDBMetaObjectDef&) = delete;

    virtual void Assign(const TVDBMetaObjectDef& source);
    virtual void LoadFromStream(TVDBStream& stream);
    virtual void SaveToStream(TVDBStream& stream) const;

    // At most kMaxDefinitionNameLength characters; a longer name is cut.
    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name.substr(0, kMaxDefinitionNameLength); }

    int32_t ObjectId = -1;
    // Copied by Assign, held by no stream; constraints set the text through SetNames.
    std::string Text;
    int32_t Tag = -1;

private:
    std::string m_name;
};

class TVDBMetaObjectDefs {
public:
    TVDBMetaObjectDefs() = default;
    virtual ~TVDBMetaObjectDefs() = default;
    TVDBMetaObjectDefs(const TVDBMetaObjectDefs&) = delete;
    TVDBMetaObjectDefs& operator=(const TVDBMetaObjectDefs&) = delete;

    virtual int32_t GetCount() const { return static_cast<int32_t>(m_defs.size()); }
    virtual TVDBMetaObjectDef& Add(std::unique_ptr<TVDBMetaObjectDef> def);
    // A new empty definition of the list's own kind, appended.
    virtual TVDBMetaObjectDef& InternalAddCreated();
    virtual void LoadFromStream(TVDBStream& stream) = 0;
    virtual void SaveToStream(TVDBStream& stream) const = 0;
    // Raises 10424 when a name of the source is already here.
    virtual void Assign(const TVDBMetaObjectDefs& source);
    virtual void Delete(int32_t index);
    virtual void Insert(int32_t index, std::unique_ptr<TVDBMetaObjectDef> def);
    virtual void Move(int32_t from, int32_t to);
    virtual void Clear() { m_defs.clear(); }

    TVDBMetaObjectDef& GetDef(int32_t index) const { return *m_defs.at(static_cast<size_t>(index)); }
    int32_t GetDefNumberByName(const std::string& name) const;
    TVDBMetaObjectDef* GetDefByName(const std::string& name) const;
    int32_t GetDefNumberByObjectId(int32_t objectId) const;
    TVDBMetaObjectDef* GetDefByObjectId(int32_t objectId) const;

    // The count the last LoadFromStream read.
    int32_t LoadedCount = 0;

protected:
    // The class name InternalAddCreated names when a list kind does not make definitions.
    virtual const char* ClassName() const { return "TVDBMetaObjectDefs"; }

private:
    std::vector<std::unique_ptr<TVDBMetaObjectDef>> m_defs;
};

// The name's length byte and characters, and the raising of the name codes.
void LoadDefinitionName(TVDBStream& stream, std::string& name, int32_t lengthCode, int32_t charactersCode);
void SaveDefinitionName(TVDBStream& stream, const std::string& name, int32_t lengthCode, int32_t charactersCode);

}  // namespace vyn
