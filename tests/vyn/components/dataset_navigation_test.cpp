// Moving through a table component on real database files: backwards and to the end, record
// numbers, bookmarks, filters (text and event) and searching with Locate, Lookup and the Find
// family. The rows are written by the engine's own layers and read back through the component.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vyn/components/database.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/local_session.h"
#include "vyn/vyn_book_file.h"

#include "book_components.h"
#include "component_values.h"

namespace vyn {
namespace {

using testing::EngineCodeOf;
using testing::IntegerValue;
using testing::ScratchFolder;
using testing::TextValue;
using testing::VynRow;
using testing::WriteVynBook;

class ProbeTable : public TVDBTable {
public:
    using TVDBTable::GetBookmarkFlag;
    using TVDBTable::GetCurrentRecord;
    using TVDBTable::TVDBTable;
    uint8_t* Shown() { return GetActiveRecordBuffer(); }
};

// key, move, score, win, draw, lost, enable, flag
VynRow Row(const std::string& key, int32_t move, int32_t win, int32_t draw) {
    return {key, {move, move * 10, win, draw, 0, 1, 0}};
}

class DataSetNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        testing::NameBookComponents(database, table, file);
        table.BeforeScroll = [this](TDataSet&) { events.push_back("before"); };
        table.AfterScroll = [this](TDataSet&) { events.push_back("after:" + Key()); };
    }

    void OpenWith(const std::vector<VynRow>& rows, const std::string& indexName = "idx_open") {
        WriteVynBook(file, rows,
                     {"vyn", {{"idx_open", {"pkey"}}, {"idx_move", {"move"}}, {"idx_pair", {"win", "draw"}}}});
        table.SetIndexName(indexName);
        table.Open();
    }

    std::string Key() { return table.FieldByName("pkey").AsString(); }
    int32_t Move() { return table.FieldByName("move").AsInteger(); }

    std::vector<std::string> KeysForward() {
        std::vector<std::string> keys;
        for (table.First(); !table.Eof(); table.Next()) keys.push_back(Key());
        return keys;
    }

    ScratchFolder folder;
    std::string file = folder.File("book.vyn");
    TVDBDatabase database;
    ProbeTable table;
    std::vector<std::string> events;
};

const std::vector<VynRow> kFiveRows = {Row("E", 5, 2, 1), Row("B", 2, 1, 2), Row("D", 4, 2, 0), Row("A", 1, 1, 1),
                                       Row("C", 3, 0, 9)};

TEST_F(DataSetNavigation, AnIndexOnTwoIntegersHasTwoColumnsAndAnEightByteKey) {
    OpenWith(kFiveRows, "idx_pair");
    EXPECT_EQ(table.IndexFieldCount, 2);
    EXPECT_EQ(table.KeySize, 8);
    EXPECT_TRUE(table.GetIsIndexField(table.FieldByName("draw")));
    EXPECT_FALSE(table.GetIsIndexField(table.FieldByName("move")));
    EXPECT_TRUE(table.IsIndexApplied());
    EXPECT_EQ(KeysForward(), (std::vector<std::string>{"C", "A", "B", "D", "E"}));
    table.SetIndexName("");
    EXPECT_EQ(table.IndexFieldCount, 0);
    EXPECT_FALSE(table.IsIndexApplied());
}

TEST_F(DataSetNavigation, AnEmptyTableIsAtItsEndAtOnce) {
    OpenWith({});
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecordCount(), 0);
    table.Last();
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.GetBookmark().empty());
    EXPECT_EQ(table.GetRecNo(), -1);
    EXPECT_FALSE(table.Locate("pkey", {TextValue("A")}, 0));
    EXPECT_FALSE(table.FindFirst());
}

