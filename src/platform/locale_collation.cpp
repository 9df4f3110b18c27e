#include "platform/locale_collation.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/codepage.h"

namespace platform {
namespace {

// The user's locale as ICU finds it in the environment; the POSIX locale has a tailoring that
// orders by code points (capitals apart from small letters), which is no string sort, so it
// and an empty name use the root order.
const char* CollationLocale() {
    const char* name = uloc_getDefault();
    if (!name || !*name || std::strncmp(name, "en_US_POSIX", 11) == 0 || std::strcmp(name, "c") == 0) return "";
    return name;
}

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;

Collator OpenCollator(bool ignoreCase) {
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open(CollationLocale(), &status));
    if (U_FAILURE(status)) return nullptr;
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, ignoreCase ? UCOL_SECONDARY : UCOL_TERTIARY, &status);
    if (U_FAILURE(status)) return nullptr;
    return collator;
}

// Opened once; comparing through one collator from several threads is safe.
const UCollator* CollatorFor(bool ignoreCase) {
    static const Collator caseSensitive = OpenCollator(false);
    static const Collator caseInsensitive = OpenCollator(true);
    return ignoreCase ? caseInsensitive.get() : caseSensitive.get();
}

std::u16string FromGbk(std::string_view text) {
    std::string bytes = ConvertLossy(Encoding::Gbk, Encoding::Utf16Le, text, std::string_view("\xFD\xFF", 2));
    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
    return units;
}

std::u16string ChangeCase(std::u16string_view text, bool upper) {
    std::u16string out(text.size() + 8, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const auto* source = reinterpret_cast<const UChar*>(text.data());
        auto* target = reinterpret_cast<UChar*>(out.data());
        int32_t n = upper ? u_strToUpper(target, static_cast<int32_t>(out.size()), source,
                                         static_cast<int32_t>(text.size()), "", &status)
                          : u_strToLower(target, static_cast<int32_t>(out.size()), source,
                                         static_cast<int32_t>(text.size()), "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<size_t>(n) + 1, u'\0');
            continue;
        }
        if (U_FAILURE(status)) return std::u16string(text);
        out.resize(static_cast<size_t>(n));
        return out;
    }
    return std::u16string(text);
}

std::u16string FoldCase(std::u16string_view text) {
    std::u16string out(text.size() * 3 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                              reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                              U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) return std::u16string(text);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

std::optional<int> CompareLocaleText(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
    const UCollator* collator = CollatorFor(ignoreCase);
    if (!collator) return std::nullopt;
    UCollationResult r =
        ucol_strcoll(collator, reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                     reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()));
    if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    // The collation ignores control characters altogether; texts that differ only there (or
    // only in such a way) still differ, in the order of their code units (case folded first when
    // case does not count), so that equal means the same text.
    const std::u16string x = ignoreCase ? FoldCase(a) : std::u16string(a);
    const std::u16string y = ignoreCase ? FoldCase(b) : std::u16string(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

std::optional<int> CompareLocaleGbkText(std::string_view a, std::string_view b, bool ignoreCase) {
    return CompareLocaleText(FromGbk(a), FromGbk(b), ignoreCase);
}

std::u16string LocaleUpperCase(std::u16string_view text) { return ChangeCase(text, true); }
std::u16string LocaleLowerCase(std::u16string_view text) { return ChangeCase(text, false); }

}  // namespace platform
