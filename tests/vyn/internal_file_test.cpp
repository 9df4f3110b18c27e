#include "vyn/engine/internal_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <cstring>
#include <numeric>

#include "engine_error_matchers.h"
#include "storage_test_support.h"
#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/free_space_map.h"
#include "vyn/engine/memory_manager.h"

namespace vyn {
namespace {

using testing::ExpectErrors;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return bytes;
}

class InternalFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_manager = Open(); }
    std::unique_ptr<TVDBDiskPageManager> Open() {
        if (!std::filesystem::exists(m_path)) {
            TVDBDiskPageManager creator(m_clock, m_random, 100ull << 20);
            creator.CreateAndOpenDatabase(m_path, {}, 4096, 8);
        }
        auto manager = std::make_unique<TVDBDiskPageManager>(m_clock, m_random, 100ull << 20);
        bool readOnly = false, repair = false, multiUser = false;
        manager->OpenDatabase(m_path, {}, readOnly, repair, false, multiUser);
        return manager;
    }
    // Creates a file of the table metadata type holding content, committed.
    std::int32_t CreateWith(const std::vector<std::uint8_t>& content) {
        TVDBInternalDBTransactedAccessFile file(*m_manager, ptTableMetaData);
        file.CreateFile(kSystemSession);
        file.WriteFile(kSystemSession, content.data(), static_cast<std::int32_t>(content.size()), 0, 0);
        m_manager->ApplyChanges(kSystemSession);
        return file.FirstPage();
    }
    std::vector<std::uint8_t> ReadBack(TVDBDiskPageManager& manager, std::int32_t firstPage,
                                       int session = kSystemSession) {
        TVDBInternalDBTransactedAccessFile file(manager, ptTableMetaData);
        file.OpenFile(firstPage);
        return file.ReadWhole(session);
    }
    const std::uint8_t* PageInFile(const std::vector<std::uint8_t>& bytes, std::int32_t pageNo) {
        return &bytes[380 + static_cast<std::size_t>(pageNo) * 4096];
    }

    ScratchFolder m_folder;
    std::string m_path = m_folder.File("files.db");
    testing::CountingClock m_clock;
    platform::RandomSource m_random{99};
    std::unique_ptr<TVDBDiskPageManager> m_manager;
};

TEST_F(InternalFileTest, ContentFillsPagesBehindTheTenByteHeader) {
    std::int32_t one = CreateWith(Pattern(4046, 1));
    std::int32_t two = CreateWith(Pattern(4047, 2));
    m_manager->CloseDatabase();
    std::vector<std::uint8_t> bytes = ReadWholeFile(m_path);

    const std::uint8_t* first = PageInFile(bytes, one);
    EXPECT_EQ(le::Get<std::uint16_t>(first + 8), ptTableMetaData);
    EXPECT_EQ(le::Get<std::int32_t>(first + 10), -1);  // 4046 bytes fit one page
    EXPECT_EQ(first[40], 10);
    EXPECT_EQ(le::Get<std::int32_t>(first + 41), 4046);  // stored size
    EXPECT_EQ(le::Get<std::int32_t>(first + 45), 4046);  // data size
    EXPECT_EQ(first[49], 0);                             // not compressed
    EXPECT_EQ(std::memcmp(first + 50, Pattern(4046, 1).data(), 4046), 0);

    const std::uint8_t* head = PageInFile(bytes, two);
    std::int32_t next = le::Get<std::int32_t>(head + 10);
    ASSERT_NE(next, -1);
    const std::uint8_t* tail = PageInFile(bytes, next);
    EXPECT_EQ(le::Get<std::uint16_t>(tail + 8), ptTableMetaData);
    EXPECT_EQ(le::Get<std::int32_t>(tail + 10), -1);
    EXPECT_EQ(tail[40], Pattern(4047, 2)[4046]);  // content byte 4046 opens the second page
    EXPECT_EQ(tail[41], 0);                       // zero-filled behind the content
}

