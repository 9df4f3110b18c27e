#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <memory>

namespace platform {

namespace {

constexpr int kEncodingCount = 4;

const char* IconvName(Encoding encoding) {
    switch (encoding) {
        case Encoding::Gbk:
            return "GB18030";
        case Encoding::Big5:
            return "CP950";  // Windows' Big5, with the euro sign and the ETEN additions
        case Encoding::Utf8:
            return "UTF-8";
        case Encoding::Utf16Le:
            return "UTF-16LE";
    }
    return "";
}

IconvConverter& ConverterFor(Encoding from, Encoding to) {
    thread_local std::array<std::unique_ptr<IconvConverter>, kEncodingCount * kEncodingCount> cache;
    auto& slot = cache[static_cast<int>(from) * kEncodingCount + static_cast<int>(to)];
    if (!slot) slot = std::make_unique<IconvConverter>(IconvName(from), IconvName(to));
    return *slot;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Most text the program converts (keys, numbers, paths) is plain ASCII, which all encodings
// but UTF-16 share byte for byte.
bool PassesUnchanged(Encoding from, Encoding to, std::string_view text) {
    return from != Encoding::Utf16Le && to != Encoding::Utf16Le && IsAscii(text);
}

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsDigit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }

std::size_t GbkCharacterLength(std::string_view text, std::size_t at) {
    if (!IsGbkLeadByte(static_cast<unsigned char>(text[at]))) return 1;
    if (at + 1 < text.size() && IsDigit(static_cast<unsigned char>(text[at + 1]))) return 4;
    return 2;
}

}  // namespace

ConversionResult Convert(Encoding from, Encoding to, std::string_view text, std::size_t maxOutputBytes) {
    if (PassesUnchanged(from, to, text)) {
        const std::size_t kept = std::min(text.size(), maxOutputBytes);
        return {std::string(text.substr(0, kept)),
                kept == text.size() ? ConversionEnd::Complete : ConversionEnd::OutputFull, kept};
    }
    return ConverterFor(from, to).Convert(text, maxOutputBytes);
}

std::optional<std::string> ConvertExact(Encoding from, Encoding to, std::string_view text) {
    ConversionResult result = Convert(from, to, text);
    if (result.end != ConversionEnd::Complete) return std::nullopt;
    return std::move(result.text);
}

std::string ConvertLossy(Encoding from, Encoding to, std::string_view text, std::string_view replacement) {
    if (PassesUnchanged(from, to, text)) return std::string(text);
    return ConverterFor(from, to).ConvertLossy(text, replacement);
}

std::optional<std::string> GbkToUtf8(std::string_view gbk) { return ConvertExact(Encoding::Gbk, Encoding::Utf8, gbk); }

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    return ConvertExact(Encoding::Utf8, Encoding::Gbk, utf8);
}

std::size_t GbkPrefixLength(std::string_view gbk, std::size_t maxBytes) {
    std::size_t length = 0;
    while (length < gbk.size()) {
        const std::size_t next = length + GbkCharacterLength(gbk, length);
        if (next > maxBytes) break;
        length = next;
    }
    return std::min(length, gbk.size());
}

}  // namespace platform