TEST_F(DataSetNavigation, WalksForwardBackwardAndToTheEndsInIndexOrder) {
    OpenWith({Row("C", 3, 0, 0), Row("A", 1, 0, 0), Row("B", 2, 0, 0)});
    EXPECT_EQ(Key(), "A");
    table.Next();
    table.Next();
    EXPECT_EQ(Key(), "C");
    EXPECT_FALSE(table.Eof());
    table.Next();
    EXPECT_TRUE(table.Eof());
    table.Next();  // a fourth next stays at the end, on the last row
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(Key(), "C");
    table.Prior();
    EXPECT_EQ(Key(), "B");
    EXPECT_FALSE(table.Eof());
    table.Prior();
    table.Prior();
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(Key(), "A");
    table.Next();  // from the start the walk goes on from the shown row
    EXPECT_EQ(Key(), "B");
    table.Last();
    EXPECT_EQ(Key(), "C");
    EXPECT_TRUE(table.Eof());
    table.Prior();
    EXPECT_EQ(Key(), "B");
}

TEST_F(DataSetNavigation, RecordNumbersFollowTheIndexAndTheFilter) {
    OpenWith(kFiveRows, "idx_move");
    std::vector<int64_t> numbers;
    for (table.First(); !table.Eof(); table.Next()) numbers.push_back(table.GetRecNo());
    EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    table.SetRecNo(4);
    EXPECT_EQ(Move(), 4);
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after:D"}));
    // Asking the number leaves the shown row and the next move alone.
    table.Next();
    EXPECT_EQ(Move(), 5);

    table.SetFilterText("move > 2");
    table.SetFiltered(true);
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(Move(), 3);
    EXPECT_EQ(table.GetRecNo(), 1);
    table.SetRecNo(3);
    EXPECT_EQ(Move(), 5);
}

TEST_F(DataSetNavigation, BookmarksComeBackAndCompareByIndexPosition) {
    OpenWith(kFiveRows, "idx_move");
    table.Next();
    const TBookmark second = table.GetBookmark();
    ASSERT_EQ(second.size(), 7u);
    table.Next();
    table.Next();
    const TBookmark fourth = table.GetBookmark();
    EXPECT_EQ(table.GetBookmarkFlag(table.Shown()), bfCurrent);

    table.GotoBookmark(second);
    EXPECT_EQ(Move(), 2);
    table.Next();  // the walk goes on from the bookmarked row
    EXPECT_EQ(Move(), 3);

    EXPECT_EQ(table.CompareBookmarks(second, fourth), -1);
    EXPECT_EQ(table.CompareBookmarks(fourth, second), 1);
    EXPECT_EQ(table.CompareBookmarks(fourth, fourth), 0);
    EXPECT_EQ(table.CompareBookmarks(second, {}), -1);
    EXPECT_EQ(table.CompareBookmarks({}, second), 1);
    EXPECT_EQ(table.CompareBookmarks({}, {}), 0);
    // Comparing and checking read other rows, but the shown row stays where it was.
    EXPECT_TRUE(table.BookmarkValid(fourth));
    EXPECT_EQ(Move(), 3);
    table.Next();
    EXPECT_EQ(Move(), 4);

    TBookmark nowhere = second;
    nowhere[4] = 0x7F;  // an item number no record page holds
    EXPECT_FALSE(table.BookmarkValid(nowhere));
    EXPECT_FALSE(table.BookmarkValid({}));

    // Ordered by win and draw, row A comes after row C.
    table.First();
    const TBookmark rowA = table.GetBookmark();
    table.Next();
    table.Next();
    const TBookmark rowC = table.GetBookmark();
    EXPECT_EQ(table.CompareBookmarks(rowA, rowC), -1);
    table.SetIndexName("idx_pair");
    EXPECT_EQ(table.CompareBookmarks(rowA, rowC), 1);
}

TEST_F(DataSetNavigation, TheCurrentRecordIsReadAgainIntoAnotherBuffer) {
    OpenWith(kFiveRows);
    table.Next();
    std::vector<uint8_t> copy(table.Shown(), table.Shown() + table.Handle->RecordDataSize + kBookmarkSize);
    std::vector<uint8_t> buffer(copy.size() + 64);
    ASSERT_TRUE(table.GetCurrentRecord(buffer.data()));
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), buffer.begin()));
    table.Next();
    EXPECT_EQ(Key(), "C");
}

