#include "vyn/engine/direct_access_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine_error_matchers.h"
#include "storage_test_support.h"
#include "vyn/engine/disk_page_manager.h"

namespace vyn {
namespace {

using testing::ExpectErrors;
using testing::ReadWholeFile;
using testing::ScratchFolder;

class DirectAccessFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            TVDBDiskPageManager creator(m_clock, m_random, 100ull << 20);
            creator.CreateAndOpenDatabase(m_path, {}, 4096, 8);
        }
        m_manager = Open();
    }
    std::unique_ptr<TVDBDiskPageManager> Open() {
        auto manager = std::make_unique<TVDBDiskPageManager>(m_clock, m_random, 100ull << 20);
        bool readOnly = false, repair = false, multiUser = true;
        manager->OpenDatabase(m_path, {}, readOnly, repair, false, multiUser);
        return manager;
    }
    std::int32_t Create(std::int32_t size) {
        TVDBInternalDBDirectAccessFile file(*m_manager, ptTableLocks);
        file.CreateFile(size);
        m_manager->ApplyChanges(kSystemSession);
        return file.FirstPage();
    }

    ScratchFolder m_folder;
    std::string m_path = m_folder.File("direct.db");
    testing::CountingClock m_clock;
    platform::RandomSource m_random{8};
    std::unique_ptr<TVDBDiskPageManager> m_manager;
};

TEST_F(DirectAccessFileTest, OnePageFileAddressesTheWholePage) {
    std::int32_t firstPage = Create(500);
    TVDBInternalDBDirectAccessFile file(*m_manager, ptTableLocks);
    file.OpenFile(firstPage);
    EXPECT_EQ(file.AddressableSize(), 4046);
    EXPECT_EQ(file.GetSize(), 500);
    EXPECT_EQ(file.PageList(), std::vector<std::int32_t>{firstPage});
    // The header holds the size only.
    std::vector<std::uint8_t> bytes = ReadWholeFile(m_path);
    const std::uint8_t* page = &bytes[380 + static_cast<std::size_t>(firstPage) * 4096];
    EXPECT_EQ(le::Get<std::uint16_t>(page + 8), ptTableLocks);
    EXPECT_EQ(page[40], 10);
    EXPECT_EQ(le::Get<std::int32_t>(page + 41), 500);
    EXPECT_EQ(le::Get<std::int32_t>(page + 45), 0);
    EXPECT_EQ(page[49], 0);
}

TEST_F(DirectAccessFileTest, BytesGoStraightToTheFileAcrossPages) {
    std::int32_t firstPage = Create(10000);
    TVDBInternalDBDirectAccessFile file(*m_manager, ptTableLocks);
    file.OpenFile(firstPage);
    ASSERT_EQ(file.PageList().size(), 3u);
    EXPECT_EQ(file.AddressableSize(), 10000);
    std::vector<std::uint8_t> content(200);
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(file.WriteBuffer(content.data(), 200, 3950), 200);  // crosses into the second page
    // Another handle sees the bytes at once: no cache, no commit.
    auto other = Open();
    TVDBInternalDBDirectAccessFile seen(*other, ptTableLocks);
    seen.OpenFile(firstPage);
    std::vector<std::uint8_t> back(200);
    EXPECT_EQ(seen.ReadBuffer(back.data(), 200, 3950), 200);
    EXPECT_EQ(back, content);
    std::vector<std::uint8_t> bytes = ReadWholeFile(m_path);
    EXPECT_EQ(bytes[380 + static_cast<std::size_t>(file.PageList()[1]) * 4096 + 40], content[96]);
    // A read running past the chain's end (3 pages hold 12158 content bytes) stops there.
    std::vector<std::uint8_t> tail(3000);
    EXPECT_EQ(seen.ReadBuffer(tail.data(), 3000, 9900), 2258);
    ExpectErrors({
        {"write past the size", [&] { file.WriteBuffer(content.data(), 10, 9995); }, 20158,
         "Cannot write after end of file. FileSize=10000. Position=9995, Count=10 - Native error: 20158"},
        {"seek past the size", [&] { file.ReadBuffer(back.data(), 1, 10001); }, 20159,
         "Seek position bigger then file size. FileSize=10000. Position=10001 - Native error: 20159"},
    });
}

