// The tokens of the engine's SQL dialect: names (plain, in double quotes or in brackets), texts in
// single quotes ('' for a quote), whole and decimal numbers, parameters (":name"), and symbols.
// "--" starts a comment up to the line's end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyn {

struct TVDBSQLToken {
    enum class Kind : uint8_t { Name, QuotedName, Text, Integer, Float, Param, Symbol, End };

    Kind TokenKind = Kind::End;
    std::string Text;
    // Where the token starts, counted from 1.
    int32_t Position = 0;
};

// Raises 40002 for a character that starts no token and 40003 for an unclosed quote or bracket.
std::vector<TVDBSQLToken> TokenizeSQL(const std::string& text);

}  // namespace vyn
