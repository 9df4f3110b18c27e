// Parses one statement of the engine's SQL dialect:
//   SELECT * | field [AS alias] {, field [AS alias]} FROM table [WHERE condition]
//          [ORDER BY field [ASC|DESC] {, ...}]
//   INSERT INTO table [(field {, field})] VALUES (value {, value})
//   UPDATE table SET field = value {, field = value} [WHERE condition]
//   DELETE FROM table [WHERE condition]
// condition: comparisons (=, <>, !=, <, <=, >, >=) and IS [NOT] NULL, joined by NOT, AND, OR and
// parentheses; a value: a text, a number, NULL or a parameter. One ";" may end the statement.
#pragma once

#include <string>

#include "vyn/engine/sql/sql_statement.h"

namespace vyn {

// Raises 40001 for a statement of another kind and 40004 for one that does not parse.
TVDBSQLStatement ParseSQL(const std::string& text);

}  // namespace vyn