TEST_F(DirectAccessFileTest, ContentBytesCarryLocksOtherProcessesSee) {
    std::int32_t firstPage = Create(10000);
    TVDBInternalDBDirectAccessFile file(*m_manager, ptTableLocks);
    file.OpenFile(firstPage);
    ASSERT_TRUE(file.LockByte(5000));
    ASSERT_TRUE(file.LockFile());
    EXPECT_FALSE(file.LockByte(5000));
    pid_t pid = ::fork();
    if (pid == 0) {
        auto manager = Open();
        TVDBInternalDBDirectAccessFile other(*manager, ptTableLocks);
        other.OpenFile(firstPage);
        bool ok = other.IsByteLocked(5000) && !other.IsByteLocked(5001) && other.IsRegionLocked(3000, 2500) &&
                  !other.IsRegionLocked(5001, 3000) && !other.LockByte(5000) && other.LockByte(5001) &&
                  !other.LockFile();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(file.UnlockByte(5000));
    EXPECT_TRUE(file.UnlockFile());
    EXPECT_FALSE(file.IsRegionLocked(0, 0));
}

TEST_F(DirectAccessFileTest, DeleteGivesThePagesBack) {
    std::int32_t keep = Create(10);
    std::int32_t firstPage = Create(9000);
    TVDBInternalDBDirectAccessFile file(*m_manager, ptTableLocks);
    file.DeleteFile(firstPage);
    EXPECT_EQ(file.FirstPage(), -1);
    m_manager->ApplyChanges(kSystemSession);
    EXPECT_EQ(m_manager->GetDbHeader().MaxUsedPageNo, keep);
}

TEST_F(DirectAccessFileTest, ErrorCodesAndTexts) {
    std::int32_t firstPage = Create(100);
    TVDBInternalDBDirectAccessFile open(*m_manager, ptTableLocks);
    open.OpenFile(firstPage);
    TVDBInternalDBDirectAccessFile closed(*m_manager, ptTableLocks);
    TVDBInternalDBDirectAccessFile wrongType(*m_manager, ptActiveSessionList);
    char byte = 0;
    auto closedCase = [&](const char* operation, std::function<void()> action) {
        return testing::ErrorCase{operation, action, 20156,
                                  std::string("Cannot perform this operation (") + operation +
                                      ") on closed internal file - Native error: 20156"};
    };
    ExpectErrors({
        {"create over an open file", [&] { open.CreateFile(10); }, 20157,
         "Cannot create Internal file. File already exists. StartPageNo=" + std::to_string(firstPage) +
             " - Native error: 20157"},
        {"wrong page type", [&] { wrongType.OpenFile(firstPage); }, 20155,
         "Invalid PageType found: 7 but wanted: 5 - Native error: 20155"},
        closedCase("GetSize", [&] { closed.GetSize(); }),
        closedCase("DirectReadBuffer", [&] { closed.ReadBuffer(&byte, 1, 0); }),
        closedCase("DirectWriteBuffer", [&] { closed.WriteBuffer(&byte, 1, 0); }),
        closedCase("LockFile", [&] { closed.LockFile(); }),
        closedCase("UnlockFile", [&] { closed.UnlockFile(); }),
        closedCase("LockByte", [&] { closed.LockByte(0); }),
        closedCase("UnlockByte", [&] { closed.UnlockByte(0); }),
        closedCase("IsByteLocked", [&] { closed.IsByteLocked(0); }),
        closedCase("IsRegionLocked", [&] { closed.IsRegionLocked(0, 1); }),
    });
}

}  // namespace
}  // namespace vyn
