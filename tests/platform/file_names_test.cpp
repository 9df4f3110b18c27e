#include "platform/file_names.h"

#include <gtest/gtest.h>

#include "common/temp_folder.h"

namespace platform {
namespace {

TEST(FileNames, GbkNamesReachTheFileSystemAsUtf8) {
    TempFolder folder;
    // "红方.pgn" in GBK.
    const std::string gbkName = "\xBA\xEC\xB7\xBD.pgn";
    const std::optional<std::filesystem::path> path = ToOsPath((folder.path().string() + "/") + gbkName);
    ASSERT_TRUE(path);
    WriteBytes(*path, "x");
    EXPECT_TRUE(std::filesystem::exists(folder / "\xE7\xBA\xA2\xE6\x96\xB9.pgn"));
    EXPECT_EQ(FromOsPath(*path), (folder.path().string() + "/") + gbkName);
}

TEST(FileNames, NamesThatDoNotConvertAreRefused) {
    EXPECT_FALSE(ToOsPath("/tmp/\xBA"));
    EXPECT_FALSE(ToOsPath("\x80.db"));
    EXPECT_FALSE(ToOsPath("a\xBA\x20.db"));
    // The system would stop at the zero byte and open "/tmp/a.db" instead.
    EXPECT_FALSE(ToOsPath(std::string("/tmp/a.db\0b", 11)));
    EXPECT_FALSE(FromOsPath(std::filesystem::path("/tmp/\xFF\xFE")));
}

// A name is bytes: the command line may name a file whose name is GBK, not UTF-8 (copied from a
// Windows collection). Its text keeps those bytes, so the very file opens, not the one whose UTF-8
// name has the same characters, and its title shows the characters.
TEST(FileNames, NamesThatAreNoUtf8KeepTheirBytes) {
    const struct {
        std::string os;
        std::string text;
    } cases[] = {
        {"/d/\xC6\xE5\xC6\xD7.xqf",
         "/d/\xFF"
         "C6\xFF"
         "E5\xFF"
         "C6\xFF"
         "D7.xqf"},  // 棋谱 in GBK
        {"/\xE4\xB8\xAD/\xD6\xD0.pgn",
         "/\xD6\xD0/\xFF"
         "D6\xFF"
         "D0.pgn"},  // 中 in UTF-8, then in GBK
        {"/a\xE9\xC3",
         "/a\xFF"
         "E9\xFF"
         "C3"},  // Latin-1, a cut UTF-8 lead
        {"/\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80",
         "/\xFF"
         "C0\xFF"
         "AF\xFF"
         "ED\xFF"
         "A0\xFF"
         "80\xFF"
         "F4\xFF"
         "90\xFF"
         "80\xFF"
         "80"},                                  // overlong, surrogate, > U+10FFFF
        {"/\xE7\xBA\xA2.pgn", "/\xBA\xEC.pgn"},  // plain UTF-8: plain GBK
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.os));
        EXPECT_EQ(OsPathText(c.os), c.text);
        EXPECT_EQ(ToOsPath(c.text).value().native(), c.os);
    }
    EXPECT_EQ(ShownPath("/d/\xFF"
                        "C6\xFF"
                        "E5.xqf"),
              "/d/\xC6\xE5.xqf");
    EXPECT_EQ(ShownPath("\xBA\xEC.pgn"), "\xBA\xEC.pgn");

    TempFolder folder;
    WriteBytes(folder / "\xC6\xE5.xqf", "gbk");
    WriteBytes(folder / "\xE6\xA3\x8B.xqf", "utf8");
    EXPECT_EQ(ReadBytes(ToOsPath(OsPathText(folder / "\xC6\xE5.xqf")).value()), "gbk");
    EXPECT_EQ(ReadBytes(ToOsPath(OsPathText(folder / "\xE6\xA3\x8B.xqf")).value()), "utf8");

    // Only what OsPathText writes reads as a kept byte: ASCII (or a zero byte) is never one.
    for (const char* refused : {"/a\xFF",
                                "/a\xFF"
                                "C",
                                "/a\xFF"
                                "c6",
                                "/a\xFF"
                                "41",
                                "/a\xFF"
                                "00",
                                "/a\xFF\xFF"
                                "C6"})
        EXPECT_FALSE(ToOsPath(refused)) << testing::PrintToString(std::string(refused));
}

TEST(FileNames, LongAndUnusualNamesConvertWhole) {
    // The GBK middle dot is U+00B7; 100 Chinese characters are 300 bytes in UTF-8, all kept.
    EXPECT_EQ(ToOsPath("\xA1\xA4").value(), "\xC2\xB7");
    std::string gbk, utf8;
    for (int i = 0; i < 100; ++i) gbk += "\xD6\xD0", utf8 += "\xE4\xB8\xAD";
    EXPECT_EQ(ToOsPath("/" + gbk + "/a.db").value(), "/" + utf8 + "/a.db");
}

// A title becomes a file name: each character no file name may hold gives way to "_", and the
// Chinese of a UTF-8 name (no byte of which is below 0x80) stays as it is.
TEST(FileNames, CharactersNoFileNameHoldsAreReplaced) {
    struct Case {
        std::string text, safe;
    };
    for (const Case& c :
         {Case{"\xE5\x85\x88?? 1 0.pgn", "\xE5\x85\x88__ 1 0.pgn"}, Case{"a:b/c\\d*e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
          Case{std::string("tab\tnew\nline\x1F\0", 14), "tab_new_line__"},
          Case{"\xE7\xBA\xA2\xE6\x96\xB9 (2).pgn", "\xE7\xBA\xA2\xE6\x96\xB9 (2).pgn"}}) {
        EXPECT_EQ(FileNameSafeText(c.text), c.safe) << c.text;
        EXPECT_EQ(IsFileNameSafe(c.text), c.text == c.safe) << c.text;
        EXPECT_TRUE(IsFileNameSafe(c.safe)) << c.safe;
    }
}

TEST(FileNames, ExecutablePathNamesThisTestProgram) {
    const std::filesystem::path executable = ExecutablePath();
    EXPECT_TRUE(executable.is_absolute());
    EXPECT_EQ(executable.filename(), "platform_tests");
}

}  // namespace
}  // namespace platform
