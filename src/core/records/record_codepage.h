#pragma once
// Code-page conversions the record readers and their tools need.
#include <optional>
#include <string>
#include <string_view>

namespace records {

// Big5 text to GBK with the traditional characters replaced by their simplified forms
// (OpenCC's "t2s" mapping); nullopt when the text is not valid Big5.
std::optional<std::string> Big5ToSimplifiedGbk(std::string_view text);
// GBK to UTF-8 and back for tools and tests; a byte that does not convert becomes "?".
std::string GbkToUtf8(std::string_view text);
std::string Utf8ToGbk(std::string_view text);

}  // namespace records
