#include "vyn/engine/disk_page_manager.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <set>

#include "engine_error_matchers.h"
#include "platform/byte_range_lock.h"
#include "storage_test_support.h"
#include "vyn/engine/free_space_map.h"

namespace vyn {
namespace {

using testing::CountingClock;
using testing::ErrorCase;
using testing::ExpectErrors;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

constexpr std::uint64_t kPlentyOfMemory = 100ull << 20;

class DiskPageManagerTest : public ::testing::Test {
protected:
    std::unique_ptr<TVDBDiskPageManager> NewManager() {
        return std::make_unique<TVDBDiskPageManager>(m_clock, m_random, kPlentyOfMemory);
    }
    // A new database with one committed page (page 2) of the given type and a text in its data.
    void CreateDatabase(const std::string& path, const char* text = "first page") {
        auto manager = NewManager();
        manager->CreateAndOpenDatabase(path, {}, 4096, 8);
        TVDBPage* page = manager->AddPage(kSystemSession, ptFileSystemDirectory);
        std::memcpy(page->GetPageData(), text, std::strlen(text));
        manager->PutPage(page);
        manager->ApplyChanges(kSystemSession);
        manager->CloseDatabase();
    }
    std::unique_ptr<TVDBDiskPageManager> Open(const std::string& path, bool readOnly = false,
                                              bool* repairNeeded = nullptr, bool multiUser = false) {
        auto manager = NewManager();
        bool repair = false;
        manager->OpenDatabase(path, {}, readOnly, repair, false, multiUser);
        if (repairNeeded) *repairNeeded = repair;
        return manager;
    }

    ScratchFolder m_folder;
    CountingClock m_clock;
    platform::RandomSource m_random{12345};
};

TEST_F(DiskPageManagerTest, NewDatabaseFileIsLaidOutByteForByte) {
    const std::string path = m_folder.File("new.db");
    auto manager = NewManager();
    manager->CreateAndOpenDatabase(path, {}, 4096, 8);
    manager->CloseDatabase();

    std::vector<std::uint8_t> expected(380, 0);
    std::memcpy(expected.data(), "RUV0URIRUZIREZOR", 16);
    le::Put<std::int16_t>(&expected[16], 76);
    le::Put<double>(&expected[18], 5.16);
    le::Put<std::uint16_t>(&expected[26], 4096);
    le::Put<std::uint16_t>(&expected[28], 8);
    le::Put<std::int32_t>(&expected[30], 0);
    le::Put<std::int32_t>(&expected[34], -1);
    le::Put<std::int32_t>(&expected[38], 0);
    expected[42] = 2;
    expected[43] = 0;
    le::Put<std::int16_t>(&expected[76], 280);  // crypto header size
    le::Put<std::int16_t>(&expected[356], 20);  // lock-byte block size
    EXPECT_EQ(ReadWholeFile(path), expected);

    bool repair = true;
    auto reopened = Open(path, false, &repair);
    EXPECT_FALSE(repair);
    const TVDBDBHeader& h = reopened->GetDbHeader();
    EXPECT_TRUE(h.HasSignature());
    EXPECT_EQ(h.HeaderSize, 76);
    EXPECT_DOUBLE_EQ(h.Version, 5.16);
    EXPECT_EQ(h.PageSize, 4096);
    EXPECT_EQ(h.PagesPerExtent, 8);
    EXPECT_EQ(h.PageCount, 0);
    EXPECT_EQ(h.MaxUsedPageNo, -1);
    EXPECT_EQ(h.CommitCount, 0);
    EXPECT_EQ(h.State, 2);
    EXPECT_EQ(h.Encrypted, 0);
    EXPECT_EQ(reopened->BaseOffset(), 0);
    EXPECT_EQ(reopened->FirstPageOffset(), 380);
}

TEST_F(DiskPageManagerTest, FirstPageMakesTheMapsAndBecomesPageTwo) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path);
    std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 380u + 6 * 4096);
    const std::uint8_t* pfs = &bytes[380];
    const std::uint8_t* eam = &bytes[380 + 4096];
    const std::uint8_t* dir = &bytes[380 + 2 * 4096];
    // Every page opens with its frame.
    for (const std::uint8_t* page : {pfs, eam, dir}) {
        EXPECT_EQ(std::memcmp(page, "ABSP", 4), 0);
        EXPECT_EQ(le::Get<std::int32_t>(page + 10), -1);  // no next page
        EXPECT_EQ(le::Get<std::int32_t>(page + 22), -1);
        EXPECT_EQ(le::Get<std::int32_t>(page + 26), -1);
    }
    EXPECT_EQ(le::Get<std::uint16_t>(pfs + 8), ptPFS);
    EXPECT_EQ(le::Get<std::uint16_t>(eam + 8), ptEAM);
    EXPECT_EQ(le::Get<std::uint16_t>(dir + 8), ptFileSystemDirectory);
    EXPECT_EQ(pfs[40], 0x07);  // pages 0, 1 and 2 used
    EXPECT_EQ(pfs[41], 0x00);
    EXPECT_EQ(eam[40], 0x01);  // extent 0 (pages 0 to 7) has free pages
    EXPECT_EQ(std::memcmp(dir + 40, "first page", 10), 0);
    // New buffers are zero-filled: nothing but the text follows it.
    for (int i = 50; i < 4096; ++i) ASSERT_EQ(dir[i], 0) << i;
    const std::uint8_t* header = bytes.data();
    EXPECT_EQ(le::Get<std::int32_t>(header + 30), 6);  // page count
    EXPECT_EQ(le::Get<std::int32_t>(header + 34), 2);  // highest used page
    EXPECT_EQ(le::Get<std::int32_t>(header + 38), 1);  // one commit
    EXPECT_EQ(header[42], 2);
}

