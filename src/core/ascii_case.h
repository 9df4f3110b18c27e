#pragma once
// Words of engine protocols, record files and pasted texts that are matched whatever the case of
// their ASCII letters. Only A-Z and a-z are folded, whatever the locale; the two bytes of a GBK
// character compare as they stand, so a trail byte that looks like a letter is never folded.
#include <string>
#include <string_view>

// Whether text begins with word, their ASCII letters compared without their case.
bool StartsWithNoCase(std::string_view text, std::string_view word);

// The text with its ASCII capitals made small, for comparing names and extensions.
std::string LowerAscii(std::string text);
