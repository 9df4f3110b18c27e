// The table component's whole-table operations on real database files: copies within a file and
// into another, restructuring, import and export between table components and the six batch
// move modes, each result read back through engine cursors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv_table_support.h"
#include "components_test_support.h"
#include "integer_rows_dataset.h"
#include "vyn/components/data_source.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine_error_matchers.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace table_transfer_cases {

using testing::Blob;
using testing::ComponentTest;
using testing::RowValues;
using testing::Text;
using Rows = std::vector<std::vector<std::string>>;

// "id" integer, "name" string, "note" memo; primary index on id.
void CreateItems(TVDBDatabase& database, const std::string& table, const std::vector<RowValues>& rows) {
    TVDBAdvFieldDefs fields;
    fields.Add("id", aftInteger, 0, true);
    fields.Add("name", aftString, 20, false);
    fields.Add("note", aftMemo, 0, false);
    TVDBAdvIndexDefs indexes;
    indexes.Add("pk_id", "id", ixPrimary);
    indexes.Add("idx_name", "name", 0);
    testing::CreateEngineTable(database, table, fields, indexes);
    testing::InsertEngineRows(database, table, rows);
}

RowValues Item(int id, const std::string& name, const std::string& note = "") {
    RowValues row = {{"id", Text(std::to_string(id))}, {"name", Text(name)}};
    if (!note.empty()) row["note"] = Blob(note);
    return row;
}

class TableTransfer : public ComponentTest {
protected:
    void SetUp() override {
        database.SetName("VDBDatabase1");
        database.SetDatabaseName("shop");
        database.SetDatabaseFileName(file);
        database.CreateDatabase();
        database.Open();
        CreateItems(database, "items", {Item(1, "one", "first note"), Item(2, "two"), Item(3, "three", "third")});
        database.Close();
        table.SetName("VDBTable1");
        table.SetDatabaseName("shop");
        table.SetTableName("items");
    }
    void TearDown() override {
        table.Close();
        database.Close();
        ComponentTest::TearDown();
    }

    // The table's records in the order of its primary index, read through an engine cursor.
    Rows Read(const std::string& name, const std::string& index = "pk_id") {
        table.Close();
        database.Open();
        Rows rows = testing::ReadEngineRows(database, name, index);
        database.Close();
        return rows;
    }
    std::vector<std::string> Tables() {
        std::vector<std::string> names;
        database.GetTablesList(names);
        return names;
    }

    const Rows items = {{"1", "one", "first note"}, {"2", "two", "NULL"}, {"3", "three", "third"}};
    testing::ScratchFolder folder;
    std::string file = folder.File("shop.vdb");
    TVDBDatabase database;
    TVDBTable table;
};

TEST_F(TableTransfer, CopiesATableWithItsIndexesWithinItsDatabase) {
    table.Open();
    table.Next();
    ASSERT_TRUE(table.CopyTable("copy"));
    EXPECT_TRUE(table.Active()) << "an open table stays open";
    EXPECT_EQ(table.FieldByName("id").AsInteger(), 2) << "and on its record";
    EXPECT_EQ(Read("copy"), items);
    EXPECT_EQ(Read("copy", "idx_name"), (Rows{items[0], items[2], items[1]}));
    EXPECT_EQ(Read("items"), items);
}

TEST_F(TableTransfer, CopiesIntoAnotherDatabaseFile) {
    const std::string other = folder.File("other.vdb");
    {
        TVDBDatabase creator;
        creator.SetDatabaseName("other");
        creator.SetDatabaseFileName(other);
        creator.CreateDatabase();
    }
    ASSERT_TRUE(table.CopyTable("items", other, ""));
    EXPECT_FALSE(table.Active());
    TVDBDatabase copy;
    copy.SetDatabaseName("other");
    copy.SetDatabaseFileName(other);
    copy.Open();
    EXPECT_EQ(testing::ReadEngineRows(copy, "items", "pk_id"), items);
    copy.Close();
}

