// The database component's maintenance by copying, on real files: every copy is opened again by a
// database component of its own and read back row by row, field by field, in both index orders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "maintenance_test_support.h"
#include "vyn/components/session.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine_error_matchers.h"

namespace vyn {
namespace {

using testing::ComponentTest;
using testing::Item;
using testing::ItemsCursor;
using testing::RaisedBy;
using testing::ReadItems;
using testing::SomeItems;

// The database header at the start of the file.
TVDBDBHeader HeaderOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    uint8_t bytes[kDBHeaderSize] = {};
    file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return TVDBDBHeader::Decode(bytes);
}

void PatchByte(const std::string& path, std::streamoff at, uint8_t value) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(at);
    file.put(static_cast<char>(value));
}

class DatabaseMaintenance : public ComponentTest {
protected:
    void SetUp() override { testing::Name(database, file); }
    void TearDown() override {
        database.Close();
        ComponentTest::TearDown();
    }
    // Both orders of the items, as read from the file.
    void ExpectItems(const std::string& path, const std::vector<Item>& expected) {
        EXPECT_EQ(ReadItems(path), expected);
        std::vector<Item> byName = ReadItems(path, "idx_name");
        ASSERT_EQ(byName.size(), expected.size());
        for (size_t i = 1; i < byName.size(); ++i)
            if (byName[i - 1].name != "NULL") {
                EXPECT_LE(byName[i - 1].name, byName[i].name);
            }
    }
    // A second table, so that copies take more than one.
    void AddPlainTable() {
        TVDBTable plain;
        testing::Name(plain, "plain");
        plain.AdvFieldDefs.Add("id", aftInteger, 0, false);
        plain.AdvFieldDefs.Add("name", aftString, 10, false);
        plain.AdvFieldDefs.Add("note", aftMemo, 0, false);
        plain.AdvIndexDefs.Add("idx_id", "id", 0);
        plain.CreateTable();
        database.Open();
        ItemsCursor(database, "plain").Insert({7, "seven", "memo"});
        database.Close();
    }

    std::string file = m_folder.File("shelf.vdb");
    TVDBDatabase database;
};

TEST_F(DatabaseMaintenance, CompactingIntoANewFileCopiesRowsIndexesAndBlobs) {
    const std::vector<Item> items = SomeItems(40);
    testing::WriteItemsFile(database, items);
    AddPlainTable();
    const std::string before = ReadBytes(file);
    std::vector<int> progress;
    int befores = 0, afters = 0;
    database.BeforeCompact = [&](TVDBDatabase&) { ++befores; };
    database.AfterCompact = [&](TVDBDatabase&) { ++afters; };
    database.OnCompactProgress = [&](TVDBDatabase&, int percent, bool&) { progress.push_back(percent); };

    const std::string copy = m_folder.File("copy.vdb");
    EXPECT_TRUE(database.CompactDatabase(copy));
    EXPECT_FALSE(database.GetConnected());
    EXPECT_EQ(befores, 1);
    EXPECT_EQ(afters, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);

    ExpectItems(copy, items);
    EXPECT_EQ(ReadItems(copy, "idx_id", "plain"), (std::vector<Item>{{7, "seven", "memo"}}));
    EXPECT_EQ(HeaderOf(copy).State, kStateConsistent);
    EXPECT_EQ(ReadBytes(file), before) << "the source is only read";
    EXPECT_EQ(Sessions().GetCount(), 1u);
    EXPECT_EQ(Session().GetDatabaseCount(), 1u) << "the new file's component is gone";
}

TEST_F(DatabaseMaintenance, CompactingInPlaceGivesBackTheSpaceOfDeletedRows) {
    testing::WriteItemsFile(database, SomeItems(120));
    database.Open();
    ItemsCursor(database).DeleteWhere([](const Item& item) { return item.id > 10; });
    database.Close();
    const auto grownSize = std::filesystem::file_size(file);

    database.CompactDatabase();
    EXPECT_LT(std::filesystem::file_size(file), grownSize);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    ExpectItems(file, SomeItems(10));

    // The compacted file is an ordinary database: it takes new rows and keeps them.
    database.Open();
    ItemsCursor(database).Insert({500, "late", testing::NoteFor(500)});
    database.Close();
    std::vector<Item> expected = SomeItems(10);
    expected.push_back({500, "late", testing::NoteFor(500)});
    ExpectItems(file, expected);
}

TEST_F(DatabaseMaintenance, AStoppedCopyFailsAndLeavesNoNewFile) {
    testing::WriteItemsFile(database, SomeItems(30));
    AddPlainTable();
    database.OnCompactProgress = [&](TVDBDatabase&, int percent, bool& carryOn) { carryOn = percent < 20; };
    const std::string copy = m_folder.File("copy.vdb");
    const auto raised = RaisedBy([&] { database.CompactDatabase(copy); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30456);
    EXPECT_EQ(raised->message.rfind("Operation CompactDatabase failed: ", 0), 0u) << raised->message;
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(database.GetConnected());
    EXPECT_FALSE(database.Exclusive) << "restored";
    ExpectItems(file, SomeItems(30));
}

TEST_F(DatabaseMaintenance, TheOwnFileIsNeverTheTargetAndAnOpenDatabaseIsRefused) {
    testing::WriteItemsFile(database, SomeItems(5));
    const std::string before = ReadBytes(file);
    const auto raised = RaisedBy([&] { database.CompactDatabase(file); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30456);
    EXPECT_EQ(ReadBytes(file), before);

    database.Open();
    EXPECT_EQ(testing::DatabaseErrorOf([&] { database.CompactDatabase(m_folder.File("copy.vdb")); }),
              "Cannot perform this operation on an open database");
    database.Close();
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("copy.vdb")));
}