TEST_F(InternalFileTest, ContentRoundTripsAcrossPagesAndReopening) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{20000}, std::size_t{100000}}) {
        std::vector<std::uint8_t> content = Pattern(size, static_cast<std::uint8_t>(size));
        std::int32_t firstPage = CreateWith(content);
        auto reopened = Open();
        EXPECT_EQ(ReadBack(*reopened, firstPage), content) << size;
    }
}

TEST_F(InternalFileTest, FileGrowsAndShrinksInPlace) {
    std::int32_t firstPage = CreateWith(Pattern(100, 3));
    TVDBInternalDBTransactedAccessFile file(*m_manager, ptTableMetaData);
    file.OpenFile(firstPage);
    for (std::size_t size : {std::size_t{12000}, std::size_t{10}, std::size_t{9000}, std::size_t{30000}}) {
        std::vector<std::uint8_t> content = Pattern(size, static_cast<std::uint8_t>(size));
        file.WriteFile(kSystemSession, content.data(), static_cast<std::int32_t>(size), 0, 0);
        m_manager->ApplyChanges(kSystemSession);
        EXPECT_EQ(file.GetSize(kSystemSession), static_cast<std::int32_t>(size));
        auto reopened = Open();
        EXPECT_EQ(ReadBack(*reopened, firstPage), content) << size;
    }
    // The first page stays the file's start.
    EXPECT_EQ(file.FirstPage(), firstPage);
    EXPECT_EQ(file.GoToPage(kSystemSession, 0), firstPage);
}

// A table's metadata is rewritten at every index change: a file that keeps shrinking and
// growing must neither lose pages from its chain nor hold more than its content needs.
TEST_F(InternalFileTest, ShrinkingFreesPagesAndGrowingAgainLosesNone) {
    std::int32_t firstPage = CreateWith(Pattern(100, 3));
    TVDBInternalDBTransactedAccessFile file(*m_manager, ptTableMetaData);
    file.OpenFile(firstPage);
    auto usedPages = [&] {
        int used = 0;
        for (std::int32_t pageNo = 0; pageNo < m_manager->GetDbHeader().PageCount; ++pageNo)
            if (!m_manager->FreeSpaceManager().IsPagePfsOrEam(pageNo) &&
                m_manager->FreeSpaceManager().GetPageUsageFromPFS(pageNo))
                ++used;
        return used;
    };
    const int small = usedPages();
    int large = 0;
    for (int round = 0; round < 6; ++round) {
        for (std::size_t size : {std::size_t{30000}, std::size_t{10}}) {
            std::vector<std::uint8_t> content = Pattern(size, static_cast<std::uint8_t>(round));
            file.WriteFile(kSystemSession, content.data(), static_cast<std::int32_t>(size), 0, 0);
            m_manager->ApplyChanges(kSystemSession);
            EXPECT_EQ(ReadBack(*Open(), firstPage), content);
            if (size == 10) {
                EXPECT_EQ(usedPages(), small) << round;
            } else if (round == 0) {
                large = usedPages();
            } else {
                EXPECT_EQ(usedPages(), large) << round;
            }
        }
    }
    EXPECT_EQ(large - small, 7);  // 30,010 bytes take 8 pages of 4,056
}

TEST_F(InternalFileTest, ChangesAreSeenByOthersOnlyAfterCommit) {
    std::int32_t firstPage = CreateWith(Pattern(5000, 4));
    TVDBInternalDBTransactedAccessFile writer(*m_manager, ptTableMetaData);
    writer.OpenFile(firstPage);
    std::vector<std::uint8_t> changed = Pattern(9000, 5);
    writer.WriteFile(3, changed.data(), 9000, 0, 0);
    EXPECT_EQ(ReadBack(*m_manager, firstPage, 3), changed);
    EXPECT_EQ(ReadBack(*m_manager, firstPage, 4), Pattern(5000, 4));
    m_manager->ApplyChanges(3);
    EXPECT_EQ(ReadBack(*m_manager, firstPage, 4), changed);
    EXPECT_EQ(ReadBack(*Open(), firstPage), changed);
}

