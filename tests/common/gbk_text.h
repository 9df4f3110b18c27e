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

// The UTF-8 form of the program's GBK text, to compare and print; a byte that is no GBK character
// shows as "?".
inline std::string Utf8(std::string_view gbk) {
    return platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, gbk, "?");
}
