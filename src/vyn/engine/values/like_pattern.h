// The LIKE matcher: "%" stands for any characters, "_" for one, the escape character makes the
// next pattern character literal; characters compare in the locale's collation.
#pragma once

#include <string_view>

namespace vyn {

// A trailing "%" matches the rest of the text, even an empty one, but a "%" reached when the
// text is used up matches nothing unless it ends the pattern (so "a%%" does not match "a").
// Iterative: time in proportion to text length times pattern length at worst, no recursion.
bool IsStrMatchPattern(std::string_view text, std::string_view pattern, bool escape, char escapeChar,
                       bool caseInsensitive);
bool IsWideStrMatchPattern(std::u16string_view text, std::u16string_view pattern, bool escape, char16_t escapeChar,
                           bool caseInsensitive);

}  // namespace vyn