TEST_F(InternalFileTest, RollbackRestoresTheContentAndFreesAddedPages) {
    std::int32_t firstPage = CreateWith(Pattern(100, 6));
    std::int32_t highest = m_manager->GetDbHeader().MaxUsedPageNo;
    TVDBInternalDBTransactedAccessFile file(*m_manager, ptTableMetaData);
    file.OpenFile(firstPage);
    std::vector<std::uint8_t> bigger = Pattern(20000, 7);
    file.WriteFile(3, bigger.data(), 20000, 0, 0);
    EXPECT_EQ(m_manager->AddedPageNumbers(3).size(), 4u);
    m_manager->CancelChanges(3);
    EXPECT_EQ(ReadBack(*m_manager, firstPage, 3), Pattern(100, 6));
    EXPECT_EQ(m_manager->GetDbHeader().MaxUsedPageNo, highest);
    for (std::int32_t pageNo = highest + 1; pageNo < m_manager->GetDbHeader().PageCount; ++pageNo) {
        if (!m_manager->FreeSpaceManager().IsPagePfsOrEam(pageNo)) {
            EXPECT_FALSE(m_manager->FreeSpaceManager().GetPageUsageFromPFS(pageNo)) << pageNo;
        }
    }
}

TEST_F(InternalFileTest, DeletingGivesEveryPageBack) {
    std::int32_t keep = CreateWith(Pattern(10, 8));
    std::int32_t firstPage = CreateWith(Pattern(15000, 9));
    TVDBInternalDBTransactedAccessFile file(*m_manager, ptTableMetaData);
    file.DeleteFile(kSystemSession, firstPage);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(m_manager->RemovedPageNumbers(kSystemSession).size(), 4u);
    m_manager->ApplyChanges(kSystemSession);
    EXPECT_EQ(m_manager->GetDbHeader().MaxUsedPageNo, keep);
}

