// The table component's definition maintenance on real database files: what it creates, renames,
// empties and deletes is read back from the file through a database component of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "maintenance_test_support.h"
#include "vyn/components/session.h"
#include "vyn/engine/records/disk_record_manager.h"
#include "vyn/engine/tables/disk_table_data.h"
#include "vyn/engine_error_matchers.h"

namespace vyn {
namespace {

using testing::ComponentTest;
using testing::DescribeItems;
using testing::Item;
using testing::ItemsCursor;
using testing::RaisedBy;
using testing::ReadItems;
using testing::SomeItems;

class TableMaintenance : public ComponentTest {
protected:
    void SetUp() override {
        testing::Name(database, file);
        testing::Name(table);
    }
    void TearDown() override {
        table.Close();
        database.Close();
        ComponentTest::TearDown();
    }
    // The definitions the file holds for a table, as a new component reads them.
    std::vector<std::string> StoredIndexes(const std::string& tableName = "items") {
        TVDBTable reader;
        testing::Name(reader, tableName);
        reader.UpdateIndexDefs();
        std::vector<std::string> indexes;
        for (int32_t i = 0; i < reader.AdvIndexDefs.GetCount(); ++i) {
            const TVDBAdvIndexDef& def = reader.AdvIndexDefs.GetDef(i);
            indexes.push_back(def.Name + "(" + def.Fields + ":" + def.MaxIndexedSizes + ")");
        }
        return indexes;
    }