TEST_F(TableTransfer, CopyRefusesItselfAndAnExistingTableUnlessTold) {
    std::string log;
    bool carryOn = true;
    auto copy = [&](const std::string& name, bool ignoreErrors, bool overwrite) {
        return table.CopyTable(name, log, carryOn, "", "", ignoreErrors, overwrite, true, 0, 100);
    };
    const std::string label = "'" + file + ".";
    EXPECT_EQ(testing::RaisedBy([&] { copy("ITEMS", false, false); })->code, 30447);
    EXPECT_FALSE(copy("items", true, false));
    EXPECT_EQ(log, "Cannot copy table " + label + "items' into it self");

    ASSERT_TRUE(copy("copy", false, false));
    log.clear();
    const auto exists = testing::RaisedBy([&] { copy("copy", false, false); });
    ASSERT_TRUE(exists);
    EXPECT_EQ(exists->code, 30448);
    EXPECT_FALSE(copy("copy", true, false));
    EXPECT_EQ(log, "Table " + label + "copy' already exists");
    EXPECT_TRUE(copy("copy", false, true)) << "overwritten";
    EXPECT_EQ(Read("copy"), items);
}

TEST_F(TableTransfer, ACopyIntoTheInMemoryDatabaseIsRefusedClearly) {
    const auto raised = testing::RaisedBy([&] { table.CopyTable("copy", "MEMORY", ""); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30450);
    EXPECT_NE(raised->message.find("in-memory databases are not supported"), std::string::npos) << raised->message;
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(Read("items"), items);
}

TEST_F(TableTransfer, ACopyStopsWhenItsProgressSaysSo) {
    std::vector<int> percents;
    table.OnCopyProgress = [&](TComponent&, int percent, bool& carryOn) {
        percents.push_back(percent);
        carryOn = false;
    };
    int before = 0, after = 0;
    table.BeforeCopy = [&](TComponent&) { ++before; };
    table.AfterCopy = [&](TComponent&) { ++after; };
    std::string log;
    bool carryOn = true;
    EXPECT_TRUE(table.CopyTable("copy", log, carryOn, "", "", true, false, true, 0, 100));
    EXPECT_EQ(log, "Terminated by User.\r\n");
    EXPECT_EQ(percents.size(), 1u);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Read("copy"), (Rows{items[0]}));
}

TEST_F(TableTransfer, RestructuringKeepsTheDataOfFieldsByTheirObjectIds) {
    table.UpdateFieldDefs();
    table.UpdateIndexDefs();
    table.RestructureFieldDefs.Find("name")->Name = "title";
    table.RestructureFieldDefs.DeleteFieldDef("note");
    table.RestructureFieldDefs.Add("price", aftDouble, 0, false);
    table.RestructureIndexDefs.DeleteIndexDef("idx_name");
    std::string log;
    ASSERT_TRUE(table.RestructureTable(log)) << log;
    EXPECT_EQ(log, "");
    EXPECT_EQ(table.GetTableName(), "items");
    EXPECT_EQ(Read("items"), (Rows{{"1", "one", "NULL"}, {"2", "two", "NULL"}, {"3", "three", "NULL"}}));
    EXPECT_EQ(Tables(), (std::vector<std::string>{"items"})) << "the old table is gone";
    table.UpdateFieldDefs();
    ASSERT_EQ(table.AdvFieldDefs.GetCount(), 3);
    EXPECT_EQ(table.AdvFieldDefs.GetDef(1).Name, "title");
    EXPECT_EQ(table.AdvFieldDefs.GetDef(2).Name, "price");
}