TEST_F(InternalFileTest, DamagedChainsGiveClearErrors) {
    std::int32_t firstPage = CreateWith(Pattern(100, 10));
    m_manager->CloseDatabase();
    std::vector<std::uint8_t> bytes = ReadWholeFile(m_path);
    std::uint8_t* first = &bytes[380 + static_cast<std::size_t>(firstPage) * 4096];

    // The header claims more than the one-page chain holds.
    le::Put<std::int32_t>(first + 41, 5000);
    le::Put<std::int32_t>(first + 45, 5000);
    WriteWholeFile(m_path, bytes);
    ExpectErrors({{"chain shorter than its size", [&] { ReadBack(*Open(), firstPage); }, 30388,
                   "Cannot Read internal file. Expected 5000 bytes, but read 4046 - Native error: 30388"}});

    // A size no page of the file could hold is refused before anything is allocated.
    le::Put<std::int32_t>(first + 45, 0x7FFFFFF0);
    WriteWholeFile(m_path, bytes);
    ExpectErrors({{"absurd size", [&] { ReadBack(*Open(), firstPage); }, 30388,
                   "Cannot Read internal file. Expected 2147483632 bytes, but read 0 - Native error: 30388"}});

    // A chain that runs back into itself ends the walk instead of going round for ever.
    le::Put<std::int32_t>(first + 41, 100);
    le::Put<std::int32_t>(first + 45, 100);
    le::Put<std::int32_t>(first + 10, firstPage);
    WriteWholeFile(m_path, bytes);
    auto manager = Open();
    TVDBInternalDBTransactedAccessFile looped(*manager, ptTableMetaData);
    ExpectErrors({{"looped chain", [&] { looped.DeleteFile(kSystemSession, firstPage); }, 30390,
                   "Internal file chain starting at page " + std::to_string(firstPage) +
                       " is broken at its page 6 - Native error: 30390"}});
    manager->CancelChanges(kSystemSession);

    // A next page that is not of the file's type.
    le::Put<std::int32_t>(first + 10, 0);
    le::Put<std::int32_t>(first + 41, 5000);
    le::Put<std::int32_t>(first + 45, 5000);
    WriteWholeFile(m_path, bytes);
    auto again = Open();
    auto raised = testing::RaisedBy([&] { ReadBack(*again, firstPage); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30434);  // page 0 is a map page
}

TEST_F(InternalFileTest, CompressedContentRoundTripsAndDamageIsCaught) {
    std::vector<std::uint8_t> content(30000);
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>("metadata "[i % 9]);
    for (std::uint8_t algorithm : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}}) {
        TVDBInternalDBTransactedAccessFile file(*m_manager, ptTableMetaData);
        file.CreateFile(kSystemSession);
        file.WriteFile(kSystemSession, content.data(), 30000, algorithm, 6);
        m_manager->ApplyChanges(kSystemSession);
        std::int32_t stored = 0, data = 0;
        std::uint8_t storedAlgorithm = 0;
        bool readFromFile = true;
        file.GetFileSize(kSystemSession, stored, data, storedAlgorithm, readFromFile, true);
        EXPECT_EQ(storedAlgorithm, algorithm);
        EXPECT_EQ(data, 30000);
        EXPECT_LT(stored, 4046) << "fits the first page";
        EXPECT_FALSE(readFromFile);  // the page came from the cache
        auto reopened = Open();
        EXPECT_EQ(ReadBack(*reopened, file.FirstPage()), content) << int(algorithm);
        std::vector<std::uint8_t> prefix(100);
        TVDBInternalDBTransactedAccessFile again(*reopened, ptTableMetaData);
        again.OpenFile(file.FirstPage());
        again.ReadFile(kSystemSession, prefix.data(), 100, true);
        EXPECT_EQ(prefix, std::vector<std::uint8_t>(content.begin(), content.begin() + 100));

        // Altered stored bytes.
        reopened->CloseDatabase();
        std::vector<std::uint8_t> bytes = ReadWholeFile(m_path);
        std::uint8_t* first = &bytes[380 + static_cast<std::size_t>(file.FirstPage()) * 4096];
        for (int i = 0; i < stored; i += 3) first[50 + i] ^= 0x5A;
        WriteWholeFile(m_path, bytes);
        ExpectErrors({{"altered stored bytes", [&] { ReadBack(*Open(), file.FirstPage()); }, 20189,
                       "Table file decompression error. Probably table is corrupted - Native error: 20189"}});
    }
    TVDBInternalDBTransactedAccessFile empty(*m_manager, ptTableMetaData);
    empty.CreateFile(kSystemSession);
    ExpectErrors({{"compress nothing", [&] { empty.WriteFile(kSystemSession, content.data(), 0, 1, 6); }, 20187,
                   "Table file compression error - Native error: 20187"}});
    m_manager->CancelChanges(kSystemSession);
}