TEST_F(DiskPageManagerTest, PagesComeBackThroughTheCacheAfterReopening) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path, "hello pages");
    auto manager = Open(path);
    TVDBPage* page = manager->GetPage(5, 2, ptFileSystemDirectory, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(page->GetPageData()), 11), "hello pages");
    EXPECT_TRUE(page->ReadMark);
    manager->PutPage(page);
    EXPECT_FALSE(page->ReadMark);
    // The type is checked when the page comes from the file.
    auto other = Open(path);
    ExpectErrors({{"wrong page type", [&] { other->GetPage(6, 2, ptTableList, false); }, 20153,
                   "Invalid page type. Possibly data is corrupted. Expected type 6, but found 4"
                   " - Native error: 20153"}});
    EXPECT_EQ(other->SharedPages().Count(), 0);
}

TEST_F(DiskPageManagerTest, GrowthStepsAndPageNumbers) {
    auto manager = NewManager();
    manager->CreateAndOpenDatabase(m_folder.File("a.db"), {}, 4096, 8);
    TVDBDatabaseFreeSpaceManager& maps = manager->FreeSpaceManager();
    EXPECT_EQ(maps.GetAddPagesStep(), 6);
    std::vector<std::int32_t> numbers;
    std::vector<std::int32_t> counts;
    for (int i = 0; i < 40; ++i) {
        TVDBPage* page = manager->AddPage(kSystemSession, ptTableRecord);
        numbers.push_back(page->PageNo);
        manager->PutPage(page);
        counts.push_back(manager->GetDbHeader().PageCount);
    }
    manager->ApplyChanges(kSystemSession);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(numbers[i], i + 2);
    // 6 pages first, then steps of max(count / 10, 8).
    EXPECT_EQ(counts[3], 6);
    EXPECT_EQ(counts[4], 14);
    EXPECT_EQ(counts[12], 22);
    EXPECT_EQ(counts[20], 30);
    EXPECT_EQ(counts[39], 46);
    EXPECT_EQ(ReadWholeFile(m_folder.File("a.db")).size(), 380u + 46 * 4096);
}

TEST_F(DiskPageManagerTest, MapPositionsAndSteps) {
    auto manager = NewManager();
    manager->CreateAndOpenDatabase(m_folder.File("a.db"), {}, 4096, 8);
    TVDBDatabaseFreeSpaceManager& maps = manager->FreeSpaceManager();
    EXPECT_EQ(maps.PagesPerPfs(), 32448);
    EXPECT_EQ(maps.ExtentsPerEam(), 16224);
    EXPECT_EQ(maps.PagesPerEam(), 129792);
    EXPECT_EQ(maps.PfsPageNo(1), 32448);
    // 129792 is also the fifth PFS page, so the second EAM page moves one page on.
    EXPECT_EQ(maps.EamPageNo(1), 129793);
    for (std::int64_t page : {0, 1, 32448, 64896, 129792, 129793}) EXPECT_TRUE(maps.IsPagePfsOrEam(page)) << page;
    for (std::int64_t page : {2, 32447, 32449, 129794}) EXPECT_FALSE(maps.IsPagePfsOrEam(page)) << page;
    ExpectErrors({{"map page", [&] { manager->GetPage(0, 1, kAnyPageType, false); }, 30434,
                   "Cannot delete PFS or EAM page. PageNo=1 - Native error: 30434"},
                  {"map page removed", [&] { manager->RemovePage(0, 32448); }, 30434,
                   "Cannot delete PFS or EAM page. PageNo=32448 - Native error: 30434"}});
}

