// The conditions a cursor's filter text, a locate request or a single-field test stand for: field
// comparisons with constants, joined by AND, OR and NOT. Evaluated on memory records, and offered
// to scan planning: the comparisons that all must hold (the top-level AND) become index conditions
// where an index's leading columns compare the same way, and a chosen condition takes the
// comparisons it stands for out of the expression until the scan ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vyn/engine/definitions/field_defs.h"
#include "vyn/engine/search_conditions.h"
#include "vyn/engine/values/variant.h"

namespace vyn {

enum TVDBDataOperator : uint8_t {
    doEqual,
    doNotEqual,
    doLower,
    doLowerEqual,
    doGreater,
    doGreaterEqual,
    doIsNull,
    doIsNotNull,
};

class TVDBExpressionNode {
public:
    enum class Kind { And, Or, Not, Compare };

    explicit TVDBExpressionNode(Kind kind) : NodeKind(kind) {}
    bool Evaluate(const uint8_t* record) const;

    Kind NodeKind;
    std::vector<std::unique_ptr<TVDBExpressionNode>> Children;
    // A comparison: the table field, how, and with what (no value for the null tests).
    int32_t FieldNo = -1;
    int32_t Offset = 0;
    TVDBBaseFieldType FieldType = bftUnknown;
    TVDBDataOperator Operator = doEqual;
    TVDBVariant Value;
    bool CaseInsensitive = false;
    // Text compared on the constant's length only.
    bool Partial = false;
};

class TVDBFilterExpression : public TVDBScanExpression {
public:
    // Names are the cursor's field names (an alias maps to its table field) or the table's.
    // Raises 30515 for a text that is no filter of this form, 30516 for a name of no field.
    static std::unique_ptr<TVDBFilterExpression> ParseFilter(const TVDBFieldDefs& tableFields,
                                                             const TVDBFieldDefs& cursorFields, const std::string& text,
                                                             bool caseInsensitive, bool noPartialCompare);
    // Field names separated by ";", one value per name; each field equals its value (a null value:
    // is null). With partialKey, texts are compared on the value's length.
    static std::unique_ptr<TVDBFilterExpression> ParseLocate(const TVDBFieldDefs& tableFields,
                                                             const TVDBFieldDefs& cursorFields,
                                                             const std::string& fieldNames,
                                                             const std::vector<const TVDBVariant*>& values,
                                                             bool caseInsensitive, bool partialKey);
    static std::unique_ptr<TVDBFilterExpression> ParseCondition(const TVDBFieldDefs& tableFields,
                                                                const TVDBFieldDefs& cursorFields,
                                                                const std::string& fieldName, TVDBDataOperator op,
                                                                const TVDBVariant& value);

    // Every comparison still in the expression holds for the memory record.
    bool Evaluate(const uint8_t* record) const override;
    bool IsEmpty() const override { return m_conjuncts.empty(); }

    void AddIndexConditions(TVDBScanSearchConditionArray& conditions, const TVDBScanIndexes& indexes,
                            bool flag) override;
    // The conditions made here are extended over every column they can be already.
    bool ExtendIndexCondition(TVDBScanSearchCondition&, const TVDBIndexDef&) override { return false; }
    void ExtractChosenConditions(TVDBScanSearchConditionArray& conditions, int32_t first, int32_t second) override;
    void ReturnNode(TVDBExpressionNode* node) override;

private:
    class Parser;
    // An index condition made from comparisons, and those comparisons.
    struct MadeCondition {
        int32_t IndexID;
        TVDBSearchCondition Type;
        int32_t FieldCount;
        std::vector<uint8_t> Key;
        std::vector<const TVDBExpressionNode*> Comparisons;
        // Whether the index scan alone keeps exactly the records the comparisons keep.
        bool Covers;
    };

    TVDBFilterExpression(const TVDBFieldDefs& tableFields, std::unique_ptr<TVDBExpressionNode> root);
    void AddConditionsForIndex(TVDBScanSearchConditionArray& conditions, const TVDBIndexDef& index, int32_t indexId);
    // The comparison of the field with a constant by the operator among the conjuncts, if any.
    const TVDBExpressionNode* FindComparison(int32_t fieldNo, TVDBDataOperator op, bool caseInsensitive) const;
    void Add(TVDBScanSearchConditionArray& conditions, MadeCondition made);
    // The constant in the field's storage form inside a key record; false when it changes on the way.
    bool WriteKeyValue(const TVDBExpressionNode& comparison, std::vector<uint8_t>& key) const;

    const TVDBFieldDefs& m_fields;
    std::vector<std::unique_ptr<TVDBExpressionNode>> m_conjuncts;
    std::vector<std::unique_ptr<TVDBExpressionNode>> m_extracted;
    std::vector<MadeCondition> m_made;
};

}  // namespace vyn
