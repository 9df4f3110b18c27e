#include "platform/profile_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/gbk_text.h"

namespace platform {
namespace {

// A settings file as the program and Windows write it, with the quirks the lookups must survive.
const std::string kSettings =
    Gbk("; written by hand\r\n"
        "[Engines]\r\n"
        "AutoSave=1\r\n"
        "  HashSize =  64  \r\n"
        "LastChessFile=\"C:\\games\\a.pgn\"\r\n"
        "Quoted='x'\r\n"
        "HalfQuoted=\"x\r\n"
        "Empty=\r\n"
        "AutoSave=2\r\n"
        ";Commented=1\r\n"
        "NoEquals\r\n"
        "\r\n"
        "[other]\r\n"
        "Ver=20160710\r\n"
        "UserName=红方\r\n"
        "[Engines]\r\n"
        "OnlyInSecond=1\r\n"
        "[ Spaced ]\r\n"
        "a=1\r\n");

TEST(ProfileText, Lookups) {
    const ProfileText text(kSettings);
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Engines", "AutoSave", "1"},  // the first of two equal keys wins
        {"ENGINES", "autosave", "1"},  // names match without regard to case
        {"OTHER", "Ver", "20160710"},
        {"Engines", "HashSize", "64"},                     // blanks around key and value are dropped
        {"Engines", "LastChessFile", "C:\\games\\a.pgn"},  // matching quotes are dropped
        {"Engines", "Quoted", "x"},
        {"Engines", "HalfQuoted", "\"x"},
        {"Engines", "Empty", ""},
        {"Engines", "Missing", std::nullopt},
        {"Missing", "AutoSave", std::nullopt},
        {"Engines", "OnlyInSecond", std::nullopt},  // a repeated section is never read
        {"Engines", ";Commented", std::nullopt},
        {"Engines", "NoEquals", std::nullopt},
        {"OTHER", "UserName", Gbk("红方")},  // GBK bytes as they are
        {" Spaced ", "a", "1"},              // a section name keeps its inner blanks
        {"Spaced", "a", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_EQ(text.Find(c.section, c.key), c.expected);
    }
}

TEST(ProfileText, EmptyTextHasNothing) {
    EXPECT_EQ(ProfileText().Find("OTHER", "Ver"), std::nullopt);
    EXPECT_EQ(ProfileText("garbage without lines").Find("OTHER", "Ver"), std::nullopt);
}

TEST(ProfileText, LfOnlyFilesAndAMissingLastLineEnd) {
    const ProfileText text("[OTHER]\nVer=20160710\nUserName=a\n[Image]\nAutoLevel=3");
    EXPECT_EQ(text.Find("OTHER", "UserName"), "a");
    EXPECT_EQ(text.Find("Image", "AutoLevel"), "3");
}

// B0 5D and B0 41 are GBK characters whose second bytes are "]" and "A".
TEST(ProfileText, GbkNamesAreReadByCharacter) {
    const std::string gbkSection = "\xB0\x5D";
    const ProfileText text("[" + gbkSection + "]\r\nk=1\r\n[\xB0\x41]\r\nk=2\r\n");
    EXPECT_EQ(text.Find(gbkSection, "k"), "1");
    EXPECT_EQ(text.Find("\xB0\x41", "K"), "2");
    EXPECT_EQ(text.Find("\xB0\x61", "k"), std::nullopt);  // no case folding inside a character
}

TEST(ProfileText, WritingReplacesTheLineInPlace) {
    ProfileText text(kSettings);
    text.Set("engines", "hashsize", "128");
    std::string expected = kSettings;
    expected.replace(expected.find("  HashSize =  64  "), 18, "HashSize=128");
    EXPECT_EQ(text.Bytes(), expected);  // comments, blank lines, quotes and the key's spelling kept
}

TEST(ProfileText, WritingTheFirstOfEqualKeysOnly) {
    ProfileText text(kSettings);
    text.Set("Engines", "AutoSave", "5");
    EXPECT_EQ(text.Find("Engines", "AutoSave"), "5");
    EXPECT_NE(text.Bytes().find("AutoSave=2\r\n"), std::string::npos);
}

TEST(ProfileText, WritingANewKeyAddsItAtTheEndOfItsSection) {
    ProfileText text("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    text.Set("a", "z", "3");
    EXPECT_EQ(text.Bytes(), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
    text.Set("B", "w", "4");
    EXPECT_EQ(text.Bytes(), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\nw=4\r\n");
}

TEST(ProfileText, WritingANewSectionAppendsIt) {
    struct Case {
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"", "[OTHER]\r\nVer=20160710\r\n"},
        {"[A]\r\nx=1\r\n", "[A]\r\nx=1\r\n[OTHER]\r\nVer=20160710\r\n"},
        {"[A]\r\nx=1", "[A]\r\nx=1\r\n[OTHER]\r\nVer=20160710\r\n"},
        {"[A]\nx=1\n", "[A]\nx=1\n[OTHER]\nVer=20160710\n"},  // an LF file stays LF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.before));
        ProfileText text(c.before);
        text.Set("OTHER", "Ver", "20160710");
        EXPECT_EQ(text.Bytes(), c.after);
    }
}

TEST(ProfileText, WritingIntoASectionWhoseLastLineHasNoEnd) {
    ProfileText text("[A]\nx=1");
    text.Set("A", "y", "2");
    EXPECT_EQ(text.Bytes(), "[A]\nx=1\ny=2");
    EXPECT_EQ(text.Find("A", "y"), "2");
}

TEST(ProfileText, GbkValuesRoundTripByteForByte) {
    // Every second byte GBK allows after one lead byte (among them "[", "]" and "\\"), and a
    // four-byte GB18030 character.
    std::string value;
    for (int second = 0x40; second <= 0xFE; ++second) {
        if (second == 0x7F) continue;
        value += '\xB0';
        value += static_cast<char>(second);
    }
    value += "\x94\x39\xFC\x36";
    ProfileText text("[OTHER]\r\nUserName=a\r\n");
    text.Set("OTHER", "UserName", value);
    EXPECT_EQ(text.Find("OTHER", "UserName"), value);
    EXPECT_EQ(text.Bytes(), "[OTHER]\r\nUserName=" + value + "\r\n");
}

TEST(ProfileText, InvalidBytesAreKeptAndDoNotDisturbOtherKeys) {
    const std::string garbage = std::string("\xFF\x00\x80\xBA", 4) + "\r\x1a\r\n";
    ProfileText text("[A]\r\n" + garbage + "x=1\r\n[B\r\ny=2\r\n");
    EXPECT_EQ(text.Find("A", "x"), "1");
    EXPECT_EQ(text.Find("A", "y"), "2");  // "[B" without "]" opens no section
    text.Set("A", "x", "3");
    EXPECT_EQ(text.Bytes(), "[A]\r\n" + garbage + "x=3\r\n[B\r\ny=2\r\n");
}

TEST(ProfileText, NumbersAsWindowsReadsThem) {
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {
        {"7", 7},           {"-5", -5},
        {"+12", 12},        {" 42", 42},
        {"12ab", 12},       {"ab", 0},
        {"", 99},           {"0x10", 0},
        {"-", 0},           {"2147483647", 2147483647},
        {"4294967295", -1}, {"-2147483648", -2147483647 - 1},
        {"4294967296", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ParseProfileInt(c.value, 99), c.expected);
    }
}

}  // namespace
}  // namespace platform
