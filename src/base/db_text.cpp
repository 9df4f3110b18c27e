#include "base/db_text.h"

#include "base/text_encoding.h"
#include "platform/codepage.h"

std::string GbkToDbText(const std::string& gbk) { return ConvertCodePage(gbk, kCodePageGbk, kCodePageUtf8); }

std::string DbTextToGbk(const std::string& utf8) { return ConvertCodePage(utf8, kCodePageUtf8, kCodePageGbk); }

std::string GbkToDbTextLossy(const std::string& gbk) {
    return platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, gbk, "?");
}
