#include "core/records/record_codepage.h"

#include "platform/codepage.h"

namespace records {

std::string GbkToUtf8(std::string_view text) {
    return platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, text, "?");
}

std::string Utf8ToGbk(std::string_view text) {
    return platform::ConvertLossy(platform::Encoding::Utf8, platform::Encoding::Gbk, text, "?");
}

}  // namespace records