TEST_F(DiskPageManagerTest, SmallPagesCrossManyMapPages) {
    // 56-byte pages: 16 data bytes, so a PFS page covers 128 pages and an EAM page 64 extents of
    // one page; map pages then stand at 0, 1, 64, 128, 129, 192, 256, 257, ...
    const std::string path = m_folder.File("small.db");
    auto manager = NewManager();
    manager->CreateAndOpenDatabase(path, {}, 56, 1);
    TVDBDatabaseFreeSpaceManager& maps = manager->FreeSpaceManager();
    ASSERT_EQ(maps.PagesPerPfs(), 128);
    ASSERT_EQ(maps.PagesPerEam(), 64);
    EXPECT_EQ(maps.EamPageNo(2), 129);
    std::set<std::int32_t> numbers;
    for (int i = 0; i < 400; ++i) {
        TVDBPage* page = manager->AddPage(kSystemSession, ptTableRecord);
        EXPECT_FALSE(maps.IsPagePfsOrEam(page->PageNo)) << page->PageNo;
        EXPECT_TRUE(numbers.insert(page->PageNo).second) << page->PageNo;
        manager->PutPage(page);
    }
    manager->ApplyChanges(kSystemSession);
    const std::int32_t count = manager->GetDbHeader().PageCount;
    std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 380u + static_cast<std::size_t>(count) * 56);
    auto typeOf = [&](std::int64_t pageNo) { return le::Get<std::uint16_t>(&bytes[380 + pageNo * 56 + 8]); };
    for (std::int64_t pageNo = 0; pageNo < count; ++pageNo) {
        if (pageNo % 128 == 0) {
            EXPECT_EQ(typeOf(pageNo), ptPFS) << pageNo;
        } else if (pageNo == maps.EamPageNo(pageNo / 64)) {
            EXPECT_EQ(typeOf(pageNo), ptEAM) << pageNo;
        } else if (numbers.count(static_cast<std::int32_t>(pageNo))) {
            EXPECT_EQ(typeOf(pageNo), ptTableRecord) << pageNo;
        }
    }
    // Every data page is marked used in its PFS page. (The EAM values are only a hint for the
    // search: an extent whose PFS page lies above the highest used page is counted as free.)
    for (std::int32_t pageNo : numbers) EXPECT_TRUE(maps.GetPageUsageFromPFS(pageNo)) << pageNo;

    // Giving every page back leaves only the first map pages' step behind.
    for (std::int32_t pageNo : numbers) manager->RemovePage(kSystemSession, pageNo);
    manager->ApplyChanges(kSystemSession);
    EXPECT_EQ(manager->GetDbHeader().MaxUsedPageNo, -1);
    EXPECT_LT(manager->GetDbHeader().PageCount, count / 5);
    EXPECT_EQ(ReadWholeFile(path).size(), 380u + static_cast<std::size_t>(manager->GetDbHeader().PageCount) * 56);
    // And the next allocation starts over cleanly.
    TVDBPage* again = manager->AddPage(kSystemSession, ptTableRecord);
    EXPECT_EQ(again->PageNo, 2);
    manager->PutPage(again);
    manager->ApplyChanges(kSystemSession);
}

TEST_F(DiskPageManagerTest, GrowthStepFollowsThePageCount) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path);
    std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    le::Put<std::int32_t>(&bytes[30], 250);
    WriteWholeFile(path, bytes);
    auto manager = Open(path);
    EXPECT_EQ(manager->FreeSpaceManager().GetAddPagesStep(), 25);
}