    std::string file = m_folder.File("shelf.vdb");
    TVDBDatabase database;
    TVDBTable table;
};

TEST_F(TableMaintenance, CreateTableWritesTheDefinitionsAndReplacesATableOfTheName) {
    const std::vector<Item> items = SomeItems(12);
    testing::WriteItemsFile(database, items);
    EXPECT_EQ(ReadItems(file), items);
    EXPECT_EQ(ReadItems(file, "idx_name").front().name, "NULL") << "nulls sort first";

    TVDBTable reader;
    testing::Name(reader);
    reader.UpdateFieldDefs();
    ASSERT_EQ(reader.AdvFieldDefs.GetCount(), 3);
    EXPECT_EQ(reader.AdvFieldDefs.GetDef(1).Size, 20);
    EXPECT_EQ(reader.AdvFieldDefs.GetDef(2).DataType, aftBlob);
    EXPECT_EQ(reader.AdvFieldDefs.GetDef(2).BLOBCompressionAlgorithm, acaZLIB);
    EXPECT_EQ(reader.AdvFieldDefs.GetDef(2).BLOBCompressionMode, 6);
    EXPECT_TRUE(reader.AdvFieldDefs.GetDef(0).Required);
    EXPECT_EQ(StoredIndexes(), (std::vector<std::string>{"idx_id(id:20)", "idx_name(name:20)"}));

    DescribeItems(table);
    table.CreateTable();
    EXPECT_TRUE(ReadItems(file).empty()) << "the table of the name was replaced";
}

TEST_F(TableMaintenance, DefinitionsAreCorrectedBeforeTheTableIsCreated) {
    database.CreateDatabase();
    table.AdvFieldDefs.Add("id", aftInteger, 4, false);
    table.AdvFieldDefs.Add("code", aftString, 8, false);
    table.AdvFieldDefs.Add("uid", aftGuid, 0, false);
    TVDBAdvFieldDef& level = table.AdvFieldDefs.Add("level", aftSmallint, 0, false);
    level.DefaultValue.SetDataAsString("7");
    level.MinValue.SetDataAsString("");
    table.AdvIndexDefs.Add("idx_both", "id;code", 0, false, "", "", "5;8");
    table.CreateTable();

    EXPECT_EQ(table.AdvFieldDefs.GetDef(0).Size, 0) << "an integer has no size";
    EXPECT_EQ(table.AdvFieldDefs.GetDef(2).Size, 38);
    EXPECT_EQ(table.AdvFieldDefs.GetDef(3).DefaultValue.DataType(), bftSignedInt16);
    EXPECT_TRUE(table.AdvFieldDefs.GetDef(3).MinValue.GetIsNull()) << "an empty bound is no bound";
    EXPECT_EQ(StoredIndexes(), (std::vector<std::string>{"idx_both(id;code:20;8)"}))
        << "an integer column is indexed in 20 bytes, a string keeps its size";

    TVDBTable reader;
    testing::Name(reader);
    reader.UpdateFieldDefs();
    EXPECT_EQ(reader.AdvFieldDefs.GetDef(2).DataType, aftGuid);
    EXPECT_EQ(reader.AdvFieldDefs.GetDef(3).DefaultValue.GetDataAsString(), "7");
}

TEST_F(TableMaintenance, DefinitionsThatCannotMakeATableAreRefusedBeforeAnythingIsWritten) {
    database.CreateDatabase();
    struct Case {
        const char* name;
        std::function<void(TVDBAdvFieldDefs&)> describe;
        int code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"string of no size", [](TVDBAdvFieldDefs& f) { f.Add("code", aftString, 0, false); }, 30453,
         "Cannot create table 'items' with field: code STRING(0)"},
        {"bytes of no size", [](TVDBAdvFieldDefs& f) { f.Add("raw", aftVarBytes, -1, false); }, 30453,
         "Cannot create table 'items' with field: raw VARBYTES(-1)"},
        {"compressed BLOB of mode 0", [](TVDBAdvFieldDefs& f) { f.Add("note", aftBlob, 0, false, acaZLIB, 0); }, 20257,
         "Invalid BlobCompressionMode (must be in 1..9 range) for blob field 'note'. Cannot create table 'items'"},
        {"compressed BLOB of mode 10", [](TVDBAdvFieldDefs& f) { f.Add("note", aftMemo, 0, false, acaBZIP, 10); },
         20257,
         "Invalid BlobCompressionMode (must be in 1..9 range) for blob field 'note'. Cannot create table 'items'"},
        {"field without a name", [](TVDBAdvFieldDefs& f) { f.Add("", aftInteger, 0, false); }, 30499,
         "Missing field name. FieldNo=1, table 'items'"},
    };
    for (const Case& c : cases) {
        TVDBTable candidate;
        testing::Name(candidate);
        candidate.AdvFieldDefs.Add("id", aftInteger, 0, false);
        c.describe(candidate.AdvFieldDefs);
        const auto raised = RaisedBy([&] { candidate.CreateTable(); });
        ASSERT_TRUE(raised) << c.name;
        EXPECT_EQ(raised->code, c.code) << c.name;
        EXPECT_NE(raised->message.find(c.message), std::string::npos) << c.name << ": " << raised->message;
        EXPECT_FALSE(database.TableExists("items")) << c.name;
        database.Close();
    }
    // Without compression any mode passes.
    table.AdvFieldDefs.Add("note", aftBlob, 0, false, acaNone, 0);
    table.CreateTable();
    EXPECT_TRUE(database.TableExists("items"));
}

TEST_F(TableMaintenance, RenameEmptyAndDeleteStayDoneInTheFile) {
    testing::WriteItemsFile(database, SomeItems(6));
    table.RenameTable("goods");
    EXPECT_EQ(table.GetTableName(), "goods");
    EXPECT_EQ(ReadItems(file, "idx_id", "goods"), SomeItems(6));

    table.RenameField("name", "title");
    TVDBTable reader;
    testing::Name(reader, "goods");
    reader.UpdateFieldDefs();
    EXPECT_EQ(reader.AdvFieldDefs.GetDef(1).Name, "title");
    EXPECT_FALSE(table.Active()) << "renaming a field leaves the table closed";
    EXPECT_FALSE(table.Exclusive);

    table.EmptyTable();
    EXPECT_TRUE(ReadItems(file, "idx_id", "goods").empty());
    table.DeleteTable();
    database.Open();
    EXPECT_FALSE(database.TableExists("goods"));
    EXPECT_FALSE(database.TableExists("items"));
}

TEST_F(TableMaintenance, IndexesAreAddedAndDeletedOnAClosedAndOnAnOpenTable) {
    const std::vector<Item> items = SomeItems(9);
    testing::WriteItemsFile(database, items);
    table.AddIndex("idx_desc", "id", ixUnique, "id");
    EXPECT_EQ(StoredIndexes(), (std::vector<std::string>{"idx_id(id:20)", "idx_name(name:20)", "idx_desc(id:20)"}));
    std::vector<Item> descending = ReadItems(file, "idx_desc");
    ASSERT_EQ(descending.size(), items.size());
    EXPECT_EQ(descending.front(), items.back()) << "filled from the rows already there";

    table.Open();
    table.DeleteIndex("idx_name");
    EXPECT_TRUE(table.Active());
    table.UpdateIndexDefs();
    EXPECT_EQ(table.IndexDefs.Count(), 2) << "the index list is read again";
    table.Close();
    EXPECT_EQ(StoredIndexes(), (std::vector<std::string>{"idx_id(id:20)", "idx_desc(id:20)"}));

    table.DeleteAllIndexes();
    EXPECT_TRUE(StoredIndexes().empty());
    EXPECT_EQ(ReadItems(file, "").size(), items.size()) << "the rows stay";

    testing::ExpectErrors({
        {"no name", [&] { table.AddIndex("", "id", 0); }, 20046, "Invalid index name '' - Native error: 20046"},
        {"no fields", [&] { table.AddIndex("idx_x", "", 0); }, 20047,
         "Cannot find index field '' - Native error: 20047"},
    });
}

TEST_F(TableMaintenance, InsideATransactionOnlyEmptyingIsAllowed) {
    testing::WriteItemsFile(database, SomeItems(4));
    database.Open();
    database.StartTransaction();
    table.EmptyTable();
    struct Case {
        const char* operation;
        std::function<void()> action;
        int code;
    };
    const std::vector<Case> cases = {
        {"CreateTable",
         [&] {
             TVDBTable other;
             testing::Name(other, "other");
             other.AdvFieldDefs.Add("id", aftInteger, 0, false);
             other.CreateTable();
         },
         20182},
        {"DeleteTable", [&] { table.DeleteTable(); }, 20183},
        {"RenameTable", [&] { table.RenameTable("goods"); }, 20181},
        {"RenameField", [&] { table.RenameField("name", "title"); }, 20179},
        {"AddIndex", [&] { table.AddIndex("idx_more", "name", 0); }, 20175},
        {"DeleteIndex", [&] { table.DeleteIndex("idx_name"); }, 20177},
        {"DeleteAllIndexes", [&] { table.DeleteAllIndexes(); }, 20178},
    };
    for (const Case& c : cases) {
        const auto raised = RaisedBy(c.action);
        ASSERT_TRUE(raised) << c.operation;
        EXPECT_EQ(raised->code, c.code) << c.operation;
        EXPECT_EQ(raised->message.rfind(
                      "Cannot perform '" + std::string(c.operation) + "' operation on a database in transaction", 0),
                  0u)
            << raised->message;
    }
    database.Commit();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.GetTableName(), "items");
    EXPECT_EQ(StoredIndexes(), (std::vector<std::string>{"idx_id(id:20)", "idx_name(name:20)"}));
    EXPECT_TRUE(ReadItems(file).empty());
}

