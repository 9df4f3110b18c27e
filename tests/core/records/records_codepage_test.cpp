// UTF-8 text into GBK for the record readers: the same bytes as the converter gives for the
// whole text, whatever the text holds (every character, broken sequences, the real records).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "common/test_paths.h"
#include "core/records/record_codepage.h"
#include "platform/codepage.h"

namespace {

std::string ByConverter(const std::string& utf8) {
    return platform::ConvertLossy(platform::Encoding::Utf8, platform::Encoding::Gbk, utf8, "?");
}

std::string Utf8Of(unsigned codePoint) {
    std::string bytes;
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes += static_cast<char>(0xC0 | codePoint >> 6);
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        bytes += static_cast<char>(0xE0 | codePoint >> 12);
        bytes += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | codePoint >> 18);
        bytes += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return bytes;
}

TEST(RecordUtf8ToGbk, EveryCharacterOfTheBasicPlaneAsTheConverterGivesIt) {
    // Surrogate code points written as three bytes are no UTF-8: they must come out as the
    // converter's replacements too.
    std::string text;
    for (unsigned codePoint = 1; codePoint < 0x10000; ++codePoint) {
        text += Utf8Of(codePoint);
        if (codePoint % 7 == 0) text += ' ';
    }
    EXPECT_EQ(records::Utf8ToGbk(text), ByConverter(text));
}

TEST(RecordUtf8ToGbk, BrokenAndLongSequencesAsTheConverterGivesThem) {
    const std::string cases[] = {
        "\xE7\x82\xAE\xE4\xBA\x8C\xE5\xB9\xB3\xE4\xBA\x94",  // 炮二平五
        "\xE4\xB8 \xE7\x82\xAE",                             // a character cut short, then one whole
        "\xE4\xB8\xE7\x82\xAE",                              // cut short right before a whole one
        "\x80\xBF\xE7\x82\xAE\x80",                          // stray continuation bytes
        "\xE0\x81\xA1 \xC1\xA1 \xED\xA0\x80",                // overlong forms, a surrogate
        "\xF0\x9F\x98\x80\xE7\x82\xAE\xF0\x9F\x98",          // a four-byte character, then one cut
        "\xC2\xB7\xE9\xA9\xAC\xC3\x97\xEF\xBC\x98",          // two-byte characters between others
        "\xE7\x82",                                          // cut by the end of the text
        "\xEE\x80\x80\xEF\xBF\xBD\xEF\xBF\xBF",              // private use, the replacement character, U+FFFF
    };
    for (const std::string& text : cases) EXPECT_EQ(records::Utf8ToGbk(text), ByConverter(text)) << text;
}

// A move read in place: four three-byte characters give the converter's eight bytes exactly when
// each is a character GBK writes in two bytes of 0x80 or more, at any of the four places.
TEST(RecordUtf8MoveToGbk, EveryCharacterAtEveryPlaceOfAMove) {
    const std::string fill = Utf8Of(0x70AE);  // 炮
    int taken = 0;
    for (unsigned codePoint = 0x800; codePoint < 0x10000; ++codePoint) {
        const std::string character = Utf8Of(codePoint);
        const std::string gbk = ByConverter(character);
        const bool twoHighBytes = gbk.size() == 2 && static_cast<unsigned char>(gbk[1]) >= 0x80;
        // Every character first in the move; some at each of the other places too.
        const int places = codePoint % 97 == 0 ? 4 : 1;
        for (int place = 0; place < places; ++place) {
            std::string move;
            for (int i = 0; i < 4; ++i) move += i == place ? character : fill;
            char eight[8];
            ASSERT_EQ(records::Utf8MoveToGbk(records::Utf8CharacterTable(), move.data(), eight), twoHighBytes)
                << std::hex << codePoint;
            if (twoHighBytes) {
                ASSERT_EQ(std::string(eight, 8), ByConverter(move)) << std::hex << codePoint;
            }
        }
        taken += twoHighBytes;
    }
    EXPECT_GT(taken, 15000);  // the characters of GB2312 and more
    // Bytes that are no four three-byte characters.
    for (const std::string& bytes : {std::string("\xE7\x82\xAE\xE4\xBA\x8C\xE5\xB9\xB3\xE4\xBA\x35"),
                                     std::string("\xC2\xB7\xE7\x82\xAE\xE4\xBA\x8C\xE5\xB9\xB3\xE4"),
                                     std::string("\xE7\x82\xAE\xE4\xBA\x8C\xE5\xB9\xB3\xF0\x9F\x98"),
                                     std::string("\xC5\xDA\xB6\xFE\xC6\xBD\xCE\xE5\xA3\xB1\xA3\xB2")}) {
        char eight[8];
        EXPECT_FALSE(records::Utf8MoveToGbk(records::Utf8CharacterTable(), bytes.data(), eight));
    }
}

TEST(RecordUtf8ToGbk, TheRealChineseRecordsAsTheConverterGivesThem) {
    std::ifstream in(DataFolder() + "/pgn/chinese-notation-utf8.pgn", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(text.size(), 10000u);
    EXPECT_EQ(records::Utf8ToGbk(text), ByConverter(text));
}

}  // namespace
