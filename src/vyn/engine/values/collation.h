// The engine's collation: case tables of the ANSI code page, the rank of every byte in the
// locale's order, the case routines, and the locale comparisons of ANSI (GBK) and UTF-16 text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vyn {

// Built once at first use, never changed. Only ASCII letters change case: in the ANSI code page
// every byte above 127 is part of a double-byte character, which has no case.
const uint8_t* ToUpperChars();
const uint8_t* ToLowerChars();
// Entry i: how many bytes' one-character strings sort before the one of byte i.
const uint8_t* OrderedChars();

// In place through the tables; nothing happens for an absent buffer.
void ToUpperCase(char* text);
void ToLowerCase(char* text);
void ChangeCaseCustom(char* text, const uint8_t* table);
std::string UpperCaseAnsi(std::string_view text);
std::u16string WideUpperCase(std::u16string_view text);

// The locale comparison of two texts, each cut at its terminator and, when length is not -1, at
// length characters: -1, 0 or +1; nothing when the comparison failed.
std::optional<int> CompareAnsiText(const char* a, const char* b, int32_t length, bool ignoreCase);
// Wide texts may lie at any address inside a record or key, so they are read unit by unit.
std::optional<int> CompareWideText(const void* a, const void* b, int32_t length, bool ignoreCase);
// The zero-ended UTF-16 text at any address.
std::u16string WideTextAt(const void* text, int32_t length = -1);

// Names of tables, fields, indexes and sessions compare without regard to case.
bool SameName(std::string_view a, std::string_view b);

}  // namespace vyn