TEST_F(DiskPageManagerTest, FreedPagesAreReusedAndTheTailShrinksInSteps) {
    auto manager = NewManager();
    manager->CreateAndOpenDatabase(m_folder.File("a.db"), {}, 4096, 8);
    std::vector<std::int32_t> numbers;
    for (int i = 0; i < 30; ++i) {
        TVDBPage* page = manager->AddPage(kSystemSession, ptTableRecord);
        numbers.push_back(page->PageNo);
        manager->PutPage(page);
    }
    manager->ApplyChanges(kSystemSession);
    ASSERT_EQ(manager->GetDbHeader().PageCount, 38);
    ASSERT_EQ(manager->GetDbHeader().MaxUsedPageNo, 31);

    // A page in the middle comes back to the next allocation.
    manager->RemovePage(kSystemSession, 10);
    manager->ApplyChanges(kSystemSession);
    TVDBPage* reused = manager->AddPage(kSystemSession, ptTableRecord);
    EXPECT_EQ(reused->PageNo, 10);
    manager->PutPage(reused);
    manager->ApplyChanges(kSystemSession);

    // Removing the last 20 data pages leaves 26 unused pages behind page 11: the step is
    // max(38 / 10, 8) = 8, so the file shrinks by 24 pages.
    for (std::int32_t pageNo = 12; pageNo <= 31; ++pageNo) manager->RemovePage(kSystemSession, pageNo);
    manager->ApplyChanges(kSystemSession);
    EXPECT_EQ(manager->GetDbHeader().MaxUsedPageNo, 11);
    EXPECT_EQ(manager->GetDbHeader().PageCount, 14);
    std::vector<std::uint8_t> bytes = ReadWholeFile(m_folder.File("a.db"));
    EXPECT_EQ(bytes.size(), 380u + 14 * 4096);
    EXPECT_EQ(le::Get<std::int32_t>(&bytes[30]), 14);
    EXPECT_EQ(le::Get<std::int32_t>(&bytes[34]), 11);
    // A removed page that still lies in the file carries the removed mark.
    EXPECT_EQ(le::Get<std::int32_t>(&bytes[380 + 12 * 4096 + 4]), 0x7FFFFFFF);
}

TEST_F(DiskPageManagerTest, FreeingTwiceAndFreeingUnknownPagesFail) {
    auto manager = NewManager();
    manager->CreateAndOpenDatabase(m_folder.File("a.db"), {}, 4096, 8);
    TVDBPage* page = manager->AddPage(kSystemSession, ptTableRecord);
    manager->PutPage(page);
    manager->ApplyChanges(kSystemSession);
    TVDBDatabaseFreeSpaceManager& maps = manager->FreeSpaceManager();
    ExpectErrors({
        {"free twice", [&] { maps.FreePage(3); }, 30427, "Page: 3 already free - Native error: 30427"},
        {"mark used twice", [&] { maps.SetPageUsage(2, true); }, 30425, "Page: 2 already used - Native error: 30425"},
        {"beyond the page count", [&] { maps.SetPageUsage(6, true); }, 30430,
         "Page: 6 cannot be addressed. TotalPageCount=6 - Native error: 30430"},
    });
}

TEST_F(DiskPageManagerTest, RollbackDiscardsNewPagesAndFreesTheirNumbers) {
    auto manager = NewManager();
    manager->CreateAndOpenDatabase(m_folder.File("a.db"), {}, 4096, 8);
    TVDBPage* kept = manager->AddPage(kSystemSession, ptTableRecord);
    manager->PutPage(kept);
    manager->ApplyChanges(kSystemSession);
    TVDBPage* page = manager->AddPage(7, ptTableRecord);
    EXPECT_EQ(page->PageNo, 3);
    manager->PutPage(page);
    EXPECT_TRUE(manager->FreeSpaceManager().GetPageUsageFromPFS(3));
    manager->CancelChanges(7);
    EXPECT_EQ(manager->DirtyPageCount(7), 0);
    EXPECT_FALSE(manager->FreeSpaceManager().GetPageUsageFromPFS(3));
    TVDBPage* again = manager->AddPage(7, ptTableRecord);
    EXPECT_EQ(again->PageNo, 3);
    manager->PutPage(again);
    manager->ApplyChanges(7);
}

