#pragma once
// Text conversions at the program's boundaries, by Windows code page number: the program's own
// text is GBK (936), SQLite holds UTF-8 (65001), and some PGN files come in Big5 (950).

#include <string>
#include <string_view>

constexpr int kCodePageGbk = 936;
constexpr int kCodePageBig5 = 950;
constexpr int kCodePageUtf8 = 65001;

// The whole text (up to its first zero byte) converted between two of the code pages above.
// `outLength` receives the result's byte count plus one for a terminator, so an empty text gives
// 1; a text that does not convert, or an unknown code page, gives an empty result and 0.
std::string ConvertCodePage(std::string_view text, int sourceCodePage, int targetCodePage, int* outLength = nullptr);

// Converts Big5 text to GBK in simplified characters. A byte sequence that is no Big5 character
// becomes "?"; the rest is kept. Without the character table the text stays traditional.
void Big5ToGbk(std::string& text);
