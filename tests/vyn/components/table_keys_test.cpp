// Key entry, key searches and ranges of the table component over its current index, on real
// database files written by the engine's own layers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vyn/components/database.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/exceptions.h"
#include "vyn/vyn_book_file.h"

#include "book_components.h"
#include "component_values.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace table_keys_cases {

using testing::ErrorMessageOf;
using testing::IntegerValue;
using testing::ScratchFolder;
using testing::TextValue;
using testing::VynRow;
using testing::WriteVynBook;

// key, move, score, win, draw, lost, enable, flag
VynRow Row(const std::string& key, int32_t move, int32_t win, int32_t draw) {
    return {key, {move, move * 10, win, draw, 0, 1, 0}};
}

// By win and draw: C(0,9) A(1,1) B(1,2) F(1,5) D(2,0) E(2,1).
const std::vector<VynRow> kRows = {Row("E", 5, 2, 1), Row("B", 2, 1, 2), Row("D", 4, 2, 0),
                                   Row("A", 1, 1, 1), Row("C", 3, 0, 9), Row("F", 6, 1, 5)};

class TableKeys : public ::testing::Test {
protected:
    void SetUp() override {
        WriteVynBook(file, kRows,
                     {"vyn", {{"idx_open", {"pkey"}}, {"idx_move", {"move"}}, {"idx_pair", {"win", "draw"}}}});
        testing::NameBookComponents(database, table, file);
        table.SetIndexName("idx_pair");
        table.Open();
        table.AfterScroll = [this](TDataSet&) { scrolls.push_back(Key()); };
    }

    std::string Key() { return table.FieldByName("pkey").AsString(); }

    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (table.First(); !table.Eof(); table.Next()) keys.push_back(Key());
        return keys;
    }

    ScratchFolder folder;
    std::string file = folder.File("book.vyn");
    TVDBDatabase database;
    TVDBTable table;
    std::vector<std::string> scrolls;
};

TEST_F(TableKeys, FindKeySearchesOnTheLeadingFieldsItIsGiven) {
    EXPECT_TRUE(table.FindKey({IntegerValue(1), IntegerValue(2)}));
    EXPECT_EQ(Key(), "B");
    EXPECT_EQ(scrolls, std::vector<std::string>{"B"});
    // One value of two: the first row with that win.
    EXPECT_TRUE(table.FindKey({IntegerValue(2)}));
    EXPECT_EQ(Key(), "D");
    table.Next();
    EXPECT_EQ(Key(), "E");

    // Nothing found: the shown row stays, and no after-scroll.
    scrolls.clear();
    EXPECT_FALSE(table.FindKey({IntegerValue(1), IntegerValue(3)}));
    EXPECT_EQ(Key(), "E");
    EXPECT_TRUE(scrolls.empty());
    table.Prior();
    EXPECT_EQ(Key(), "D");
}

TEST_F(TableKeys, KeyEntrySetsTheIndexFieldsAndAZeroCountMeansAllOfThem) {
    table.SetKey();
    EXPECT_EQ(table.State(), dsSetKey);
    table.FieldByName("win").SetAsInteger(1);
    table.FieldByName("draw").SetAsInteger(5);
    EXPECT_EQ(table.GetKeyFieldCount(), 0);
    EXPECT_EQ(ErrorMessageOf([&] { table.FieldByName("move").SetAsInteger(3); }),
              "Field move is not in the current index - Native error: 20019");
    EXPECT_TRUE(table.GotoKey());
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(Key(), "F");

    // Only the first field counts.
    table.EditKey();
    table.SetKeyFieldCount(1);
    EXPECT_TRUE(table.GotoKey());
    EXPECT_EQ(Key(), "A");
}

TEST_F(TableKeys, CancelGivesBackTheKeyThatEntryBeganWith) {
    table.SetKey();
    table.FieldByName("win").SetAsInteger(2);
    table.FieldByName("draw").SetAsInteger(1);
    table.Post();
    table.EditKey();
    table.FieldByName("draw").SetAsInteger(0);
    table.Cancel();
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_TRUE(table.GotoKey());
    EXPECT_EQ(Key(), "E");
}

