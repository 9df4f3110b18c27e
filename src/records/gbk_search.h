#pragma once
// Searching GBK text character by character, so that a word never matches across the two bytes
// of a character (a trail byte can be an ASCII letter, digit or bracket).
#include <cstddef>
#include <string_view>

namespace records {

// Byte offset of the first occurrence of `word` that starts on a character; npos when none.
std::size_t GbkFind(std::string_view text, std::string_view word);
inline bool GbkContains(std::string_view text, std::string_view word) {
    return GbkFind(text, word) != std::string_view::npos;
}

}  // namespace records