TEST_F(DiskPageManagerTest, OpeningReportsRepairAndRefusesBrokenFiles) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path);
    const std::vector<std::uint8_t> good = ReadWholeFile(path);
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> change;
        bool repair;
    };
    const std::vector<Case> repairCases = {
        {"consistent", [](auto&) {}, false},
        {"commit being written", [](auto& b) { b[42] = 1; }, true},
        {"version 2.5", [](auto& b) { le::Put<double>(&b[18], 2.5); }, true},
        {"version 2.99", [](auto& b) { le::Put<double>(&b[18], 2.99); }, false},
    };
    for (const Case& c : repairCases) {
        std::vector<std::uint8_t> bytes = good;
        c.change(bytes);
        WriteWholeFile(path, bytes);
        bool repair = !c.repair;
        Open(path, false, &repair);
        EXPECT_EQ(repair, c.repair) << c.name;
    }

    auto openChanged = [&](std::function<void(std::vector<std::uint8_t>&)> change) {
        return [&, change] {
            std::vector<std::uint8_t> bytes = good;
            change(bytes);
            WriteWholeFile(path, bytes);
            Open(path);
        };
    };
    ExpectErrors({
        {"crypto header size", openChanged([](auto& b) { le::Put<std::int16_t>(&b[76], 281); }), 20237,
         "Invalid database format - Native error: 20237"},
        {"page size too small", openChanged([](auto& b) { le::Put<std::uint16_t>(&b[26], 40); }), 20237,
         "Invalid database format - Native error: 20237"},
        {"no extent size", openChanged([](auto& b) { le::Put<std::uint16_t>(&b[28], 0); }), 20237,
         "Invalid database format - Native error: 20237"},
        {"encrypted", openChanged([](auto& b) { b[43] = 0xFF; }), 10463,
         "Cannot open database '" + path +
             "': it is encrypted, and encrypted databases are not supported - Native error: 10463"},
        {"signature", openChanged([](auto& b) { std::memcpy(b.data(), "SQLite format 3", 16); }), 10470,
         "Invalid file format. Found signature: 'SQLite format 3', expected: 'RUV0URIRUZIREZOR'"
         " - Native error: 10470"},
        {"too short for a header", openChanged([](auto& b) { b.resize(40); }), 10464,
         "Cannot Read from file: '" + path +
             "' Position = 0, Count = 76, FilePosition = 40, FileSize = 40, ErrorCode:0. "
             "ErrorMessage: End of file reached after 40 bytes - Native error: 10464"},
    });
}

TEST_F(DiskPageManagerTest, DatabaseInsideALargerFileIsFoundAtItsStart) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path, "embedded");
    std::vector<std::uint8_t> bytes(12345, 0x5A);
    std::vector<std::uint8_t> database = ReadWholeFile(path);
    bytes.insert(bytes.end(), database.begin(), database.end());
    WriteWholeFile(path, bytes);
    auto manager = Open(path);
    EXPECT_EQ(manager->BaseOffset(), 12345);
    EXPECT_EQ(manager->GetPageOffset(2), 12345 + 380 + 2 * 4096);
    TVDBPage* page = manager->GetPage(0, 2, ptFileSystemDirectory, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(page->GetPageData()), 8), "embedded");
    manager->PutPage(page);
    // A commit inside the embedded database leaves the bytes before it alone.
    TVDBPage* added = manager->AddPage(0, ptTableRecord);
    manager->PutPage(added);
    manager->ApplyChanges(0);
    std::vector<std::uint8_t> after = ReadWholeFile(path);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 12345), std::vector<std::uint8_t>(12345, 0x5A));
    EXPECT_EQ(le::Get<std::int32_t>(&after[12345 + 38]), 2);  // second commit
}

TEST_F(DiskPageManagerTest, ReadOnlyOpenNeverWrites) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path);
    const std::vector<std::uint8_t> before = ReadWholeFile(path);
    const auto modified = std::filesystem::last_write_time(path);
    std::vector<std::int32_t> ids;
    {
        auto manager = Open(path, true);
        EXPECT_TRUE(manager->IsReadOnly());
        TVDBPage* page = manager->GetPage(0, 2, ptFileSystemDirectory, false);
        manager->PutPage(page);
        ids.push_back(manager->GetNextObjectID());
        ids.push_back(manager->GetNextObjectID());
        EXPECT_EQ(manager->GetPageCount(), 6);
        auto raised = testing::RaisedBy([&] {
            TVDBPage* added = manager->AddPage(0, ptTableRecord);
            manager->PutPage(added);
        });
        EXPECT_TRUE(raised);
    }
    for (std::int32_t id : ids) {
        EXPECT_GE(id, 1);
        EXPECT_LE(id, 10000);
    }
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(std::filesystem::last_write_time(path), modified);
}

