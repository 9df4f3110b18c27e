#pragma once
// The logic keeps its texts as GBK bytes; the tests write theirs as UTF-8 and convert them here.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/codepage.h"

// The GBK bytes of a text written in UTF-8. A text GBK cannot hold is a fault of the test itself,
// so it throws rather than hand the code under test a changed text.
inline std::string Gbk(std::string_view utf8) {
    std::optional<std::string> gbk = platform::Utf8ToGbk(utf8);
    if (!gbk) throw std::invalid_argument("no GBK form for the test's text \"" + std::string(utf8) + "\"");
    return *gbk;
}
