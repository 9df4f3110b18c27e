#include "platform/byte_range_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using platform::ByteRangeLocks;
using platform::FileAccess;
using platform::LockResult;
using platform::PositionedFile;

// Runs check in a forked child and returns its exit status (0 = the check held).
int inChild(const std::function<bool()>& check) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(check() ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

class ByteRangeLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path =
            (std::filesystem::temp_directory_path() / ("byte_range_lock_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
        PositionedFile file;
        ASSERT_EQ(file.create(m_path), 0);
        ASSERT_EQ(file.truncate(1024), 0);
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    // In a child: opens the file anew and answers whether locking the range conflicts.
    bool childSeesConflict(std::int64_t offset, std::int64_t count, FileAccess access = FileAccess::ReadWrite) const {
        return inChild([&] {
                   PositionedFile other;
                   if (other.open(m_path, access) != 0) return false;
                   return ByteRangeLocks::lock(other, offset, count).result == LockResult::Conflict;
               }) == 0;
    }
    bool childSeesLocked(std::int64_t offset, std::int64_t count) const {
        return inChild([&] {
                   PositionedFile other;
                   int error = 0;
                   return other.open(m_path, FileAccess::ReadWrite) == 0 &&
                          ByteRangeLocks::isLocked(other, offset, count, error) && error == 0;
               }) == 0;
    }

    std::string m_path;
};

TEST_F(ByteRangeLockTest, AnotherProcessSeesTheLockAndItsRelease) {
    PositionedFile file;
    ASSERT_EQ(file.open(m_path, FileAccess::ReadWrite), 0);
    ASSERT_TRUE(ByteRangeLocks::lock(file, 360, 1).ok());
    EXPECT_TRUE(childSeesConflict(360, 1));
    EXPECT_TRUE(childSeesConflict(355, 10));  // overlapping range
    EXPECT_FALSE(childSeesConflict(361, 1));  // neighbouring byte is free
    EXPECT_TRUE(childSeesLocked(360, 1));
    EXPECT_FALSE(childSeesLocked(359, 1));

    ASSERT_TRUE(ByteRangeLocks::unlock(file, 360, 1).ok());
    EXPECT_FALSE(childSeesConflict(360, 1));
    EXPECT_FALSE(childSeesLocked(360, 1));
}

TEST_F(ByteRangeLockTest, ChildLockIsSeenByParentAndGoesWithTheChild) {
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        PositionedFile other;
        bool ok = other.open(m_path, FileAccess::ReadWrite) == 0 && ByteRangeLocks::lock(other, 100, 4).ok();
        char byte = ok ? 'y' : 'n';
        (void)::write(ready[1], &byte, 1);
        (void)::read(done[0], &byte, 1);  // hold the lock until the parent has looked
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    PositionedFile file;
    ASSERT_EQ(file.open(m_path, FileAccess::ReadWrite), 0);
    int error = 0;
    EXPECT_TRUE(ByteRangeLocks::isLocked(file, 103, 1, error));
    EXPECT_EQ(ByteRangeLocks::lock(file, 100, 1).result, LockResult::Conflict);
    EXPECT_TRUE(ByteRangeLocks::lock(file, 104, 1).ok());
    ASSERT_EQ(::write(done[1], "x", 1), 1);
    ::waitpid(pid, nullptr, 0);
    EXPECT_FALSE(ByteRangeLocks::isLocked(file, 100, 4, error));
    EXPECT_TRUE(ByteRangeLocks::lock(file, 100, 4).ok());
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(ByteRangeLockTest, SecondLockOfAHeldRangeIsRefusedInProcess) {
    PositionedFile file;
    PositionedFile second;
    ASSERT_EQ(file.open(m_path, FileAccess::ReadWrite), 0);
    ASSERT_EQ(second.open(m_path, FileAccess::ReadWrite), 0);
    ASSERT_TRUE(ByteRangeLocks::lock(file, 10, 5).ok());
    EXPECT_EQ(ByteRangeLocks::lock(file, 10, 5).result, LockResult::Conflict);    // same handle
    EXPECT_EQ(ByteRangeLocks::lock(file, 14, 1).result, LockResult::Conflict);    // overlap
    EXPECT_EQ(ByteRangeLocks::lock(second, 12, 1).result, LockResult::Conflict);  // other handle
    int error = 0;
    EXPECT_TRUE(ByteRangeLocks::isLocked(file, 12, 1, error));
    EXPECT_TRUE(ByteRangeLocks::isLocked(second, 12, 1, error));
    EXPECT_FALSE(ByteRangeLocks::isLocked(second, 15, 1, error));
    // Unlocking needs the exact range through the holding handle.
    EXPECT_EQ(ByteRangeLocks::unlock(second, 10, 5).result, LockResult::NotHeld);
    EXPECT_EQ(ByteRangeLocks::unlock(file, 10, 4).result, LockResult::NotHeld);
    EXPECT_TRUE(ByteRangeLocks::unlock(file, 10, 5).ok());
    EXPECT_TRUE(ByteRangeLocks::lock(second, 12, 1).ok());
}

TEST_F(ByteRangeLockTest, ClosingAnotherHandleKeepsTheLock) {
    // The reason for open-file-description locks: classic fcntl locks would all go here.
    PositionedFile file;
    ASSERT_EQ(file.open(m_path, FileAccess::ReadWrite), 0);
    ASSERT_TRUE(ByteRangeLocks::lock(file, 0, 1).ok());
    {
        PositionedFile passing;
        ASSERT_EQ(passing.open(m_path, FileAccess::ReadOnly), 0);
    }
    EXPECT_TRUE(childSeesConflict(0, 1));
}

TEST_F(ByteRangeLockTest, ClosingTheHoldingHandleReleases) {
    {
        PositionedFile file;
        ASSERT_EQ(file.open(m_path, FileAccess::ReadWrite), 0);
        ASSERT_TRUE(ByteRangeLocks::lock(file, 0, 1).ok());
    }
    PositionedFile file;
    ASSERT_EQ(file.open(m_path, FileAccess::ReadWrite), 0);
    EXPECT_TRUE(ByteRangeLocks::lock(file, 0, 1).ok());
    EXPECT_FALSE(childSeesConflict(1, 1));
}

TEST_F(ByteRangeLockTest, ReadOnlyHandleLocksToo) {
    PositionedFile reader;
    ASSERT_EQ(reader.open(m_path, FileAccess::ReadOnly), 0);
    ASSERT_TRUE(ByteRangeLocks::lock(reader, 50, 2).ok());
    EXPECT_TRUE(childSeesConflict(51, 1));  // a writer elsewhere is kept out
    EXPECT_TRUE(childSeesLocked(50, 1));
    EXPECT_TRUE(ByteRangeLocks::unlock(reader, 50, 2).ok());
    EXPECT_FALSE(childSeesConflict(50, 2, FileAccess::ReadOnly));
}

TEST_F(ByteRangeLockTest, InvalidRequestsFail) {
    PositionedFile closed;
    EXPECT_EQ(ByteRangeLocks::lock(closed, 0, 1).result, LockResult::Failed);
    PositionedFile file;
    ASSERT_EQ(file.open(m_path, FileAccess::ReadWrite), 0);
    EXPECT_EQ(ByteRangeLocks::lock(file, 0, 0).result, LockResult::Failed);
    EXPECT_EQ(ByteRangeLocks::lock(file, -1, 1).result, LockResult::Failed);
}

}  // namespace
