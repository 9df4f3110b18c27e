#pragma once
// Text comparison in the user's locale, in place of the system's locale string comparison: string
// sort (hyphens and apostrophes count as symbols, not ignored), letters in dictionary order with
// small letters before capitals, optionally without regard to case. ICU's collation of the user's
// locale (the root order when the locale names none) does the work.
#include <optional>
#include <string_view>

namespace platform {

// -1, 0 or +1 as a sorts before, equal to or after b; nothing when the texts cannot be compared.
std::optional<int> CompareLocaleText(std::u16string_view a, std::u16string_view b, bool ignoreCase);

// The same for GBK texts (bytes that are no GBK character compare as U+FFFD).
std::optional<int> CompareLocaleGbkText(std::string_view a, std::string_view b, bool ignoreCase);

// Upper and lower case of UTF-16 text in the user's locale.
std::u16string LocaleUpperCase(std::u16string_view text);
std::u16string LocaleLowerCase(std::u16string_view text);

}  // namespace platform