TEST_F(DataSetNavigation, AFilterTextShowsOnlyMatchingRowsWhileFilteredIsOn) {
    OpenWith(kFiveRows);
    table.SetFilterText("move >= 3");
    EXPECT_EQ(KeysForward().size(), 5u) << "Filtered is still off";
    table.SetFiltered(true);
    EXPECT_EQ(KeysForward(), (std::vector<std::string>{"C", "D", "E"}));
    EXPECT_EQ(table.RecordCount(), 3);

    // Setting Filtered to the value it has still moves to the first row.
    table.Last();
    table.SetFiltered(true);
    EXPECT_EQ(Key(), "C");

    table.SetFilterData("pkey = 'b'", foCaseInsensitive);
    EXPECT_EQ(KeysForward(), (std::vector<std::string>{"B"}));
    table.SetFilterOptions(0);
    EXPECT_EQ(KeysForward(), std::vector<std::string>{});
    EXPECT_EQ(EngineCodeOf([&] { table.SetFilterText("move >"); }) != 0, true);

    table.SetFiltered(false);
    EXPECT_EQ(table.RecordCount(), 5);
}

TEST_F(DataSetNavigation, AFilterEventDecidesPerRow) {
    OpenWith(kFiveRows);
    std::vector<int32_t> asked;
    table.SetOnFilterRecord([&](TDataSet& dataset, bool& accept) {
        asked.push_back(dataset.FieldByName("move").AsInteger());
        accept = dataset.FieldByName("move").AsInteger() % 2 == 1;
    });
    EXPECT_EQ(KeysForward().size(), 5u);
    EXPECT_TRUE(asked.empty()) << "the event is asked only while Filtered is on";
    table.SetFiltered(true);
    EXPECT_EQ(KeysForward(), (std::vector<std::string>{"A", "C", "E"}));
    EXPECT_FALSE(asked.empty());

    // Text and event both apply.
    table.SetFilterText("move > 1");
    EXPECT_EQ(KeysForward(), (std::vector<std::string>{"C", "E"}));
    table.SetFilterText("");

    // A handler that never touches the flag accepts every row.
    table.SetOnFilterRecord([](TDataSet&, bool&) {});
    EXPECT_EQ(KeysForward().size(), 5u);

    table.SetOnFilterRecord(nullptr);
    EXPECT_EQ(KeysForward().size(), 5u);
}

TEST_F(DataSetNavigation, AFailingFilterEventIsShownAndKeepsItsAnswer) {
    std::vector<std::string> shown;
    SetMessagePresenter([&](MessageKind, const std::string& text) { shown.push_back(text); });
    OpenWith(kFiveRows);
    table.SetFiltered(true);
    table.SetOnFilterRecord([](TDataSet& dataset, bool& accept) {
        accept = dataset.FieldByName("pkey").AsString() != "B";
        if (dataset.FieldByName("pkey").AsString() == "D") throw std::runtime_error("no verdict on D");
    });
    EXPECT_EQ(KeysForward(), (std::vector<std::string>{"A", "C", "D", "E"}));
    SetMessagePresenter(nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "no verdict on D");
    EXPECT_EQ(table.State(), dsBrowse);
}

TEST_F(DataSetNavigation, FindUsesTheFilterOnlyForTheSearch) {
    OpenWith(kFiveRows);
    table.SetFilterText("win = 2");
    EXPECT_TRUE(table.FindFirst());
    EXPECT_EQ(Key(), "D");
    EXPECT_TRUE(table.FindNext());
    EXPECT_EQ(Key(), "E");
    EXPECT_FALSE(table.FindNext());
    EXPECT_EQ(Key(), "E");
    EXPECT_TRUE(table.FindPrior());
    EXPECT_EQ(Key(), "D");
    EXPECT_TRUE(table.FindLast());
    EXPECT_EQ(Key(), "E");
    // The filter is not in force afterwards.
    EXPECT_FALSE(table.GetFiltered());
    EXPECT_EQ(table.RecordCount(), 5);
    table.Prior();
    EXPECT_EQ(Key(), "D");
    table.Prior();
    EXPECT_EQ(Key(), "C");
}

