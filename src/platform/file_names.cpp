#include "platform/file_names.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "platform/codepage.h"

namespace platform {

namespace {

// Lead byte of a kept byte: never a byte of a GBK (or GB18030) character.
constexpr char kKeptByte = '\xFF';
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// The kept byte at text[at] (0xFF and two hex digits); -1 when the text there is no kept byte
// this file writes (only bytes that are no UTF-8, all of them 0x80 or above, are kept).
int KeptByteAt(std::string_view text, std::size_t at) {
    if (at + 3 > text.size() || text[at] != kKeptByte) return -1;
    const int high = HexValue(text[at + 1]), low = HexValue(text[at + 2]);
    if (high < 0 || low < 0) return -1;
    const int byte = high * 16 + low;
    return byte >= 0x80 ? byte : -1;
}

// The length of the well-formed UTF-8 character at bytes[at], 0 when there is none.
std::size_t Utf8CharacterLength(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    // Overlong forms, UTF-16 surrogates and code points above U+10FFFF.
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) || (lead == 0xF0 && byte(1) < 0x90) ||
        (lead == 0xF4 && byte(1) > 0x8F))
        return 0;
    return length;
}

void KeepByte(std::string& text, unsigned char byte) {
    text += kKeptByte;
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
}

// One table look-up a byte: a title is built for every game read, with three names tested.
constexpr std::array<bool, 256> kNotInFileNames = [] {
    std::array<bool, 256> unsafe{};
    for (int c = 0; c < 0x20; ++c) unsafe[static_cast<size_t>(c)] = true;
    for (char c : std::string_view("?\\/:\"<>*|")) unsafe[static_cast<unsigned char>(c)] = true;
    return unsafe;
}();

}  // namespace

std::optional<std::filesystem::path> ToOsPath(std::string_view gbkPath) {
    // The system would read a name only up to a zero byte: a different file.
    if (gbkPath.find('\0') != std::string_view::npos) return std::nullopt;
    std::string os;
    std::size_t at = 0;
    while (at < gbkPath.size()) {
        const std::size_t kept = std::min(gbkPath.find(kKeptByte, at), gbkPath.size());
        if (kept > at) {
            std::optional<std::string> utf8 = GbkToUtf8(gbkPath.substr(at, kept - at));
            if (!utf8) return std::nullopt;
            os += *utf8;
        }
        if (kept == gbkPath.size()) break;
        const int byte = KeptByteAt(gbkPath, kept);
        if (byte < 0) return std::nullopt;
        os += static_cast<char>(byte);
        at = kept + 3;
    }
    return std::filesystem::path(std::move(os));
}

std::string OsPathText(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    if (std::optional<std::string> gbk = Utf8ToGbk(bytes)) return *gbk;
    std::string text;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = at;
        while (end < bytes.size()) {
            const std::size_t length = Utf8CharacterLength(bytes, end);
            if (length == 0) break;
            end += length;
        }
        const std::string_view run = std::string_view(bytes).substr(at, end - at);
        if (std::optional<std::string> gbk = Utf8ToGbk(run))
            text += *gbk;
        else
            for (char c : run) KeepByte(text, static_cast<unsigned char>(c));
        if (end < bytes.size()) KeepByte(text, static_cast<unsigned char>(bytes[end++]));
        at = end;
    }
    return text;
}

std::string ShownPath(std::string_view gbkPath) {
    std::string shown;
    for (std::size_t at = 0; at < gbkPath.size();) {
        const int byte = KeptByteAt(gbkPath, at);
        if (byte < 0) {
            shown += gbkPath[at++];
        } else {
            shown += static_cast<char>(byte);
            at += 3;
        }
    }
    return shown;
}

std::optional<std::string> FromOsPath(const std::filesystem::path& path) { return Utf8ToGbk(path.native()); }

bool IsRegularFile(std::string_view gbkPath) {
    const std::optional<std::filesystem::path> path = ToOsPath(gbkPath);
    std::error_code error;
    return path && std::filesystem::is_regular_file(*path, error);
}

std::filesystem::path ExecutablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

bool IsFileNameSafe(std::string_view text) {
    for (char c : text)
        if (kNotInFileNames[static_cast<unsigned char>(c)]) return false;
    return true;
}

std::string FileNameSafeText(std::string_view text) {
    std::string safe(text);
    for (char& c : safe)
        if (kNotInFileNames[static_cast<unsigned char>(c)]) c = '_';
    return safe;
}

}  // namespace platform
