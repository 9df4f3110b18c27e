// A table's constraints: their definitions (read and written with the metadata), tied to the
// object ids of the fields and indexes they name, named when made without a name, and checked
// against a record before it is posted.
#pragma once

#include <cstdint>

#include "platform/random_source.h"
#include "vyn/engine/definitions/constraint_defs.h"
#include "vyn/engine/records/record_page.h"

namespace vyn {

class TVDBIndexDef;
class TVDBTableData;

class TVDBBaseConstraintManager {
public:
    TVDBBaseConstraintManager(TVDBTableData& table, platform::RandomSource& random)
        : m_table(table), m_random(random) {}

    void LoadMetadata(TVDBStream& stream) { m_constraintDefs.LoadFromStream(stream); }
    void SaveMetadata(TVDBStream& stream) const { m_constraintDefs.SaveToStream(stream); }
    TVDBConstraintDefs& ConstraintDefs() { return m_constraintDefs; }
    const TVDBConstraintDefs& ConstraintDefs() const { return m_constraintDefs; }

    void LinkObjectId(TVDBConstraintDef& constraint);
    void LinkObjectIds();
    // "$C_NotNull$table$field" or "$C_Check$table$field", with a number behind it when taken.
    void FillConstraintAutoNames();
    // A primary or unique index gets the constraint it implies.
    void AddConstraintFromIndex(const TVDBIndexDef& index);
    void DeleteConstraintForIndexID(int32_t indexId);
    // True when the record violates no constraint; a violation raises, or answers false when
    // raiseOnViolation is clear.
    bool CheckConstraints(int32_t session, const uint8_t* newRecord, const uint8_t* oldRecord, bool inserting,
                          const TVDBPageItemID& id, bool raiseOnViolation);

private:
    std::string FreeName(const std::string& base);
    void CheckUnique(int32_t session, const TVDBConstraintDefUnique& constraint, const uint8_t* newRecord,
                     const uint8_t* oldRecord, bool inserting);
    void CheckNotNull(const TVDBConstraintDef& constraint, const uint8_t* record);
    void CheckRange(const TVDBConstraintDefCheck& constraint, const uint8_t* record);

    TVDBTableData& m_table;
    platform::RandomSource& m_random;
    TVDBConstraintDefs m_constraintDefs;
};

}  // namespace vyn
