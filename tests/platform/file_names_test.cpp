#include "platform/file_names.h"

#include <gtest/gtest.h>

#include "common/temp_folder.h"

namespace platform {
namespace {

TEST(FileNames, GbkNamesReachTheFileSystemAsUtf8) {
    TempFolder folder;
    // "红方.pgn" in GBK.
    const std::string gbkName = "\xBA\xEC\xB7\xBD.pgn";
    const std::optional<std::filesystem::path> path = PathFromGbk((folder.path().string() + "/") + gbkName);
    ASSERT_TRUE(path);
    WriteBytes(*path, "x");
    EXPECT_TRUE(std::filesystem::exists(folder / "\xE7\xBA\xA2\xE6\x96\xB9.pgn"));
    EXPECT_EQ(GbkFromPath(*path), (folder.path().string() + "/") + gbkName);
}

TEST(FileNames, NamesThatDoNotConvertAreRefused) {
    EXPECT_FALSE(PathFromGbk("/tmp/\xBA"));
    EXPECT_FALSE(GbkFromPath(std::filesystem::path("/tmp/\xFF\xFE")));
}

TEST(FileNames, ExecutablePathNamesThisTestProgram) {
    const std::filesystem::path executable = ExecutablePath();
    EXPECT_TRUE(executable.is_absolute());
    EXPECT_EQ(executable.filename(), "platform_tests");
}

}  // namespace
}  // namespace platform
