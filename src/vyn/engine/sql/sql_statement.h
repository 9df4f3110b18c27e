// A parsed statement of the engine's small SQL dialect: one table, a field list or all fields,
// conditions of comparisons joined by AND, OR and NOT, an ordering, and the values of an insert or
// an update. Values are literals or named parameters; a parameter's value is bound only when the
// statement runs, never put into the text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vyn/engine/tables/filter_expression.h"

namespace vyn {

enum class TVDBSQLStatementKind : uint8_t { Select, Insert, Update, Delete };

// One side of a comparison or one value to store.
struct TVDBSQLOperand {
    enum class Kind : uint8_t { Name, Text, Integer, Float, Null, Param };

    Kind OperandKind = Kind::Null;
    // The name, the text, or the parameter's name.
    std::string Text;
    int64_t Integer = 0;
    double Float = 0;
    // A name in double quotes: where no field has it, it is a text constant.
    bool QuotedName = false;
};

struct TVDBSQLCondition {
    enum class Kind : uint8_t { And, Or, Not, Compare, IsNull, IsNotNull };

    explicit TVDBSQLCondition(Kind kind) : ConditionKind(kind) {}

    Kind ConditionKind;
    std::vector<std::unique_ptr<TVDBSQLCondition>> Children;
    TVDBSQLOperand Left;
    TVDBSQLOperand Right;
    TVDBDataOperator Operator = doEqual;
};

struct TVDBSQLColumn {
    std::string Name;
    std::string Alias;
};

struct TVDBSQLOrder {
    std::string Name;
    bool Descending = false;
};

struct TVDBSQLAssignment {
    std::string Name;
    TVDBSQLOperand Value;
};

struct TVDBSQLStatement {
    TVDBSQLStatementKind Kind = TVDBSQLStatementKind::Select;
    std::string TableName;
    // Select: the field list (empty for "*"); insert: the named fields (empty for all of them).
    std::vector<TVDBSQLColumn> Columns;
    std::vector<TVDBSQLOperand> Values;
    std::vector<TVDBSQLAssignment> Assignments;
    std::unique_ptr<TVDBSQLCondition> Where;
    std::vector<TVDBSQLOrder> OrderBy;
};

}  // namespace vyn
