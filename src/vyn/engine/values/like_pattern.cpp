#include "vyn/engine/values/like_pattern.h"

#include <string>

#include "platform/locale_collation.h"

namespace vyn {
namespace {

// One-character strings compared in the locale's collation. Bytes of double-byte characters are
// no characters on their own: they match only themselves.
bool SameCharacter(char a, char b, bool caseInsensitive) {
    if (a == b) return true;
    if (static_cast<unsigned char>(a) >= 0x80 || static_cast<unsigned char>(b) >= 0x80) return false;
    return platform::CompareLocaleGbkText(std::string_view(&a, 1), std::string_view(&b, 1), caseInsensitive) == 0;
}

bool SameCharacter(char16_t a, char16_t b, bool caseInsensitive) {
    if (a == b) return true;
    return platform::CompareLocaleText(std::u16string_view(&a, 1), std::u16string_view(&b, 1), caseInsensitive) == 0;
}

// Matching keeps one way back: the last "%" and where its match began. Giving a later "%" more
// text can only help, so an earlier "%" never needs to be tried again.
template <typename Char>
bool Match(std::basic_string_view<Char> text, std::basic_string_view<Char> pattern, bool escape, Char escapeChar,
           bool caseInsensitive) {
    const Char percent = '%', underscore = '_';
    size_t t = 0, p = 0;
    size_t starPattern = std::basic_string_view<Char>::npos, starText = 0;
    for (;;) {
        if (pattern.size() - p == 1 && pattern[p] == percent) return true;
        bool advanced = false;
        if (t == text.size()) {
            if (p == pattern.size()) return true;
        } else if (p < pattern.size() && pattern[p] == percent) {
            starPattern = p;
            starText = t;
            ++p;
            continue;
        } else if (p < pattern.size()) {
            size_t q = p;
            if (pattern[p] != underscore && escape && pattern[p] == escapeChar) ++q;
            if (q < pattern.size() &&
                ((q == p && pattern[q] == underscore) || SameCharacter(text[t], pattern[q], caseInsensitive))) {
                t += 1;
                p = q + 1;
                advanced = true;
            }
        }
        if (advanced) continue;
        // The last "%" takes one more character; it never takes the text's end.
        if (starPattern == std::basic_string_view<Char>::npos || starText + 1 >= text.size()) return false;
        t = ++starText;
        p = starPattern + 1;
    }
}

}  // namespace

bool IsStrMatchPattern(std::string_view text, std::string_view pattern, bool escape, char escapeChar,
                       bool caseInsensitive) {
    return Match<char>(text, pattern, escape, escapeChar, caseInsensitive);
}

bool IsWideStrMatchPattern(std::u16string_view text, std::u16string_view pattern, bool escape, char16_t escapeChar,
                           bool caseInsensitive) {
    return Match<char16_t>(text, pattern, escape, escapeChar, caseInsensitive);
}

}  // namespace vyn
