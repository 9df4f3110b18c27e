#pragma once
// Code-page conversions the record readers and their tools need.
#include <string>
#include <string_view>

namespace records {

// The mark a file saved as UTF-8 by a Windows editor begins with; it says the file is UTF-8.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// GBK to UTF-8 and back for tools and tests; a byte that does not convert becomes "?".
std::string GbkToUtf8(std::string_view text);
std::string Utf8ToGbk(std::string_view text);
// The same, telling whether the text was valid UTF-8 (`valid` false when it was not).
std::string Utf8ToGbk(std::string_view text, bool& valid);
// Whether a text that says nothing of its encoding is UTF-8: valid UTF-8 that holds characters
// of more than one byte, with no reading as GBK that is more plausible (one with fewer of the
// characters that Chinese text seldom holds). A game is told by it when its moves do not tell.
bool ReadsAsUtf8(std::string_view text);
// The eight bytes Utf8ToGbk makes of the twelve at `utf8` when they are four characters of three
// bytes each that GBK writes in two bytes of 0x80 or more, as every character of a Chinese move;
// false for any other bytes. UTF-8 move text is read in place with it.
bool Utf8MoveToGbk(const char* utf8, char* gbk);

}  // namespace records
