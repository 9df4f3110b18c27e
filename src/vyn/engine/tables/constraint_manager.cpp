#include "vyn/engine/tables/constraint_manager.h"

#include "vyn/engine/containers.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/database_data.h"
#include "vyn/engine/tables/table_data.h"
#include "vyn/engine/values/value_compare.h"

namespace vyn {
namespace {

// Random suffixes tried before the free name is searched for in order.
constexpr int kRandomNameTries = 64;

// Thrown inside a check and turned into false when the caller asked for no raising.
struct Violation {
    EVDBException error;
};

}  // namespace

void TVDBBaseConstraintManager::LinkObjectId(TVDBConstraintDef& constraint) {
    const TVDBFieldDefs& fields = m_table.FieldManager()->FieldDefs();
    auto fieldId = [&](const std::string& name, int32_t code) {
        const TVDBFieldDef* field = fields.GetFieldDefByName(name);
        if (!field) throw EVDBException(code, "Field '%s' not found", {name});
        return field->ObjectId;
    };
    switch (constraint.ConstraintType) {
        case ctNotNull:
        case ctCheck:
            constraint.Target.Id = fieldId(constraint.Target.Name, 30027);
            return;
        case ctPK:
        case ctUnique: {
            const bool primary = constraint.ConstraintType == ctPK;
            const TVDBIndexDef* index = m_table.IndexManager()->IndexDefs().GetIndexDefByName(constraint.Target.Name);
            if (!index) throw EVDBException(primary ? 30325 : 30326, "Index '%s' not found", {constraint.Target.Name});
            constraint.Target.Id = index->ObjectId;
            for (TVDBKeyColumn& column : static_cast<TVDBConstraintDefUnique&>(constraint).KeyColumns)
                column.FieldId = fieldId(column.FieldName, primary ? 30331 : 30332);
            return;
        }
        default:
            throw EVDBException(30037, "Not implemented yet");
    }
}

void TVDBBaseConstraintManager::LinkObjectIds() {
    for (int32_t i = 0; i < m_constraintDefs.GetCount(); ++i) LinkObjectId(m_constraintDefs.GetDef(i));
}

std::string TVDBBaseConstraintManager::FreeName(const std::string& base) {
    if (m_constraintDefs.GetDefNumberByName(base) < 0) return base;
    // Random suffixes as the format's writer draws them, but not for ever: a table holding many
    // such names finds the free one in order.
    for (int tries = 0; tries < kRandomNameTries; ++tries) {
        const std::string name = base + std::to_string(m_random.between(0, 65534));
        if (m_constraintDefs.GetDefNumberByName(name) < 0) return name;
    }
    for (int64_t n = 0;; ++n) {
        const std::string name = base + std::to_string(n);
        if (m_constraintDefs.GetDefNumberByName(name) < 0) return name;
    }
}

void TVDBBaseConstraintManager::FillConstraintAutoNames() {
    for (int32_t i = 0; i < m_constraintDefs.GetCount(); ++i) {
        TVDBConstraintDef& constraint = m_constraintDefs.GetDef(i);
        if (!constraint.Name().empty()) continue;
        const char* kind = constraint.ConstraintType == ctNotNull ? "C_NotNull"
                           : constraint.ConstraintType == ctCheck ? "C_Check"
                                                                  : nullptr;
        if (!kind) throw EVDBException(30038, "Not implemented yet");
        constraint.SetName(
            FreeName(std::string("$") + kind + "$" + constraint.Table.Name + "$" + constraint.Target.Name));
    }
}

void TVDBBaseConstraintManager::AddConstraintFromIndex(const TVDBIndexDef& index) {
    if (!index.Primary && !index.Unique) return;
    TVDBConstraintDefUnique& constraint =
        index.Primary ? static_cast<TVDBConstraintDefUnique&>(m_constraintDefs.AddPK()) : m_constraintDefs.AddUnique();
    constraint.SetName(index.Name());
    constraint.Table.Name = m_table.TableName();
    constraint.Target = {index.Name(), index.ObjectId};
    for (const TVDBIndexColumn& column : index.Columns) constraint.KeyColumns.push_back({column.FieldName, -1});
    constraint.ObjectId = m_table.Database().GetNewObjectId();
    LinkObjectId(constraint);
}

void TVDBBaseConstraintManager::DeleteConstraintForIndexID(int32_t indexId) {
    for (int32_t i = 0; i < m_constraintDefs.GetCount(); ++i) {
        const TVDBConstraintDef& constraint = m_constraintDefs.GetDef(i);
        if ((constraint.ConstraintType == ctPK || constraint.ConstraintType == ctUnique) &&
            constraint.Target.Id == indexId) {
            m_constraintDefs.Delete(i);
            return;
        }
    }
}

void TVDBBaseConstraintManager::CheckUnique(int32_t session, const TVDBConstraintDefUnique& constraint,
                                            const uint8_t* newRecord, const uint8_t* oldRecord, bool inserting) {
    const TVDBFieldDefs& fields = m_table.FieldManager()->FieldDefs();
    const bool primary = constraint.ConstraintType == ctPK;
    if (primary) {
        bool allNull = true;
        std::string names;
        for (const TVDBKeyColumn& column : constraint.KeyColumns) {
            const int32_t fieldNo = fields.GetDefNumberByObjectId(column.FieldId);
            if (fieldNo < 0) throw EVDBException(30329, "Field #%d not found", {column.FieldId});
            allNull = allNull && Vdbtypes::CheckNullFlag(fieldNo, newRecord);
            names += (names.empty() ? "" : ",") + fields.GetDef(fieldNo).Name();
        }
        if (allNull)
            throw Violation{EVDBException(30330, "Constraint '%s' violated. Value in field '%s' cannot be null",
                                          {constraint.Name(), names})};
    }
    if (m_table.RecordManager()->RecordCount == 0) return;
    TVDBBTreeRecordIndex& index = m_table.IndexManager()->OpenIndex(constraint.Target.Id);
    const bool fits =
        inserting ? index.CanInsertRecord(session, newRecord) : index.CanUpdateRecord(session, oldRecord, newRecord);
    if (fits) return;
    if (primary)
        throw Violation{
            EVDBException(30319, "Primary Key constraint '%s' violated. Duplicate found.", {constraint.Name()})};
    throw Violation{EVDBException(30320, "Constraint unique '%s' violated. Duplicate found.", {constraint.Name()})};
}

void TVDBBaseConstraintManager::CheckNotNull(const TVDBConstraintDef& constraint, const uint8_t* record) {
    const TVDBFieldDefs& fields = m_table.FieldManager()->FieldDefs();
    const int32_t fieldNo = fields.GetDefNumberByObjectId(constraint.Target.Id);
    if (fieldNo < 0) throw EVDBException(30024, "Field #%d not found", {constraint.Target.Id});
    if (Vdbtypes::CheckNullFlag(fieldNo, record))
        throw Violation{EVDBException(30026, "Constraint '%s' violated. Value in field '%s' cannot be null",
                                      {constraint.Name(), fields.GetDef(fieldNo).Name()})};
}

void TVDBBaseConstraintManager::CheckRange(const TVDBConstraintDefCheck& constraint, const uint8_t* record) {
    const TVDBFieldDefs& fields = m_table.FieldManager()->FieldDefs();
    const int32_t fieldNo = fields.GetDefNumberByObjectId(constraint.Target.Id);
    if (fieldNo < 0) throw EVDBException(30028, "Field #%d not found", {constraint.Target.Id});
    if (Vdbtypes::CheckNullFlag(fieldNo, record)) return;
    const TVDBFieldDef& field = fields.GetDef(fieldNo);
    const uint8_t* value = record + field.MemoryOffset;
    auto compare = [&](const TVDBVariant& bound) {
        return CompareValueBuffers(bound.Data(), value, bound.DataType(), field.BaseFieldType, false, false, -1, false);
    };
    if (!constraint.CheckMinValue.GetIsNull() && compare(constraint.CheckMinValue) == cmprGreater)
        throw Violation{EVDBException(30029, "Constraint '%s' violated. Value in field '%s' cannot be lower than '%s'",
                                      {constraint.Name(), field.Name(), constraint.CheckMinValue.GetDataAsString()})};
    if (!constraint.CheckMaxValue.GetIsNull() && compare(constraint.CheckMaxValue) == cmprLower)
        throw Violation{EVDBException(30030,
                                      "Constraint '%s' violated. Value in field '%s' cannot be greater than '%s'",
                                      {constraint.Name(), field.Name(), constraint.CheckMaxValue.GetDataAsString()})};
}

bool TVDBBaseConstraintManager::CheckConstraints(int32_t session, const uint8_t* newRecord, const uint8_t* oldRecord,
                                                 bool inserting, const TVDBPageItemID&, bool raiseOnViolation) {
    try {
        for (int32_t i = 0; i < m_constraintDefs.GetCount(); ++i) {
            const TVDBConstraintDef& constraint = m_constraintDefs.GetDef(i);
            switch (constraint.ConstraintType) {
                case ctPK:
                case ctUnique:
                    CheckUnique(session, static_cast<const TVDBConstraintDefUnique&>(constraint), newRecord, oldRecord,
                                inserting);
                    break;
                case ctNotNull:
                    CheckNotNull(constraint, newRecord);
                    break;
                case ctCheck:
                    CheckRange(static_cast<const TVDBConstraintDefCheck&>(constraint), newRecord);
                    break;
                default:
                    throw EVDBException(30036, "Not implemented yet");
            }
        }
    } catch (Violation& violation) {
        if (raiseOnViolation) throw violation.error;
        return false;
    }
    return true;
}

}  // namespace vyn
