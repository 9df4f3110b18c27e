#include "vyn/engine/system_directory.h"

#include <gtest/gtest.h>
#include <cstring>

#include "engine_error_matchers.h"
#include "storage_test_support.h"
#include "vyn/engine/disk_page_manager.h"

namespace vyn {
namespace {

using testing::ExpectErrors;
using testing::ReadWholeFile;
using testing::ScratchFolder;

class SystemDirectoryTest : public ::testing::Test {
protected:
    std::unique_ptr<TVDBDiskPageManager> NewManager() {
        return std::make_unique<TVDBDiskPageManager>(m_clock, m_random, 100ull << 20);
    }
    std::unique_ptr<TVDBDiskPageManager> Open() {
        auto manager = NewManager();
        bool readOnly = false, repair = false, multiUser = false;
        manager->OpenDatabase(m_path, {}, readOnly, repair, false, multiUser);
        return manager;
    }
    // A new database's contents: the directory at page 2, a sessions file, the table list.
    void CreateContents(const std::vector<std::pair<std::string, std::int32_t>>& tables) {
        auto manager = NewManager();
        manager->CreateAndOpenDatabase(m_path, {}, 4096, 8);
        TVDBSystemDirectory directory(*manager);
        directory.CreateDirectory();
        TVDBPage* sessions = manager->AddPage(kSystemSession, ptActiveSessionList);
        m_sessionsPage = sessions->PageNo;
        manager->PutPage(sessions);
        directory.CreateFile(dbftActiveSessionsList, m_sessionsPage);
        TVDBTableListFile list(*manager);
        m_listPage = list.CreateFile();
        directory.CreateFile(dbftTablesList, m_listPage);
        directory.SaveDirectory();
        list.OpenFile(m_listPage);
        for (const auto& [name, id] : tables) list.AddTable(id, name, id * 10, id * 10 + 1, id * 10 + 2);
        list.Save();
        manager->ApplyChanges(kSystemSession);
    }

