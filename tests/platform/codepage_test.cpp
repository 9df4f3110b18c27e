#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// "红方" in GBK and in UTF-8.
const std::string kRedSideGbk = "\xBA\xEC\xB7\xBD";
const std::string kRedSideUtf8 = "\xE7\xBA\xA2\xE6\x96\xB9";

TEST(CodePage, GbkAndUtf8RoundTrip) {
    EXPECT_EQ(GbkToUtf8("abc " + kRedSideGbk), "abc " + kRedSideUtf8);
    EXPECT_EQ(Utf8ToGbk("abc " + kRedSideUtf8), "abc " + kRedSideGbk);
    EXPECT_EQ(GbkToUtf8(""), "");
    // The middle dot, a two-byte GBK character that UTF-8 writes in two bytes.
    EXPECT_EQ(GbkToUtf8("\xA1\xA4"), "\xC2\xB7");
}

TEST(CodePage, CharactersOutsideGbkSurviveAsGb18030) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string gb18030;
    };
    const Case cases[] = {
        {"emoji U+1F600", "\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"},
        {"CJK extension B U+20000", "\xF0\xA0\x80\x80", "\x95\x32\x82\x36"},
        {"CJK extension A U+3400", "\xE3\x90\x80", "\x81\x39\xEE\x39"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> gbk = Utf8ToGbk(kRedSideUtf8 + c.utf8 + "x");
        ASSERT_TRUE(gbk);
        EXPECT_EQ(*gbk, kRedSideGbk + c.gb18030 + "x");
        EXPECT_EQ(GbkToUtf8(*gbk), kRedSideUtf8 + c.utf8 + "x");
    }
}

TEST(CodePage, InvalidGbkIsRefusedNotGuessed) {
    const std::string cases[] = {
        "ab\xBA",            // lead byte at the end
        "\xBA\x20\xB7\xBD",  // lead byte before a space
        "\x80",              // no GB18030 byte on its own
        "\xFF\xFF",
        "\x81\x30\x81",  // four-byte form cut short
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_FALSE(GbkToUtf8(text));
    }
    const ConversionResult result = Convert(Encoding::Gbk, Encoding::Utf8, "ab\xBA\x20");
    EXPECT_EQ(result.end, ConversionEnd::BadCharacter);
    EXPECT_EQ(result.inputUsed, 2u);
    EXPECT_EQ(result.text, "ab");
    EXPECT_EQ(Convert(Encoding::Gbk, Encoding::Utf8, "ab\xBA").end, ConversionEnd::IncompleteInput);
}

TEST(CodePage, InvalidUtf8IsRefused) {
    EXPECT_FALSE(Utf8ToGbk("\xC3"));
    EXPECT_FALSE(Utf8ToGbk("a\xE7\xBA"));
    EXPECT_FALSE(Utf8ToGbk("\xED\xA0\x80"));  // a surrogate written as UTF-8
}

TEST(CodePage, Big5ToUtf8) {
    // "中車" and the euro sign that Windows' Big5 adds.
    EXPECT_EQ(ConvertExact(Encoding::Big5, Encoding::Utf8, "\xA4\xA4\xA8\xAE\xA3\xE1"),
              "\xE4\xB8\xAD\xE8\xBB\x8A\xE2\x82\xAC");
    EXPECT_EQ(ConvertExact(Encoding::Big5, Encoding::Utf8, "1. e4"), "1. e4");
    EXPECT_FALSE(ConvertExact(Encoding::Big5, Encoding::Utf8, "\xA4"));
}

TEST(CodePage, Utf16RoundTrip) {
    const std::optional<std::string> utf16 = ConvertExact(Encoding::Gbk, Encoding::Utf16Le, "a" + kRedSideGbk);
    ASSERT_TRUE(utf16);
    EXPECT_EQ(*utf16, std::string("a\0\xA2\x7E\xB9\x65", 6));
    EXPECT_EQ(ConvertExact(Encoding::Utf16Le, Encoding::Gbk, *utf16), "a" + kRedSideGbk);
}

TEST(CodePage, OutputLimitKeepsWholeCharacters) {
    struct Case {
        std::string gbk;
        std::size_t limit;
        std::string expected;
        ConversionEnd end;
    };
    const Case cases[] = {
        {kRedSideGbk, 6, kRedSideUtf8, ConversionEnd::Complete},
        {kRedSideGbk, 5, "\xE7\xBA\xA2", ConversionEnd::OutputFull},
        {kRedSideGbk, 2, "", ConversionEnd::OutputFull},
        {"abcdef", 4, "abcd", ConversionEnd::OutputFull},
        {"ab" + kRedSideGbk, 4, "ab", ConversionEnd::OutputFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        const ConversionResult result = Convert(Encoding::Gbk, Encoding::Utf8, c.gbk, c.limit);
        EXPECT_EQ(result.text, c.expected);
        EXPECT_EQ(result.end, c.end);
    }
}

TEST(CodePage, LossyConversionReplacesOnlyTheBadBytes) {
    EXPECT_EQ(ConvertLossy(Encoding::Gbk, Encoding::Utf8, "a\x80" + kRedSideGbk + "\xFF", "?"),
              "a?" + kRedSideUtf8 + "?");
    EXPECT_EQ(ConvertLossy(Encoding::Gbk, Encoding::Utf8, kRedSideGbk, "?"), kRedSideUtf8);
    EXPECT_EQ(ConvertLossy(Encoding::Gbk, Encoding::Utf8, "x\xBA", "?"), "x?");
}

TEST(CodePage, GbkPrefixNeverEndsInsideACharacter) {
    const std::string fourByte = "\x94\x39\xFC\x36";
    struct Case {
        std::string text;
        std::size_t limit;
        std::size_t expected;
    };
    const Case cases[] = {
        {"abc", 2, 2},
        {"abc", 10, 3},
        {kRedSideGbk, 3, 2},
        {kRedSideGbk, 4, 4},
        {"a" + kRedSideGbk, 2, 1},
        {"a" + fourByte, 4, 1},
        {"a" + fourByte, 5, 5},
        {"", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " limit " + std::to_string(c.limit));
        EXPECT_EQ(GbkPrefixLength(c.text, c.limit), c.expected);
    }
}

// Each thread has its own converters: concurrent conversions must not mix their states.
TEST(CodePage, ThreadsConvertIndependently) {
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                const std::string gbk = std::to_string(t) + kRedSideGbk + std::to_string(i);
                if (GbkToUtf8(gbk) != std::to_string(t) + kRedSideUtf8 + std::to_string(i)) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(8, 0));
}

}  // namespace
}  // namespace platform