TEST_F(DiskPageManagerTest, ExclusiveOpenKeepsOthersOut) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path);
    auto owner = NewManager();
    bool readOnly = false, repair = false, multiUser = true;
    owner->OpenDatabase(path, {}, readOnly, repair, true, multiUser);
    EXPECT_TRUE(owner->IsExclusive());
    EXPECT_FALSE(owner->IsMultiUser());
    ExpectErrors({{"second opener", [&] { Open(path); }, 30364,
                   "Cannot open file:'" + path +
                       "' Error code: 16. ErrorMessage: Device or resource busy - Native error: 30364"}});
    owner->CloseDatabase();
    // A multi-user holder lets a single-user opener in for reading only.
    auto shared = Open(path, false, nullptr, true);
    auto second = NewManager();
    bool secondReadOnly = false;
    bool secondMultiUser = false;
    second->OpenDatabase(path, {}, secondReadOnly, repair, false, secondMultiUser);
    EXPECT_TRUE(secondReadOnly);
    EXPECT_TRUE(second->IsReadOnly());
}

TEST_F(DiskPageManagerTest, ObjectNumbersCountUpInAWritableFile) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path);
    auto manager = Open(path);
    EXPECT_EQ(manager->GetNextObjectID(), 1);
    EXPECT_EQ(manager->GetNextObjectID(), 2);
    manager->CloseDatabase();
    EXPECT_EQ(le::Get<std::int32_t>(&ReadWholeFile(path)[376]), 2);
}

TEST_F(DiskPageManagerTest, PageRegionsAndOffsets) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path);
    auto manager = Open(path);
    manager->WritePageRegion("lock", 2, 100, 4);
    char text[4];
    manager->ReadPageRegion(text, 2, 100, 4);
    EXPECT_EQ(std::string(text, 4), "lock");
    ExpectErrors({
        {"read past the page", [&] { manager->ReadPageRegion(text, 2, 4090, 10); }, 10476,
         "Error - invalid page offset = 4100, page size = 4096 - Native error: 10476"},
        {"write past the page", [&] { manager->WritePageRegion(text, 2, 4095, 2); }, 10477,
         "Error - invalid page offset = 4097, page size = 4096 - Native error: 10477"},
        {"page -1", [&] { manager->GetPageOffset(-1); }, 10471, "Invalid PageNo = -1 - Native error: 10471"},
        {"open twice",
         [&] {
             bool readOnly = false, repair = false, multi = false;
             manager->OpenDatabase(path, {}, readOnly, repair, false, multi);
         },
         10462, "Error - database file " + path + " is in use. - Native error: 10462"},
        {"create while open", [&] { manager->CreateAndOpenDatabase(path, {}, 4096, 8); }, 10461,
         "Error - database file " + path + " is in use. - Native error: 10461"},
    });
    manager->CloseDatabase();
    ExpectErrors({
        {"header of a closed file", [&] { manager->LoadDBHeader(); }, 10459,
         "Error - database file is not opened. - Native error: 10459"},
        {"object number of a closed file", [&] { manager->GetNextObjectID(); }, 30399,
         "Error - database file is not opened. - Native error: 30399"},
        {"password",
         [&] {
             manager->CreateAndOpenDatabase(path, {"secret", 0}, 4096, 8);
         },
         10463,
         "Cannot create database '" + path +
             "' with a password: encrypted databases are not supported - Native error: 10463"},
    });
}

TEST_F(DiskPageManagerTest, PageThatCannotBeReadNeverStaysCached) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path, "page two");
    auto manager = Open(path);
    ExpectErrors({{"page beyond the file", [&] { manager->GetPage(0, 7, kAnyPageType, false); }, 10468,
                   "Cannot read page 7 from the database file - Native error: 10468"}});
    EXPECT_EQ(manager->SharedPages().Find(7), nullptr);
    // Once the page exists in the file it is read from there.
    std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    std::vector<std::uint8_t> page7(4096, 0);
    std::memcpy(page7.data(), "ABSP", 4);
    le::Put<std::uint16_t>(&page7[8], ptTableRecord);
    std::memcpy(&page7[40], "late", 4);
    bytes.resize(380 + 7 * 4096);
    bytes.insert(bytes.end(), page7.begin(), page7.end());
    WriteWholeFile(path, bytes);
    TVDBPage* page = manager->GetPage(0, 7, ptTableRecord, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(page->GetPageData()), 4), "late");
    manager->PutPage(page);
}