TEST_F(TableKeys, KeyPropertiesNeedKeyEntry) {
    const std::vector<std::function<void()>> actions = {
        [&] { table.GetKeyExclusive(); }, [&] { table.SetKeyExclusive(true); }, [&] { table.GetKeyFieldCount(); },
        [&] { table.SetKeyFieldCount(1); }};
    for (const auto& action : actions)
        EXPECT_EQ(ErrorMessageOf(action), "VDBTable1: Dataset not in edit or insert mode");
    table.SetIndexName("");
    EXPECT_EQ(ErrorMessageOf([&] { table.FindKey({IntegerValue(1)}); }), "VDBTable1: No index currently active");
    table.Close();
    EXPECT_EQ(ErrorMessageOf([&] { table.GotoKey(); }), "Nil pointer occured - Native error: 10290");
}

TEST_F(TableKeys, GotoNearestStopsAtOrAfterTheKeyOrAtTheLastRow) {
    table.FindNearest({IntegerValue(1), IntegerValue(3)});
    EXPECT_EQ(Key(), "F");
    table.FindNearest({IntegerValue(1), IntegerValue(2)});
    EXPECT_EQ(Key(), "B");

    table.SetKey();
    table.FieldByName("win").SetAsInteger(1);
    table.FieldByName("draw").SetAsInteger(2);
    table.SetKeyExclusive(true);
    table.GotoNearest();
    EXPECT_EQ(Key(), "F");

    table.First();
    table.FindNearest({IntegerValue(7)});
    EXPECT_EQ(Key(), "E");
    EXPECT_TRUE(table.Eof());
}

TEST_F(TableKeys, ARangeLimitsTheRowsUntilItIsCancelled) {
    table.SetRange({IntegerValue(1)}, {IntegerValue(1)});
    EXPECT_TRUE(table.IsRangeApplied());
    EXPECT_EQ(Key(), "A");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"A", "B", "F"}));
    EXPECT_EQ(table.RecordCount(), 3);

    // The same range again does not move the dataset.
    table.First();
    table.Next();
    table.SetRange({IntegerValue(1)}, {IntegerValue(1)});
    EXPECT_EQ(Key(), "B");

    // Bounds with both fields, the start one excluded.
    table.SetRangeStart();
    table.FieldByName("win").SetAsInteger(1);
    table.FieldByName("draw").SetAsInteger(1);
    table.SetKeyExclusive(true);
    table.SetRangeEnd();
    table.FieldByName("win").SetAsInteger(2);
    table.FieldByName("draw").SetAsInteger(0);
    table.ApplyRange();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"B", "F", "D"}));

    table.First();
    table.Next();
    table.CancelRange();
    EXPECT_FALSE(table.IsRangeApplied());
    EXPECT_EQ(Key(), "F") << "cancelling keeps the shown row";
    EXPECT_EQ(table.RecordCount(), 6);
    EXPECT_EQ(Keys().size(), 6u);
}

TEST_F(TableKeys, AnOpenStartLeavesTheRangeOpenBelow) {
    table.SetRangeEnd();
    table.FieldByName("win").SetAsInteger(1);
    table.SetKeyFieldCount(1);
    table.ApplyRange();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"C", "A", "B", "F"}));
    table.CancelRange();
}

TEST_F(TableKeys, ARangeFollowsTheIndexItWasSetOn) {
    table.SetIndexName("idx_open");
    table.SetRange({TextValue("B")}, {TextValue("D")});
    EXPECT_EQ(Keys(), (std::vector<std::string>{"B", "C", "D"}));
    // An index switch drops the range.
    table.SetIndexName("idx_move");
    EXPECT_EQ(Keys().size(), 6u);
}

