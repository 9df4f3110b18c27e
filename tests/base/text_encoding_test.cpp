#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/codepage.h"

namespace {

const std::string kMiddle = "\xD6\xD0";          // 中 in GBK
const std::string kMiddleUtf8 = "\xE4\xB8\xAD";  // 中 in UTF-8

TEST(ConvertCodePage, Cases) {
    struct Case {
        const char* name;
        std::string text;
        int from;
        int to;
        std::string expected;
        int expectedLength;
    };
    const Case cases[] = {
        {"ASCII", "abc", kCodePageGbk, kCodePageUtf8, "abc", 4},
        {"empty", "", kCodePageGbk, kCodePageUtf8, "", 1},
        {"GBK to UTF-8", "a" + kMiddle, kCodePageGbk, kCodePageUtf8, "a" + kMiddleUtf8, 5},
        {"UTF-8 to GBK", kMiddleUtf8 + "b", kCodePageUtf8, kCodePageGbk, kMiddle + "b", 4},
        {"stops at a zero byte", std::string("ab\0cd", 5), kCodePageGbk, kCodePageUtf8, "ab", 3},
        {"outside GBK kept", "\xF0\x9F\x98\x80", kCodePageUtf8, kCodePageGbk, "\x94\x39\xFC\x36", 5},
        {"invalid GBK", "a\xBA", kCodePageGbk, kCodePageUtf8, "", 0},
        {"invalid UTF-8", "a\xE4\xB8", kCodePageUtf8, kCodePageGbk, "", 0},
        {"unknown code page", "abc", 1252, kCodePageUtf8, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int length = -7;
        EXPECT_EQ(ConvertCodePage(c.text, c.from, c.to, &length), c.expected);
        EXPECT_EQ(length, c.expectedLength);
    }
}

std::string ToBig5(const std::string& utf8) {
    return platform::ConvertExact(platform::Encoding::Utf8, platform::Encoding::Big5, utf8).value();
}

std::string ToGbk(const std::string& utf8) { return platform::Utf8ToGbk(utf8).value(); }

TEST(Big5ToGbk, TraditionalMovesBecomeSimplifiedGbk) {
    // A Big5 PGN's move text and header: traditional characters, full-width digits.
    std::string text = ToBig5("[Red \"紅方\"]\r\n1. 炮二平五 馬８進７ 2. 馬二進三 車９平８");
    Big5ToGbk(text);
    EXPECT_EQ(text, ToGbk("[Red \"红方\"]\r\n1. 炮二平五 马８进７ 2. 马二进三 车９平８"));
}

TEST(Big5ToGbk, EdgeCases) {
    std::string ascii = "1. h2e2 h9g7 {comment} 1-0\r\n";
    const std::string before = ascii;
    Big5ToGbk(ascii);
    EXPECT_EQ(ascii, before);

    std::string empty;
    Big5ToGbk(empty);
    EXPECT_EQ(empty, "");

    // A byte that is no Big5 character becomes "?", the rest is kept.
    std::string broken = "a\xA4\x20" + ToBig5("車") + "\xA4";
    Big5ToGbk(broken);
    EXPECT_EQ(broken, "a? " + ToGbk("车") + "?");
}

}  // namespace