    ScratchFolder m_folder;
    std::string m_path = m_folder.File("tables.db");
    testing::CountingClock m_clock;
    platform::RandomSource m_random{5};
    std::int32_t m_sessionsPage = -1;
    std::int32_t m_listPage = -1;
};

TEST_F(SystemDirectoryTest, DirectoryAndTableListAreWrittenAsLaidOut) {
    CreateContents({{"book", 1}});
    std::vector<std::uint8_t> bytes = ReadWholeFile(m_path);
    const std::uint8_t* directory = &bytes[380 + 2 * 4096];
    EXPECT_EQ(le::Get<std::uint16_t>(directory + 8), ptFileSystemDirectory);
    EXPECT_EQ(le::Get<std::int32_t>(directory + 41), 10);  // two 5-byte entries
    EXPECT_EQ(directory[50], dbftActiveSessionsList);
    EXPECT_EQ(le::Get<std::int32_t>(directory + 51), m_sessionsPage);
    EXPECT_EQ(directory[55], dbftTablesList);
    EXPECT_EQ(le::Get<std::int32_t>(directory + 56), m_listPage);

    const std::uint8_t* list = &bytes[380 + static_cast<std::size_t>(m_listPage) * 4096];
    EXPECT_EQ(le::Get<std::uint16_t>(list + 8), ptTableList);
    EXPECT_EQ(le::Get<std::int32_t>(list + 45), 272);
    const std::uint8_t* entry = list + 50;
    EXPECT_EQ(entry[0], 4);
    EXPECT_EQ(std::memcmp(entry + 1, "book", 4), 0);
    EXPECT_EQ(le::Get<std::int32_t>(entry + 256), 1);
    EXPECT_EQ(le::Get<std::int32_t>(entry + 260), 10);
    EXPECT_EQ(le::Get<std::int32_t>(entry + 264), 11);
    EXPECT_EQ(le::Get<std::int32_t>(entry + 268), 12);
}

TEST_F(SystemDirectoryTest, TablesAreFoundByNameAfterReopening) {
    CreateContents({{"book", 7}, {"Moves", 8}, {"openings", 9}});
    auto manager = Open();
    TVDBSystemDirectory directory(*manager);
    directory.LoadDirectory();
    EXPECT_EQ(directory.GetFileFirstPageNo(dbftActiveSessionsList), m_sessionsPage);
    ASSERT_EQ(directory.GetFileFirstPageNo(dbftTablesList), m_listPage);
    EXPECT_EQ(directory.GetFileFirstPageNo(dbftUnknown), -1);

    TVDBTableListFile list(*manager);
    list.OpenFile(directory.GetFileFirstPageNo(dbftTablesList));
    list.Load();
    std::int32_t id = 0, metadata = 0, mostUpdated = 0, locks = 0;
    list.OpenTable("BOOK", id, metadata, mostUpdated, locks);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(metadata, 70);
    EXPECT_EQ(mostUpdated, 71);
    EXPECT_EQ(locks, 72);
    list.OpenTable("moves", id, metadata, mostUpdated, locks);
    EXPECT_EQ(id, 8);
    EXPECT_TRUE(list.TableExists("OpenIngs"));
    EXPECT_FALSE(list.TableExists("book "));
    std::vector<std::string> names;
    list.GetTablesList(names);
    EXPECT_EQ(names, (std::vector<std::string>{"book", "Moves", "openings"}));
}

TEST_F(SystemDirectoryTest, ListChangesKeepOrderAndNameRules) {
    CreateContents({{"a", 1}, {"b", 2}, {"c", 3}});
    auto manager = Open();
    TVDBTableListFile list(*manager);
    list.OpenFile(m_listPage);
    list.Load();
    list.RemoveTable("B");
    list.RenameTable("c", std::string(300, 'x'));
    // Only ASCII letters are folded: 0xC0 and 0xE0 are different bytes of a name.
    list.AddTable(4, "\xC0rbre", 40, 41, 42);
    list.Save();
    manager->ApplyChanges(kSystemSession);

    auto reopened = Open();
    TVDBTableListFile again(*reopened);
    again.OpenFile(m_listPage);
    std::vector<std::string> names;
    again.GetTablesList(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", std::string(255, 'x'), "\xC0rbre"}));
    EXPECT_FALSE(again.TableExists("\xE0rbre"));
    EXPECT_TRUE(again.TableExists(std::string(255, 'X')));
}

TEST_F(SystemDirectoryTest, ErrorCodesAndTexts) {
    CreateContents({{"book", 1}});
    auto manager = Open();
    TVDBTableListFile list(*manager);
    TVDBTableListFile closed(*manager);
    list.OpenFile(m_listPage);
    list.Load();
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    ExpectErrors({
        {"open twice", [&] { list.OpenFile(m_listPage); }, 30393,
         "Table list file already opened. - Native error: 30393"},
        {"add a name again", [&] { list.AddTable(2, "BOOK", 1, 2, 3); }, 30395,
         "Cannot create table. Table 'BOOK' already exists - Native error: 30395"},
        {"open unknown", [&] { list.OpenTable("nope", a, b, c, d); }, 30396,
         "Table 'nope' not exists. - Native error: 30396"},
        {"remove unknown", [&] { list.RemoveTable("nope"); }, 30405, "Table 'nope' not exists. - Native error: 30405"},
        {"rename unknown", [&] { list.RenameTable("nope", "x"); }, 30397,
         "Table 'nope' not exists. - Native error: 30397"},
        {"load a closed list", [&] { closed.Load(); }, 30389,
         "Cannot perform this operation (GetSize) on closed internal file - Native error: 30389"},
        // Pages 2 to 4 hold the directory, the sessions file and the list: the next one is 5.
        {"directory not at page 2", [&] { TVDBSystemDirectory(*manager).CreateDirectory(); }, 30392,
         "Error Creating SystemDirectory. SystemDirectoryPageNo=5. Real PageNo=2. - Native error: 30392"},
    });
    manager->CancelChanges(kSystemSession);
    list.CloseFile();
    list.OpenFile(m_listPage);  // a closed list may be opened again
}

}  // namespace
}  // namespace vyn