TEST_F(TableKeys, AProviderFindsTheTableItsOrderAndItsKeyFields) {
    EXPECT_EQ(table.PSGetTableName(), "vyn");
    auto order = table.PSGetDefaultOrder();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->Name, "idx_pair");
    EXPECT_EQ(order->Fields, "win;draw");
    table.Close();
    table.SetIndexName("");
    EXPECT_EQ(table.PSGetDefaultOrder(), nullptr) << "no index is primary or unique";
    EXPECT_EQ(table.PSGetKeyFields(), "");
    table.Open();
    EXPECT_EQ(table.PSGetKeyFields(), "pkey;move;score;win;draw;lost;enable;flag");
    table.SetIndexName("idx_pair");
    table.PSSetParams({{"", IntegerValue(1)}, {"draw", IntegerValue(2)}});
    EXPECT_EQ(Keys(), std::vector<std::string>{"B"});
    table.PSSetParams({{"", IntegerValue(2)}, {"", IntegerValue(0)}});
    EXPECT_EQ(Keys(), std::vector<std::string>{"D"});
    table.PSSetParams({});
    EXPECT_EQ(Keys().size(), 6u);
    table.Close();
    table.PSSetParams({{"", IntegerValue(0)}, {"", IntegerValue(9)}});
    EXPECT_TRUE(table.Active()) << "parameters open the table";
    EXPECT_EQ(Keys(), std::vector<std::string>{"C"});
    table.Close();
    table.PSSetCommandText("");
    EXPECT_EQ(table.PSGetTableName(), "vyn");
    table.PSSetCommandText("book");
    EXPECT_EQ(table.PSGetTableName(), "book");
}

// A second component over the same table, ordered by move, is the master of the first.
class MasterDetail : public TableKeys {
protected:
    void SetUp() override {
        TableKeys::SetUp();
        master.SetName("Master");
        master.SetDatabaseName("vyn");
        master.SetTableName("vyn");
        master.SetIndexName("idx_move");
        source.SetDataSet(&master);
    }

    std::vector<std::string> DetailKeys() {
        std::vector<std::string> keys;
        for (table.First(); !table.Eof(); table.Next()) keys.push_back(Key());
        return keys;
    }

    TVDBTable master;
    TDataSource source;
};

TEST_F(MasterDetail, TheDetailShowsTheRowsOfTheMastersCurrentRecord) {
    table.SetMasterFields("win");
    table.SetDataSource(&source);
    EXPECT_EQ(DetailKeys().size(), 6u) << "the master is closed";
    master.Open();  // move 1: row A, win 1
    EXPECT_EQ(DetailKeys(), (std::vector<std::string>{"A", "B", "F"}));
    master.Next();
    master.Next();  // move 3: row C, win 0
    EXPECT_EQ(Key(), "C");
    EXPECT_EQ(DetailKeys(), std::vector<std::string>{"C"});
    master.Last();  // move 6: row F, win 1
    EXPECT_EQ(table.RecordCount(), 3);
    ASSERT_TRUE(master.Locate("pkey", {TextValue("E")}, 0));
    EXPECT_EQ(DetailKeys(), (std::vector<std::string>{"D", "E"}));

    // Two master fields against the detail's two index fields.
    table.SetMasterFields("win;draw");
    EXPECT_EQ(DetailKeys(), std::vector<std::string>{"E"});

    master.Close();
    EXPECT_FALSE(table.IsRangeApplied());
    EXPECT_EQ(DetailKeys().size(), 6u);
}

TEST_F(MasterDetail, ADetailOpenedAfterItsMasterStartsInRange) {
    master.Open();
    master.Next();  // move 2: row B, win 1
    table.Close();
    table.SetMasterFields("win");
    table.SetDataSource(&source);
    table.Open();
    EXPECT_EQ(DetailKeys(), (std::vector<std::string>{"A", "B", "F"}));
    // An index switch sets the master range again over the new index: win 1 as a key text.
    table.SetIndexName("idx_open");
    EXPECT_TRUE(DetailKeys().empty());
    table.SetMasterFields("pkey");
    EXPECT_EQ(DetailKeys(), std::vector<std::string>{"B"});
    EXPECT_EQ(ErrorMessageOf([&] { table.SetMasterFields("pkey;win"); }), "VDBTable1: Field index out of range");
}

