#include "platform/positioned_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <string>

namespace {

using platform::FileAccess;
using platform::PositionedFile;

class PositionedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            std::filesystem::temp_directory_path() / ("positioned_file_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string path(const char* name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

TEST_F(PositionedFileTest, WritesAndReadsAtOffsetsWithoutSharedPosition) {
    PositionedFile file;
    ASSERT_EQ(file.create(path("a.db")), 0);
    ASSERT_EQ(file.writeAt("world", 5, 6).bytes, 5);
    ASSERT_EQ(file.writeAt("hello", 5, 0).bytes, 5);
    int error = 0;
    EXPECT_EQ(file.size(error), 11);
    char buffer[12] = {};
    platform::IoResult read = file.readAt(buffer, 11, 0);
    EXPECT_EQ(read.bytes, 11);
    EXPECT_FALSE(read.failed());
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(buffer[5], '\0');  // the gap reads as zero
    EXPECT_EQ(std::string(buffer + 6, 5), "world");
}

TEST_F(PositionedFileTest, ReadPastEndStopsShortWithoutError) {
    PositionedFile file;
    ASSERT_EQ(file.create(path("a.db")), 0);
    ASSERT_EQ(file.writeAt("abc", 3, 0).bytes, 3);
    char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    platform::IoResult read = file.readAt(buffer, 8, 1);
    EXPECT_EQ(read.bytes, 2);
    EXPECT_FALSE(read.failed());
    EXPECT_EQ(buffer[2], 'x');  // bytes past the end stay as they were
}

TEST_F(PositionedFileTest, TruncateGrowsAndShrinks) {
    PositionedFile file;
    ASSERT_EQ(file.create(path("a.db")), 0);
    int error = 0;
    ASSERT_EQ(file.truncate(4096), 0);
    EXPECT_EQ(file.size(error), 4096);
    ASSERT_EQ(file.truncate(100), 0);
    EXPECT_EQ(file.size(error), 100);
    EXPECT_EQ(file.sync(), 0);
}

TEST_F(PositionedFileTest, CreateReplacesExistingFile) {
    {
        PositionedFile file;
        ASSERT_EQ(file.create(path("a.db")), 0);
        ASSERT_EQ(file.writeAt("old content", 11, 0).bytes, 11);
    }
    PositionedFile file;
    ASSERT_EQ(file.create(path("a.db")), 0);
    int error = 0;
    EXPECT_EQ(file.size(error), 0);
}

TEST_F(PositionedFileTest, ReadOnlyHandleRefusesWrites) {
    {
        PositionedFile file;
        ASSERT_EQ(file.create(path("a.db")), 0);
    }
    PositionedFile file;
    ASSERT_EQ(file.open(path("a.db"), FileAccess::ReadOnly), 0);
    EXPECT_EQ(file.writeAt("x", 1, 0).error, EBADF);
    EXPECT_NE(file.truncate(10), 0);
}

TEST_F(PositionedFileTest, ErrorsComeBackAsErrnoWithSystemText) {
    PositionedFile file;
    EXPECT_EQ(file.open(path("missing.db"), FileAccess::ReadWrite), ENOENT);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(platform::systemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(file.readAt(nullptr, 1, 0).error, EBADF);
    int error = 0;
    EXPECT_EQ(file.size(error), -1);
    EXPECT_EQ(error, EBADF);
}

TEST_F(PositionedFileTest, ShareModesDecideWhoElseMayOpen) {
    using platform::FileShare;
    struct Case {
        FileAccess firstAccess;
        FileShare firstShare;
        FileAccess secondAccess;
        FileShare secondShare;
        int expected;
    };
    const Case cases[] = {
        {FileAccess::ReadWrite, FileShare::DenyNone, FileAccess::ReadWrite, FileShare::DenyNone, 0},
        {FileAccess::ReadWrite, FileShare::Exclusive, FileAccess::ReadOnly, FileShare::DenyNone, EBUSY},
        {FileAccess::ReadOnly, FileShare::DenyNone, FileAccess::ReadWrite, FileShare::Exclusive, EBUSY},
        {FileAccess::ReadOnly, FileShare::DenyWrite, FileAccess::ReadOnly, FileShare::DenyNone, 0},
        {FileAccess::ReadOnly, FileShare::DenyWrite, FileAccess::ReadWrite, FileShare::DenyNone, EBUSY},
        {FileAccess::ReadWrite, FileShare::DenyNone, FileAccess::ReadOnly, FileShare::DenyWrite, EBUSY},
        {FileAccess::ReadOnly, FileShare::DenyNone, FileAccess::ReadOnly, FileShare::DenyWrite, 0},
    };
    {
        PositionedFile file;
        ASSERT_EQ(file.create(path("a.db")), 0);
    }
    for (const Case& c : cases) {
        PositionedFile first;
        ASSERT_EQ(first.open(path("a.db"), c.firstAccess, c.firstShare), 0);
        PositionedFile second;
        EXPECT_EQ(second.open(path("a.db"), c.secondAccess, c.secondShare), c.expected)
            << int(c.firstAccess) << int(c.firstShare) << int(c.secondAccess) << int(c.secondShare);
        EXPECT_EQ(second.isOpen(), c.expected == 0);
    }
    // Another process is refused the same way, and may open once the holder closes.
    PositionedFile holder;
    ASSERT_EQ(holder.open(path("a.db"), FileAccess::ReadWrite, FileShare::Exclusive), 0);
    EXPECT_EQ(PositionedFile().create(path("a.db")), EBUSY);  // not cut short under its holder
    auto childOpens = [&] {
        pid_t pid = ::fork();
        if (pid == 0) {
            PositionedFile other;
            ::_exit(other.open(path("a.db"), FileAccess::ReadOnly) == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(childOpens());
    holder.close();
    EXPECT_TRUE(childOpens());
}

TEST_F(PositionedFileTest, FileHelpers) {
    {
        PositionedFile file;
        ASSERT_EQ(file.create(path("a.db")), 0);
    }
    EXPECT_TRUE(platform::fileExists(path("a.db")));
    EXPECT_FALSE(platform::fileHasReadOnlyAttribute(path("a.db")));
    std::filesystem::permissions(path("a.db"), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_TRUE(platform::fileHasReadOnlyAttribute(path("a.db")));
    EXPECT_EQ(platform::renameFile(path("a.db"), path("b.db")), 0);
    EXPECT_FALSE(platform::fileExists(path("a.db")));
    EXPECT_EQ(platform::removeFile(path("b.db")), 0);
    EXPECT_EQ(platform::removeFile(path("b.db")), ENOENT);
}

}  // namespace