TEST_F(TableTransfer, ARestructureThatCannotCreateLeavesTheOldTable) {
    table.UpdateFieldDefs();
    table.RestructureFieldDefs.Find("name")->Size = 0;
    std::string log;
    EXPECT_FALSE(table.RestructureTable(log));
    EXPECT_EQ(log.rfind("Error restructuring table. Cannot create table due to error: ", 0), 0u) << log;
    EXPECT_NE(log.find("30453"), std::string::npos) << log;
    EXPECT_EQ(table.GetTableName(), "items");
    EXPECT_EQ(Tables(), (std::vector<std::string>{"items"}));
    EXPECT_EQ(Read("items"), items);
}

TEST_F(TableTransfer, AStoppedRestructurePutsTheOldTableBack) {
    table.UpdateFieldDefs();
    table.RestructureFieldDefs.Add("price", aftDouble, 0, false);
    table.OnRestructureProgress = [](TComponent&, int, bool& carryOn) { carryOn = false; };
    std::string log;
    EXPECT_FALSE(table.RestructureTable(log));
    EXPECT_EQ(log, "Terminated by User.\r\n");
    EXPECT_EQ(table.GetTableName(), "items");
    EXPECT_EQ(Tables(), (std::vector<std::string>{"items"}));
    EXPECT_EQ(Read("items"), items);
}

TEST_F(TableTransfer, ABatchMoveCreatesAMissingDestinationAndStopsWhenTold) {
    TVDBTable destination;
    destination.SetDatabaseName("shop");
    destination.SetTableName("fresh");
    int calls = 0;
    destination.OnBatchMoveProgress = [&](TComponent&, int, bool& carryOn) { carryOn = ++calls < 3; };
    int after = 0;
    destination.AfterBatchMove = [&](TComponent&) { ++after; };
    destination.BatchMove(table, bmtAppend, "idx_name");
    EXPECT_EQ(destination.GetIndexName(), "") << "its index choice is put back";
    destination.Close();
    table.Close();
    EXPECT_EQ(after, 1);
    // The source's first two records; the third progress call stopped the move.
    EXPECT_EQ(Read("fresh"), (Rows{items[0], items[1]}));
}

TEST_F(TableTransfer, ImportsAndExportsBetweenTableComponents) {
    TVDBTable imported;
    imported.SetDatabaseName("shop");
    imported.SetTableName("imported");
    table.Open();  // the records come from the source's field objects
    std::string log;
    int progress = 0;
    imported.OnImportProgress = [&](TComponent& sender, int, bool&) {
        EXPECT_EQ(&sender, &table);
        ++progress;
    };
    ASSERT_TRUE(imported.ImportTable(table, log, nullptr)) << log;
    EXPECT_GT(progress, 0);
    EXPECT_FALSE(imported.Active());
    EXPECT_EQ(Read("imported"), items);

    TVDBTable exported;
    exported.SetDatabaseName("shop");
    exported.SetTableName("exported");
    ASSERT_TRUE(table.ExportTable(
        exported, [&] { exported.CreateTable(); }, log))
        << log;
    exported.Close();
    EXPECT_EQ(Read("exported"), items);

    TVDBTable failing;
    failing.SetDatabaseName("shop");
    failing.SetTableName("failing");
    EXPECT_FALSE(table.ExportTable(
        failing, [] { throw EVDBException(1, "no room"); }, log));
    EXPECT_EQ(log, "Error exporting table. Cannot create table due to error: no room - Native error: 00001\r\n");
}

TEST_F(TableTransfer, ImportsFromAnotherKindOfDatasetWithTheIndexesItCan) {
    testing::IntegerRows source({"move", "score"}, {{7, 70}, {8, std::nullopt}, {9, 90}});
    source.Open();
    TIndexDefs indexes;
    indexes.Add({"", "move", "", "", ixPrimary});
    indexes.Add({"by_expression", "", "", "", ixExpression});
    indexes.Add({"by_score", "score", "score", "", 0});
    TVDBTable imported;
    imported.SetDatabaseName("shop");
    imported.SetTableName("imported");
    std::string log;
    EXPECT_FALSE(imported.ImportTable(source, log, &indexes));
    EXPECT_EQ(log, "Cannot import index 'by_expression'. Index type is not supported, index skipped");
    EXPECT_EQ(Read("imported", "idxPrimaryKey"), (Rows{{"7", "70"}, {"8", "NULL"}, {"9", "90"}}));
    imported.UpdateIndexDefs();
    ASSERT_EQ(imported.IndexDefs.Count(), 2);
    EXPECT_EQ(imported.IndexDefs[0].Name, "idxPrimaryKey");
    EXPECT_EQ(imported.IndexDefs[1].Fields, "score");
}