TEST_F(MasterDetail, ANewDetailRecordTakesTheMastersValues) {
    table.SetMasterFields("win;draw");
    table.SetDataSource(&source);
    master.Open();
    master.Last();  // row F: win 1, draw 5
    table.Insert();
    EXPECT_EQ(table.FieldByName("win").AsInteger(), 1);
    EXPECT_EQ(table.FieldByName("draw").AsInteger(), 5);
    EXPECT_FALSE(table.GetModified());
    table.FieldByName("pkey").SetAsString("G");
    table.FieldByName("move").SetAsInteger(7);
    table.Post();
    EXPECT_EQ(DetailKeys(), (std::vector<std::string>{"F", "G"}));

    // The stored row, read back by another component without a master.
    TVDBTable reader;
    reader.SetDatabaseName("vyn");
    reader.SetTableName("vyn");
    reader.SetIndexName("idx_move");
    reader.Open();
    reader.Last();
    EXPECT_EQ(reader.FieldByName("pkey").AsString(), "G");
    EXPECT_EQ(reader.FieldByName("win").AsInteger(), 1);
    EXPECT_EQ(reader.FieldByName("draw").AsInteger(), 5);
}

TEST_F(TableKeys, KeyEntryAndEditingShareOnePostAndCancel) {
    table.SetKey();
    table.FieldByName("win").SetAsInteger(2);
    table.Post();
    EXPECT_EQ(table.State(), dsBrowse);
    table.Edit();
    table.FieldByName("score").SetAsInteger(99);
    table.Cancel();
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.FieldByName("score").AsInteger(), 30);
    // Starting key entry while editing posts the edit first.
    table.Edit();
    table.FieldByName("score").SetAsInteger(31);
    table.SetKey();
    table.Cancel();
    EXPECT_EQ(table.FieldByName("score").AsInteger(), 31);
}

TEST_F(MasterDetail, AMasterLinkMayNotComeBackToItself) {
    TDataSource detailSource;
    detailSource.SetDataSet(&table);
    table.SetDataSource(&source);
    EXPECT_EQ(ErrorMessageOf([&] { master.SetDataSource(&detailSource); }),
              "Master: Circular datalinks are not allowed");
    EXPECT_EQ(ErrorMessageOf([&] { table.SetDataSource(&detailSource); }),
              "VDBTable1: Circular datalinks are not allowed");
    EXPECT_EQ(table.GetDataSource(), &source);
}

TEST(TableAutoinc, TheLastValueIsAskedByNumberOrByName) {
    ScratchFolder folder;
    const std::string file = folder.File("counter.vyn");
    TVDBFieldDefs fields;
    TVDBFieldDef& id = fields.AddCreated();
    id.SetName("id");
    id.SetFieldDefDataType(aftAutoInc, 0);
    TVDBFieldDef& name = fields.AddCreated();
    name.SetName("name");
    name.SetFieldDefDataType(aftString, 8);
    testing::WriteEngineTable(file, "counter", fields, TVDBIndexDefs{},
                              [](const TVDBFieldDefs&, uint8_t*) { return false; });
    TVDBDatabase database;
    database.SetDatabaseName("counted");
    database.SetDatabaseFileName(file);
    TVDBTable table;
    table.SetDatabaseName("counted");
    table.SetTableName("counter");
    table.Open();
    for (const char* text : {"one", "two", "three"}) {
        table.Append();
        table.FieldByName("name").SetAsString(text);
        table.Post();
    }
    EXPECT_EQ(table.LastAutoincValue(0), 3);
    EXPECT_EQ(table.LastAutoincValue("ID"), 3);
    EXPECT_EQ(ErrorMessageOf([&] { table.LastAutoincValue("none"); }), "Field 'none' not found");
}

}  // namespace table_keys_cases
}  // namespace
}  // namespace vyn