// The peak resident size of this process so far, in kilobytes.
long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A damaged header may claim 2 GB, of stored bytes or of decoded data. Neither claim is given
// memory before the bytes are there: the read fails with the clear error after little work.
TEST_F(InternalFileTest, HugeSizesInADamagedHeaderFailWithoutReservingThem) {
    std::vector<std::uint8_t> content(30000);
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>("metadata "[i % 9]);
    struct Damage {
        const char* name;
        std::int32_t storedSize;
        std::int32_t dataSize;
        int code;
        std::string message;
    };
    const std::vector<Damage> damages = {
        {"2 GB promised behind 24 altered bytes", 24, 0x7FFFFFFF, 20189,
         "Table file decompression error. Probably table is corrupted - Native error: 20189"},
        {"2 GB of stored bytes claimed", 0x7FFFFFFF, 30000, 30388,
         "Cannot Read internal file. Expected 2147483647 bytes, but read 0 - Native error: 30388"},
    };
    for (std::uint8_t algorithm : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}}) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(::testing::Message() << "algorithm " << int(algorithm) << ": " << damage.name);
            TVDBInternalDBTransactedAccessFile file(*m_manager, ptTableMetaData);
            file.CreateFile(kSystemSession);
            file.WriteFile(kSystemSession, content.data(), 30000, algorithm, 1);
            m_manager->ApplyChanges(kSystemSession);

            std::vector<std::uint8_t> bytes = ReadWholeFile(m_path);
            std::uint8_t* first = &bytes[380 + static_cast<std::size_t>(file.FirstPage()) * 4096];
            le::Put<std::int32_t>(first + 41, damage.storedSize);
            le::Put<std::int32_t>(first + 45, damage.dataSize);
            first[50 + 12] ^= 0x41;
            WriteWholeFile(m_path, bytes);
            auto reopened = Open();
            TVDBInternalDBTransactedAccessFile damaged(*reopened, ptTableMetaData);
            damaged.OpenFile(file.FirstPage());
            damaged.GetSize(kSystemSession);  // the first page is in the cache before measuring

            const std::uint64_t before = MemoryManager.AllocatedSize();
            const long residentBefore = PeakResidentKilobytes();
            MemoryManager.ResetPeakAllocatedSize();
            ExpectErrors({{damage.name, [&] { damaged.ReadWhole(kSystemSession); }, damage.code, damage.message}});
            EXPECT_LT(MemoryManager.PeakAllocatedSize() - before, 4u << 20)
                << "the 2 MB model of PPM mode 1 and a little output, not the promise";
            EXPECT_EQ(MemoryManager.AllocatedSize(), before);
            EXPECT_LT(PeakResidentKilobytes() - residentBefore, 64 * 1024)
                << "no buffer of the claimed size was filled";
        }
    }
}

TEST_F(InternalFileTest, ErrorCodesAndTexts) {
    std::int32_t firstPage = CreateWith(Pattern(50, 11));
    TVDBInternalDBTransactedAccessFile open(*m_manager, ptTableMetaData);
    open.OpenFile(firstPage);
    TVDBInternalDBTransactedAccessFile closed(*m_manager, ptTableMetaData);
    std::vector<std::uint8_t> buffer(100);
    auto closedCase = [&](const char* operation, std::function<void()> action) {
        return testing::ErrorCase{operation, action, 30389,
                                  std::string("Cannot perform this operation (") + operation +
                                      ") on closed internal file - Native error: 30389"};
    };
    ExpectErrors({
        {"read more than the file holds", [&] { open.ReadFile(0, buffer.data(), 100, true); }, 30387,
         "Cannot Read internal file. FileSize=50. ReadSize=100 - Native error: 30387"},
        {"create over an open file", [&] { open.CreateFile(0); }, 30383,
         "Cannot create Internal file. File already exists. StartPageNo=" + std::to_string(firstPage) +
             " - Native error: 30383"},
        closedCase("GetSize", [&] { closed.GetSize(0); }),
        closedCase("ReadFile", [&] { closed.ReadFile(0, buffer.data(), 1, true); }),
        closedCase("WriteFile", [&] { closed.WriteFile(0, buffer.data(), 1, 0, 0); }),
        closedCase("SetSize", [&] { closed.SetFileSize(0, 1, 0, 1); }),
        closedCase("LockFile", [&] { closed.LockFile(); }),
        closedCase("UnlockFile", [&] { closed.UnlockFile(); }),
    });
    EXPECT_TRUE(open.LockFile());
    EXPECT_TRUE(m_manager->IsPageByteLocked(firstPage, 0));
    EXPECT_TRUE(open.UnlockFile());
}

}  // namespace
}  // namespace vyn
