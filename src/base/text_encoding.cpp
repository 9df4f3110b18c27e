#include "base/text_encoding.h"

#include <optional>

#include "base/simplified_chinese.h"
#include "platform/codepage.h"

namespace {

std::optional<platform::Encoding> EncodingOf(int codePage) {
    switch (codePage) {
        case kCodePageGbk:
            return platform::Encoding::Gbk;
        case kCodePageBig5:
            return platform::Encoding::Big5;
        case kCodePageUtf8:
            return platform::Encoding::Utf8;
        default:
            return std::nullopt;
    }
}

std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::string ConvertCodePage(std::string_view text, int sourceCodePage, int targetCodePage, int* outLength) {
    const std::optional<platform::Encoding> from = EncodingOf(sourceCodePage);
    const std::optional<platform::Encoding> to = EncodingOf(targetCodePage);
    std::optional<std::string> converted;
    if (from && to) converted = platform::ConvertExact(*from, *to, UpToZero(text));
    if (outLength) *outLength = converted ? static_cast<int>(converted->size()) + 1 : 0;
    return converted ? std::move(*converted) : std::string();
}

void Big5ToGbk(std::string& text) {
    if (text.empty()) return;
    const std::string traditional =
        platform::ConvertLossy(platform::Encoding::Big5, platform::Encoding::Utf8, text, "?");
    const std::optional<std::string> simplified = TraditionalToSimplified(traditional);
    // Valid UTF-8 always has a GB18030 form, so this conversion cannot fail.
    text = platform::ConvertExact(platform::Encoding::Utf8, platform::Encoding::Gbk,
                                  simplified ? *simplified : traditional)
               .value_or(std::string());
}