TEST_F(DiskPageManagerTest, SharedAccessRereadsPagesAnotherWriterChanged) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path, "version 1");
    auto reader = Open(path, false, nullptr, true);
    auto writer = Open(path, false, nullptr, true);
    ASSERT_TRUE(reader->IsMultiUser());
    TVDBPage* cached = reader->GetPage(0, 2, ptFileSystemDirectory, false);
    reader->PutPage(cached);

    TVDBPage* page = writer->GetPage(0, 2, ptFileSystemDirectory, true);
    std::memcpy(page->GetPageData(), "version 2", 9);
    page->IsDirty = true;
    writer->PutPage(page);
    writer->ApplyChanges(0);

    TVDBPage* stale = reader->GetPage(0, 2, ptFileSystemDirectory, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stale->GetPageData()), 9), "version 1");
    reader->PutPage(stale);
    TVDBPage* fresh = reader->GetPage(0, 2, ptFileSystemDirectory, true);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fresh->GetPageData()), 9), "version 2");
    reader->PutPage(fresh);
}

TEST_F(DiskPageManagerTest, LockedLoadedTableLetsCachedPagesSkipTheCheck) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path, "version 1");
    auto reader = Open(path, false, nullptr, true);
    auto writer = Open(path, false, nullptr, true);
    TVDBDiskTablePagesCacheManager& tables = reader->TablePagesCacheManager();
    const int session = 0;
    const std::int32_t table = 9;
    tables.BeginWorkWithTable(session, table);
    tables.TableIsSLocked(session, table);
    tables.SetIsMostUpdatedLoaded(session, table, 41);
    reader->PutPage(reader->GetPage(session, 2, ptFileSystemDirectory, true));

    TVDBPage* page = writer->GetPage(0, 2, ptFileSystemDirectory, true);
    std::memcpy(page->GetPageData(), "version 2", 9);
    page->IsDirty = true;
    writer->PutPage(page);
    writer->ApplyChanges(0);

    auto readText = [&] {
        TVDBPage* cached = reader->GetPage(session, 2, ptFileSystemDirectory, true);
        std::string text(reinterpret_cast<char*>(cached->GetPageData()), 9);
        reader->PutPage(cached);
        return text;
    };
    // Same table state as when the page was cached: the cached page is trusted.
    EXPECT_EQ(readText(), "version 1");
    // The table was reloaded in another state: the page is checked and read again.
    tables.TableIsSUnlocked(session, table);
    tables.TableIsSLocked(session, table);
    tables.SetIsMostUpdatedLoaded(session, table, 42);
    EXPECT_EQ(readText(), "version 2");
}

