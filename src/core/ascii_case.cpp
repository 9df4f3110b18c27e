#include "core/ascii_case.h"

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsGbkLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

}  // namespace

bool StartsWithNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (IsGbkLead(text[i]) && i + 1 < word.size()) {
            if (text.substr(i, 2) != word.substr(i, 2)) return false;
            ++i;
        } else if (AsciiLower(text[i]) != AsciiLower(word[i])) {
            return false;
        }
    }
    return true;
}

std::string LowerAscii(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsGbkLead(text[i]) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        text[i] = AsciiLower(text[i]);
    }
    return text;
}
