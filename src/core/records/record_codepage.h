#pragma once
// Code-page conversions the record readers need: Big5 move text and UTF-8 for the dump tool.
#include <optional>
#include <string>
#include <string_view>

namespace records {

// Converts `text` between two iconv encodings; nullopt when it holds bytes invalid in `from`.
std::optional<std::string> ConvertEncoding(std::string_view text, const char* from, const char* to);
// Big5 text to GBK with the traditional characters replaced by their simplified forms
// (OpenCC's "t2s" mapping); nullopt when the text is not valid Big5.
std::optional<std::string> Big5ToSimplifiedGbk(std::string_view text);
// GBK (read as GB18030, so nothing is lost) to UTF-8 and back; invalid bytes become "?".
std::string GbkToUtf8(std::string_view text);
std::string Utf8ToGbk(std::string_view text);

}  // namespace records
