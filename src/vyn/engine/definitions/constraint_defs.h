// A table's constraint definitions (not null, check, unique, primary key) and their stream forms.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vyn/engine/definitions/meta_object_defs.h"
#include "vyn/engine/values/variant.h"

namespace vyn {

enum TVDBConstraintType : uint8_t { ctPK = 0, ctFK = 1, ctUnique = 2, ctNotNull = 3, ctCheck = 4 };

// A name of at most 255 characters with an object id.
struct TVDBNameSlot {
    std::string Name;
    int32_t Id = -1;
};

class TVDBConstraintDef : public TVDBMetaObjectDef {
public:
    explicit TVDBConstraintDef(TVDBConstraintType type) : ConstraintType(type) {}
    void Assign(const TVDBMetaObjectDef& source) override;

    const TVDBConstraintType ConstraintType;
    TVDBNameSlot First;   // stored and copied, set by nothing
    TVDBNameSlot Table;   // the owning table
    TVDBNameSlot Target;  // the index (primary, unique) or the field (not null, check)
};

class TVDBConstraintDefNotNull : public TVDBConstraintDef {
public:
    TVDBConstraintDefNotNull() : TVDBConstraintDef(ctNotNull) {}
    void LoadFromStream(TVDBStream& stream) override;
    void SaveToStream(TVDBStream& stream) const override;
    void SetNames(const std::string& target, const std::string& table, const std::string& text);
};

class TVDBConstraintDefCheck : public TVDBConstraintDef {
public:
    TVDBConstraintDefCheck() : TVDBConstraintDef(ctCheck) {}
    void Assign(const TVDBMetaObjectDef& source) override;
    void LoadFromStream(TVDBStream& stream) override;
    void SaveToStream(TVDBStream& stream) const override;
    void SetNames(const std::string& target, const std::string& table, const std::string& text);

    TVDBVariant CheckMinValue;
    TVDBVariant CheckMaxValue;
};

struct TVDBKeyColumn {
    std::string FieldName;
    int32_t FieldId = -1;
};

class TVDBConstraintDefUnique : public TVDBConstraintDef {
public:
    TVDBConstraintDefUnique() : TVDBConstraintDef(ctUnique) {}
    void Assign(const TVDBMetaObjectDef& source) override;
    void LoadFromStream(TVDBStream& stream) override;
    void SaveToStream(TVDBStream& stream) const override;

    std::vector<TVDBKeyColumn> KeyColumns;

protected:
    explicit TVDBConstraintDefUnique(TVDBConstraintType type) : TVDBConstraintDef(type) {}
};

class TVDBConstraintDefPrimary : public TVDBConstraintDefUnique {
public:
    TVDBConstraintDefPrimary() : TVDBConstraintDefUnique(ctPK) {}
};

class TVDBConstraintDefs : public TVDBMetaObjectDefs {
public:
    TVDBConstraintDef& GetDef(int32_t index) const {
        return static_cast<TVDBConstraintDef&>(TVDBMetaObjectDefs::GetDef(index));
    }
    TVDBConstraintDefNotNull& AddNotNull();
    TVDBConstraintDefCheck& AddCheck();
    TVDBConstraintDefPrimary& AddPK();
    TVDBConstraintDefUnique& AddUnique();

    // Each source definition is copied into a new one of the same kind.
    void Assign(const TVDBMetaObjectDefs& source) override;
    // Raises 30316 for a type byte of no kind (the foreign-key type included).
    void LoadFromStream(TVDBStream& stream) override;
    void SaveToStream(TVDBStream& stream) const override;

protected:
    const char* ClassName() const override { return "TVDBConstraintDefs"; }
};

}  // namespace vyn
