// The pieces of text a script in the engine's SQL dialect is made of: names, which go between
// single quotes when the dialect's lexer would not read them as one name, and quoted texts.
#pragma once

#include <string>

namespace vyn {

// Whether the lexer takes the word (in any letter case) as one of its own.
bool IsSqlReservedWord(const std::string& word);
// The name unchanged, or quoted when it holds a blank or "-" or is a reserved word.
std::string SqlName(const std::string& name);
// The text between single quotes, inner single quotes doubled.
std::string SqlQuoted(const std::string& text);

}  // namespace vyn