TEST_F(DatabaseMaintenance, RepairingCopiesEveryTableAndReplacesTheFile) {
    const std::vector<Item> items = SomeItems(25);
    testing::WriteItemsFile(database, items);
    AddPlainTable();
    PatchByte(file, 42, kStateCommitting);
    const std::string damaged = ReadBytes(file);
    const std::string log = database.RepairDatabase();
    EXPECT_EQ(log, "Records that could not be copied: 0\r\nThe original file is kept as '" + file + ".bak'");
    EXPECT_EQ(HeaderOf(file).State, kStateConsistent);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    EXPECT_EQ(ReadBytes(file + ".bak"), damaged) << "the file repaired keeps every byte";
    ExpectItems(file, items);
    EXPECT_EQ(ReadItems(file, "idx_id", "plain"), (std::vector<Item>{{7, "seven", "memo"}}));
}

TEST_F(DatabaseMaintenance, AFileNotClosedCorrectlyIsRepairedWhenOpeningAcceptsIt) {
    const std::vector<Item> items = SomeItems(15);
    testing::WriteItemsFile(database, items);
    PatchByte(file, 42, kStateCommitting);
    int asked = 0;
    database.OnNeedRepair = [&](TVDBDatabase&, bool& repair) {
        ++asked;
        repair = true;
    };
    database.Open();
    EXPECT_EQ(asked, 1) << "not asked again by the repair's own opening";
    ASSERT_TRUE(database.GetConnected());
    EXPECT_EQ(ItemsCursor(database).Rows(), items);
    database.Close();
    EXPECT_EQ(HeaderOf(file).State, kStateConsistent);
    database.Open();
    EXPECT_EQ(asked, 1) << "the repaired file needs no repair";
}

TEST_F(DatabaseMaintenance, SettingsChangeThroughACopy) {
    const std::vector<Item> items = SomeItems(20);
    testing::WriteItemsFile(database, items);
    std::string log;
    EXPECT_EQ(RaisedBy([&] { database.ChangeDatabaseSettings(log, false, "", craRijndael_128, 4096, 8, 0); })->code,
              20274);
    EXPECT_TRUE(database.ChangeDatabaseSettings(log, false, "", craRijndael_128, 8192, 4, 20)) << log;
    EXPECT_EQ(HeaderOf(file).PageSize, 8192);
    EXPECT_EQ(HeaderOf(file).PagesPerExtent, 4);
    database.Open();
    EXPECT_EQ(database.MaxConnections, 20);
    EXPECT_EQ(database.PageSize, 8192);
    database.Close();
    ExpectItems(file, items);
}

TEST_F(DatabaseMaintenance, APasswordNeedsTheCipherAndLeavesTheFileAlone) {
    testing::WriteItemsFile(database, SomeItems(5));
    const std::string before = ReadBytes(file);
    const auto raised = RaisedBy([&] { database.ChangePassword("secret"); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 10463);
    EXPECT_EQ(database.Password, "");
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    std::string log;
    EXPECT_FALSE(database.ChangeDatabaseSettings(log, false, "secret", craBlowfish, 4096, 8, 10));
    EXPECT_NE(log.find("encrypted databases are not supported"), std::string::npos) << log;
    EXPECT_EQ(ReadBytes(file), before);
}

}  // namespace
}  // namespace vyn

namespace vyn {
namespace {

// A table whose rows do not fit the pages of the new file cannot be copied into it.
class UncopyableTable : public DatabaseMaintenance {
protected:
    void SetUp() override {
        DatabaseMaintenance::SetUp();
        database.PageSize = 16384;
        testing::WriteItemsFile(database, SomeItems(12));
        TVDBTable wide;
        testing::Name(wide, "wide");
        wide.AdvFieldDefs.Add("id", aftInteger, 0, false);
        wide.AdvFieldDefs.Add("text", aftString, 6000, false);
        wide.CreateTable();
        database.Close();
        before = ReadBytes(file);
    }
    std::string before;
};

TEST_F(UncopyableTable, FailsACopyButIsPassedOverByARepair) {
    std::string log;
    EXPECT_FALSE(database.ChangeDatabaseSettings(log, false, "", craRijndael_128, 1024, 8, 10));
    EXPECT_EQ(log.rfind("Problem occured while copying table 'wide': '", 0), 0u) << log;
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    EXPECT_TRUE(database.ChangeDatabaseSettings(log, true, "", craRijndael_128, 1024, 8, 10));
    EXPECT_EQ(log.rfind("Problem occured while copying table 'wide': '", 0), 0u) << log;
    EXPECT_EQ(HeaderOf(file).PageSize, 1024);
    ExpectItems(file, SomeItems(12));
    database.Open();
    EXPECT_FALSE(database.TableExists("wide"));
}

}  // namespace
}  // namespace vyn