TEST_F(TableTransfer, ABatchMoveLooksPastTheMasterRangeAndKeepsTheMaster) {
    database.Open();
    CreateItems(database, "incoming", {Item(2, "TWO"), Item(4, "FOUR")});
    database.Close();
    TVDBTable master;
    master.SetDatabaseName("shop");
    master.SetTableName("items");
    master.Open();  // on id 1
    TDataSource masterSource;
    masterSource.SetDataSet(&master);
    table.SetIndexName("pk_id");
    table.SetMasterFields("id");
    table.SetDataSource(&masterSource);
    table.Open();
    ASSERT_EQ(table.RecordCount(), 1);
    TVDBTable source;
    source.SetDatabaseName("shop");
    source.SetTableName("incoming");
    table.BatchMove(source, bmtAppendUpdate);
    EXPECT_EQ(table.GetDataSource(), &masterSource);
    EXPECT_EQ(table.GetIndexName(), "pk_id");
    source.Close();
    master.Close();
    table.SetDataSource(nullptr);
    EXPECT_EQ(Read("items"), (Rows{items[0], {"2", "TWO", "NULL"}, items[2], {"4", "FOUR", "NULL"}}));
}

struct BatchCase {
    TVDBBatchMoveType mode;
    Rows expected;
};

class BatchMoveModes : public TableTransfer, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchMoveModes, MergeTheSourceByKey) {
    database.Open();
    CreateItems(database, "incoming", {Item(2, "TWO", "new"), Item(3, "THREE"), Item(4, "FOUR", "4")});
    database.Close();
    TVDBTable source;
    source.SetDatabaseName("shop");
    source.SetTableName("incoming");
    std::vector<int> percents;
    table.OnBatchMoveProgress = [&](TComponent& sender, int percent, bool&) {
        EXPECT_EQ(&sender, &source);
        percents.push_back(percent);
    };
    table.BatchMove(source, GetParam().mode);
    source.Close();
    EXPECT_EQ(Read("items"), GetParam().expected);
    EXPECT_EQ(Read("incoming"), (Rows{{"2", "TWO", "new"}, {"3", "THREE", "NULL"}, {"4", "FOUR", "4"}}));
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), GetParam().mode == bmtSynchronize ? 17 : 33);
}

const Rows kOne = {{"1", "one", "first note"}};
const Rows kNew = {{"2", "TWO", "new"}, {"3", "THREE", "NULL"}, {"4", "FOUR", "4"}};

std::string ModeName(const ::testing::TestParamInfo<BatchCase>& info) {
    static constexpr const char* kNames[] = {"Append", "AppendUpdate", "Copy", "Delete", "Update", "Synchronize"};
    return kNames[info.param.mode];
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, BatchMoveModes,
    ::testing::Values(BatchCase{bmtAppend, {kOne[0], {"2", "two", "NULL"}, {"3", "three", "third"}, kNew[2]}},
                      BatchCase{bmtAppendUpdate, {kOne[0], kNew[0], kNew[1], kNew[2]}},
                      BatchCase{bmtUpdate, {kOne[0], kNew[0], kNew[1]}}, BatchCase{bmtDelete, kOne},
                      BatchCase{bmtCopy, kNew}, BatchCase{bmtSynchronize, kNew}),
    ModeName);

}  // namespace table_transfer_cases
}  // namespace
}  // namespace vyn
