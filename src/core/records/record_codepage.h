#pragma once
// Code-page conversions the record readers and their tools need.
#include <string>
#include <string_view>

namespace records {

// GBK to UTF-8 and back for tools and tests; a byte that does not convert becomes "?".
std::string GbkToUtf8(std::string_view text);
std::string Utf8ToGbk(std::string_view text);

}  // namespace records