TEST_F(DataSetNavigation, LocateMovesToTheFirstMatchAndLookupDoesNot) {
    OpenWith(kFiveRows);
    EXPECT_TRUE(table.Locate("win;draw", {IntegerValue(2), IntegerValue(0)}, 0));
    EXPECT_EQ(Key(), "D");
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after:D"}));
    table.Next();
    EXPECT_EQ(Key(), "E");

    events.clear();
    EXPECT_FALSE(table.Locate("pkey", {TextValue("c")}, 0));
    EXPECT_EQ(Key(), "E");
    EXPECT_EQ(events, std::vector<std::string>{"before"});
    EXPECT_TRUE(table.Locate("pkey", {TextValue("c")}, loCaseInsensitive));
    EXPECT_EQ(Key(), "C");

    const std::vector<TVariantValue> found = table.Lookup("move", {IntegerValue(2)}, "pkey;score");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Text, "B");
    EXPECT_EQ(found[1].Integer, 20);
    EXPECT_TRUE(table.Lookup("move", {IntegerValue(9)}, "pkey").empty());
    EXPECT_EQ(Key(), "C");
    table.Next();
    EXPECT_EQ(Key(), "D");

    table.Close();
    EXPECT_EQ(EngineCodeOf([&] { table.Locate("pkey", {TextValue("A")}, 0); }), 10271);
}

TEST_F(DataSetNavigation, AProjectionReopensOnTheNarrowedCursor) {
    OpenWith(kFiveRows, "idx_move");
    table.Next();
    EXPECT_EQ(EngineCodeOf([&] { table.ApplyProjection({"pkey", "nosuch"}, {"", ""}); }), 10323);
    EXPECT_EQ(table.FieldCount(), 8) << "a failed narrowing leaves the fields as they were";
    EXPECT_EQ(Key(), "B");
    EXPECT_EQ(table.FieldByName("flag").AsInteger(), 0);
    table.Next();
    EXPECT_EQ(Move(), 3);

    table.ApplyProjection({"score", "pkey", "move"}, {"points", "", "points"});
    ASSERT_EQ(table.FieldCount(), 3);
    EXPECT_EQ(table.Fields(0).FieldName(), "points");
    EXPECT_EQ(table.Fields(2).FieldName(), "points_1");
    EXPECT_EQ(table.FindField("win"), nullptr);
    std::vector<std::string> rows;
    for (table.First(); !table.Eof(); table.Next())
        rows.push_back(Key() + ":" + table.FieldByName("points").AsString());
    EXPECT_EQ(rows, (std::vector<std::string>{"A:10", "B:20", "C:30", "D:40", "E:50"}));
    EXPECT_EQ(database.GetRefCount(), 1);
    EXPECT_EQ(table.Handle->Session, static_cast<TVDBBaseSession*>(table.GetDBHandle()));

    table.Close();
    EXPECT_EQ(database.GetRefCount(), 0);
    table.Open();
    EXPECT_EQ(table.FieldCount(), 8) << "a new cursor shows the whole table again";
}

TEST_F(DataSetNavigation, OperationsThatNeedACursorNameTheirPlaceWithoutOne) {
    const std::vector<std::pair<int32_t, std::function<void()>>> cases = {
        {10043, [&] { table.GetRecNo(); }},       {10042, [&] { table.SetRecNo(1); }},
        {10298, [&] { table.IsRangeApplied(); }}, {10326, [&] { table.IsDistinctApplied(); }},
        {10381, [&] { table.IsIndexApplied(); }}, {10063, [&] { table.CompareBookmarks({1}, {2}); }},
    };
    for (const auto& [code, action] : cases) EXPECT_EQ(EngineCodeOf(action), code);
    EXPECT_FALSE(table.BookmarkValid({1, 2, 3, 4, 5, 6, 0}));
    // Filter settings of a closed table are only stored.
    table.SetFiltered(true);
    table.SetFilterText("move > 3");
    EXPECT_TRUE(table.GetFiltered());
    OpenWith(kFiveRows);
    EXPECT_EQ(KeysForward(), (std::vector<std::string>{"D", "E"}));
}

}  // namespace
}  // namespace vyn
