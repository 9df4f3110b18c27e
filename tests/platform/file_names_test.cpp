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

TEST(FileNames, LongAndUnusualNamesConvertWhole) {
    // The GBK middle dot is U+00B7; 100 Chinese characters are 300 bytes in UTF-8, all kept.
    EXPECT_EQ(ToOsPath("\xA1\xA4").value(), "\xC2\xB7");
    std::string gbk, utf8;
    for (int i = 0; i < 100; ++i) gbk += "\xD6\xD0", utf8 += "\xE4\xB8\xAD";
    EXPECT_EQ(ToOsPath("/" + gbk + "/a.db").value(), "/" + utf8 + "/a.db");
}

TEST(FileNames, ExecutablePathNamesThisTestProgram) {
    const std::filesystem::path executable = ExecutablePath();
    EXPECT_TRUE(executable.is_absolute());
    EXPECT_EQ(executable.filename(), "platform_tests");
}

}  // namespace
}  // namespace platform