TEST_F(TableMaintenance, RepairingTheBookkeepingLeavesASoundTableReadable) {
    const std::vector<Item> items = SomeItems(20);
    testing::WriteItemsFile(database, items);
    table.ValidateAndRepairMostUpdatedAndRecordPageIndex();
    EXPECT_FALSE(table.RepairOnOpen);
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(ReadItems(file), items);
    table.SetTableName("missing");
    EXPECT_TRUE(RaisedBy([&] { table.ValidateAndRepairMostUpdatedAndRecordPageIndex(); }));
    EXPECT_FALSE(table.RepairOnOpen) << "cleared also on failure";
}

TEST_F(TableMaintenance, RepairingRebuildsARecordPageIndexThatDisagreesWithTheRecordCount) {
    const std::vector<Item> items = SomeItems(60);
    testing::WriteItemsFile(database, items);
    database.Open();
    {
        // The most-updated record is written with a wrong count, as a write cut short leaves it.
        ItemsCursor cursor(database);
        TVDBDiskTableData& data = *cursor.Cursor().TableData();
        data.RecordManager()->RecordCount = 7;
        data.SaveMostUpdated(cursor.Cursor().SessionId());
        data.ApplyChanges(cursor.Cursor().SessionId(), false);
    }
    database.Close();
    database.Open();
    {
        ItemsCursor cursor(database);
        EXPECT_EQ(cursor.Cursor().GetRecordCount(), 7) << "the damage is in the file";
        EXPECT_TRUE(RaisedBy([&] { cursor.Cursor().TableData()->RecordManager()->ValidateRecordPageIndex(0); }));
    }
    database.Close();

    table.ValidateAndRepairMostUpdatedAndRecordPageIndex();
    database.Close();
    database.Open();
    ItemsCursor cursor(database, "items", "");
    EXPECT_EQ(cursor.Cursor().GetRecordCount(), 60);
    cursor.Cursor().TableData()->RecordManager()->ValidateRecordPageIndex(0);
    std::vector<Item> rows = cursor.Rows();
    std::sort(rows.begin(), rows.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    EXPECT_EQ(rows, items);
    cursor.Cursor().SetRecNo(60);
    ASSERT_EQ(cursor.Cursor().GetRecordBuffer(grmCurrent), grrOK) << "record numbers follow the rebuilt index";
}

}  // namespace
}  // namespace vyn
