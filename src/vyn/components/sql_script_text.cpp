#include "vyn/components/sql_script_text.h"

#include <algorithm>
#include <string_view>

#include "vyn/engine/values/field_types.h"

namespace vyn {

namespace {

// The dialect's statement, clause and operator words; its type names come from the type catalogue.
constexpr std::string_view kKeywords[] = {
    "ADD",
    "ALL",
    "ALTER",
    "AND",
    "ANY",
    "AS",
    "ASC",
    "AVG",
    "BEGIN",
    "BETWEEN",
    "BLOBBLOCKSIZE",
    "BLOBCOMPRESSIONALGORITHM",
    "BLOBCOMPRESSIONMODE",
    "BY",
    "CASCADE",
    "CASE",
    "CAST",
    "CHECK",
    "COLUMN",
    "COMMIT",
    "CONSTRAINT",
    "COUNT",
    "CREATE",
    "CROSS",
    "CURRENT_DATE",
    "CURRENT_TIME",
    "CURRENT_TIMESTAMP",
    "DATABASE",
    "DEFAULT",
    "DELETE",
    "DESC",
    "DISTINCT",
    "DROP",
    "ELSE",
    "END",
    "ESCAPE",
    "EXCEPT",
    "EXISTS",
    "EXTRACT",
    "FALSE",
    "FOREIGN",
    "FROM",
    "FULL",
    "GROUP",
    "HAVING",
    "IN",
    "INDEX",
    "INNER",
    "INSERT",
    "INTERSECT",
    "INTO",
    "IS",
    "JOIN",
    "KEY",
    "LEFT",
    "LIKE",
    "LOWER",
    "MAX",
    "MAXVALUE",
    "MIN",
    "MINVALUE",
    "NATURAL",
    "NOCASE",
    "NOT",
    "NULL",
    "ON",
    "OR",
    "ORDER",
    "OUTER",
    "PRIMARY",
    "REFERENCES",
    "RENAME",
    "RIGHT",
    "ROLLBACK",
    "SELECT",
    "SET",
    "SOME",
    "START",
    "SUM",
    "TABLE",
    "THEN",
    "TO",
    "TOP",
    "TRANSACTION",
    "TRUE",
    "UNION",
    "UNIQUE",
    "UPDATE",
    "UPPER",
    "VALUES",
    "WHEN",
    "WHERE",
};

std::string Upper(const std::string& text) {
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : static_cast<char>(c);
    });
    return upper;
}

}  // namespace

bool IsSqlReservedWord(const std::string& word) {
    const std::string upper = Upper(word);
    if (std::find(std::begin(kKeywords), std::end(kKeywords), upper) != std::end(kKeywords)) return true;
    return std::any_of(std::begin(SQLFieldTypes), std::end(SQLFieldTypes),
                       [&](const TSQLFieldType& type) { return upper == type.Name; });
}

std::string SqlName(const std::string& name) {
    if (name.find_first_of(" -") == std::string::npos && !IsSqlReservedWord(name)) return name;
    return SqlQuoted(name);
}

std::string SqlQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

}  // namespace vyn
