#include "vyn/engine/values/collation.h"

#include <array>
#include <cstring>

#include "platform/locale_collation.h"

namespace vyn {
namespace {

struct CaseTables {
    std::array<uint8_t, 256> upper{}, lower{};
    CaseTables() {
        for (int i = 0; i < 256; ++i) {
            upper[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
            lower[i] = static_cast<uint8_t>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
        }
    }
};
const CaseTables& Cases() {
    static const CaseTables tables;
    return tables;
}

std::array<uint8_t, 256> BuildOrderedChars() {
    std::array<uint8_t, 256> ranks{};
    for (int i = 0; i < 256; ++i) {
        const char ci[2] = {static_cast<char>(i), 0};
        int before = 0;
        for (int k = 0; k < 256; ++k) {
            const char ck[2] = {static_cast<char>(k), 0};
            if (CompareAnsiText(ck, ci, -1, false).value_or(0) < 0) ++before;
        }
        ranks[i] = static_cast<uint8_t>(before > 255 ? 255 : before);
    }
    return ranks;
}

// The bound is tested before the byte: a text that fills its buffer has no byte behind it to read.
size_t CutLength(const char* text, int32_t length) {
    size_t n = 0;
    while ((length < 0 || n < static_cast<size_t>(length)) && text[n] != 0) ++n;
    return n;
}

}  // namespace

const uint8_t* ToUpperChars() { return Cases().upper.data(); }
const uint8_t* ToLowerChars() { return Cases().lower.data(); }

const uint8_t* OrderedChars() {
    static const std::array<uint8_t, 256> ranks = BuildOrderedChars();
    return ranks.data();
}

void ChangeCaseCustom(char* text, const uint8_t* table) {
    if (!text) return;
    for (; *text; ++text) *text = static_cast<char>(table[static_cast<uint8_t>(*text)]);
}
void ToUpperCase(char* text) { ChangeCaseCustom(text, ToUpperChars()); }
void ToLowerCase(char* text) { ChangeCaseCustom(text, ToLowerChars()); }

std::string UpperCaseAnsi(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(ToUpperChars()[static_cast<uint8_t>(c)]);
    return out;
}

std::u16string WideUpperCase(std::u16string_view text) { return platform::LocaleUpperCase(text); }

std::optional<int> CompareAnsiText(const char* a, const char* b, int32_t length, bool ignoreCase) {
    return platform::CompareLocaleGbkText(std::string_view(a, CutLength(a, length)),
                                          std::string_view(b, CutLength(b, length)), ignoreCase);
}

std::u16string WideTextAt(const void* text, int32_t length) {
    const auto* bytes = static_cast<const uint8_t*>(text);
    std::u16string units;
    for (size_t i = 0; length < 0 || i < static_cast<size_t>(length); ++i) {
        char16_t unit;
        std::memcpy(&unit, bytes + 2 * i, 2);
        if (unit == 0) break;
        units.push_back(unit);
    }
    return units;
}

std::optional<int> CompareWideText(const void* a, const void* b, int32_t length, bool ignoreCase) {
    return platform::CompareLocaleText(WideTextAt(a, length), WideTextAt(b, length), ignoreCase);
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperCaseAnsi(a) == UpperCaseAnsi(b);
}

}  // namespace vyn
