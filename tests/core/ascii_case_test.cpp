// Protocol words and record markers matched whatever the case of their ASCII letters, in text
// that may hold GBK characters.
#include "core/ascii_case.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

struct Case {
    std::string_view text;
    std::string_view word;
    bool starts;
};

TEST(AsciiCase, StartsWithNoCase) {
    const Case cases[] = {
        {"info depth 12", "info ", true},
        {"INFO depth 12", "info ", true},
        {"Info", "info ", false},  // shorter than the word
        {"informed", "info ", false},
        {"WinBoard 2", "WINBOARD", true},
        {"UCCI", "UCI", false},
        {"anything", "", true},
        {"", "", true},
        // A GBK character whose trail byte is a letter: "\xC1\x41" is not "\xC1\x61".
        {"\xC1\x41 name", "\xC1\x61", false},
        {"\xC1\x41 name", "\xC1\x41 NAME", true},
        // Bytes beyond ASCII are not letters, whatever the locale.
        {"name\xC4", "NAME\xE4", false},
        {"@[`{", "@[`{", true},
        {"@", "`", false},  // the bytes either side of A-Z and a-z stay apart
        {"[", "{", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartsWithNoCase(c.text, c.word), c.starts) << "text \"" << c.text << "\", word \"" << c.word << "\"";
}

TEST(AsciiCase, LowerAsciiFoldsCapitalsAndLeavesGbkCharactersWhole) {
    const std::pair<std::string, std::string> cases[] = {
        {"GAME.PGN", "game.pgn"},
        {"Bk.Png", "bk.png"},
        {"@[`{", "@[`{"},
        // "\xC1\x41" is one GBK character whose trail byte reads as "A": it stays as it is.
        {"\xC1\x41X.XQF", "\xC1\x41x.xqf"},
        // A lone byte beyond ASCII at the end has no trail byte to take along.
        {"NAME\xC4", "name\xC4"},
        {"", ""},
    };
    for (const auto& [text, lower] : cases) EXPECT_EQ(LowerAscii(text), lower) << text;
}

}  // namespace