TEST_F(DiskPageManagerTest, WaitsAreCountedTriesOfTheInjectedClock) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path);
    // Another process holds the header lock (byte 360) for as long as the test needs.
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        platform::PositionedFile holder;
        bool ok = holder.open(path, platform::FileAccess::ReadWrite) == 0 &&
                  platform::ByteRangeLocks::lock(holder, 360, 1).ok();
        char byte = ok ? 'y' : 'n';
        (void)::write(ready[1], &byte, 1);
        (void)::read(done[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    ExpectErrors(
        {{"header locked while opening", [&] { Open(path); }, 20230, "Database is locked - Native error: 20230"}});
    EXPECT_EQ(m_clock.pauses, 4500);
    EXPECT_EQ(m_clock.lastPause, std::chrono::milliseconds(20));
    ASSERT_EQ(::write(done[1], "x", 1), 1);
    ::waitpid(pid, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    m_clock.pauses = 0;
    Open(path);
    EXPECT_EQ(m_clock.pauses, 0);
}

// Runs action while another process holds one byte of the file locked.
void WhileAnotherProcessLocks(const std::string& path, std::int64_t offset, const std::function<void()>& action) {
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        platform::PositionedFile holder;
        bool ok = holder.open(path, platform::FileAccess::ReadWrite) == 0 &&
                  platform::ByteRangeLocks::lock(holder, offset, 1).ok();
        char byte = ok ? 'y' : 'n';
        (void)::write(ready[1], &byte, 1);
        (void)::read(done[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    action();
    EXPECT_EQ(::write(done[1], "x", 1), 1);
    ::waitpid(pid, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(DiskPageManagerTest, LockedAreasRaiseAfterTheirCountedTries) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path);
    auto manager = Open(path, false, nullptr, true);
    WhileAnotherProcessLocks(path, 376, [&] {
        ExpectErrors({{"object number", [&] { manager->GetNextObjectID(); }, 30401,
                       "Cannot get NextObjectID. File area is Locked. - Native error: 30401"}});
    });
    EXPECT_EQ(m_clock.pauses, 4500);
    WhileAnotherProcessLocks(path, 360, [&] {
        ExpectErrors({
            {"page count", [&] { manager->GetPageCount(); }, 20236, "Database is locked - Native error: 20236"},
            {"allocation", [&] { manager->AddPage(0, ptTableRecord); }, 20231,
             "Database is locked - Native error: 20231"},
            {"release", [&] { manager->FreeSpaceManager().FreePage(2); }, 20232,
             "Database is locked - Native error: 20232"},
        });
        TVDBPage* page = manager->GetPage(0, 2, ptFileSystemDirectory, false);
        page->IsDirty = true;
        manager->PutPage(page);
        ExpectErrors(
            {{"commit", [&] { manager->ApplyChanges(0); }, 20213, "Database is locked - Native error: 20213"}});
    });
    EXPECT_EQ(m_clock.pauses, 4500 * 4);
    manager->ApplyChanges(0);  // goes through once the lock is free
}

TEST_F(DiskPageManagerTest, DamagedMapPagesAreNamedByTheirCodes) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path);
    std::vector<std::uint8_t> good = ReadWholeFile(path);
    std::unique_ptr<TVDBDiskPageManager> manager;
    auto withMapType = [&](int pageNo, std::uint16_t type) {
        manager.reset();  // the file is opened by one manager at a time
        std::vector<std::uint8_t> bytes = good;
        le::Put<std::uint16_t>(&bytes[380 + pageNo * 4096 + 8], type);
        WriteWholeFile(path, bytes);
        return Open(path);
    };
    const std::string eamAsSessions = "Wrong page type. Found 'ActiveSessionList Page', but wanted: 'EAM Page'";
    const std::string pfsAsEmpty = "Wrong page type. Found 'Empty Page', but wanted: 'PFS Page'";
    ExpectErrors({
        {"reuse search",
         [&] {
             manager = withMapType(1, ptActiveSessionList);
             manager->AddPage(0, 10);
         },
         30423, eamAsSessions + " - Native error: 30423"},
        {"set a PFS bit",
         [&] {
             manager = withMapType(0, ptEmpty);
             manager->FreeSpaceManager().FreePage(2);
         },
         30424, pfsAsEmpty + " - Native error: 30424"},
        {"read a PFS bit",
         [&] {
             manager = withMapType(0, ptEmpty);
             manager->FreeSpaceManager().GetPageUsageFromPFS(2);
         },
         30430, pfsAsEmpty + " - Native error: 30430"},
        {"set an EAM value",
         [&] {
             manager = withMapType(1, ptActiveSessionList);
             manager->FreeSpaceManager().SetPageUsage(3, true);
         },
         30428, eamAsSessions + " - Native error: 30428"},
        {"unknown type name", [&] { PageTypeToStr(13); }, 30382, "Unknown Page Type: (13) - Native error: 30382"},
    });
    manager.reset();
    // A failed allocation leaves the header's counts as they were.
    EXPECT_EQ(le::Get<std::int32_t>(&ReadWholeFile(path)[30]), 6);
}

TEST_F(DiskPageManagerTest, NestedHeaderLocksNeedAsManyUnlocks) {
    const std::string path = m_folder.File("a.db");
    CreateDatabase(path);
    auto manager = Open(path, false, nullptr, true);
    ASSERT_TRUE(manager->LockDBHeader());
    ASSERT_TRUE(manager->LockDBHeader());
    auto otherProcessCanLock = [&] {
        pid_t pid = ::fork();
        if (pid == 0) {
            platform::PositionedFile other;
            bool locked = other.open(path, platform::FileAccess::ReadWrite) == 0 &&
                          platform::ByteRangeLocks::lock(other, 360, 1).ok();
            ::_exit(locked ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(otherProcessCanLock());
    ASSERT_TRUE(manager->UnlockDBHeader());
    EXPECT_FALSE(otherProcessCanLock());
    ASSERT_TRUE(manager->UnlockDBHeader());
    EXPECT_TRUE(otherProcessCanLock());
    EXPECT_FALSE(manager->UnlockDBHeader());
    // The tables lock and a page byte are seen the same way.
    ASSERT_TRUE(manager->LockTables());
    ASSERT_TRUE(manager->LockPageByte(2, 0));
    EXPECT_TRUE(manager->IsPageByteLocked(2, 0));
    EXPECT_TRUE(manager->IsPageRegionLocked(2, 0, 10));
    EXPECT_TRUE(manager->UnlockPageByte(2, 0));
    EXPECT_TRUE(manager->UnlockTables());
}

}  // namespace
}  // namespace vyn
