#include "vyn/engine/tables/filter_expression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "book_database_fixture.h"
#include "engine_error_matchers.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace filter_expression_cases {

using testing::BookDatabase;
using testing::BookRow;
using testing::ScratchFolder;

const std::vector<BookRow> kRows{{"c", 5}, {"a", 1}, {"e", 9}, {"b", 3}, {"d", 7}, {"c", 6}, {"a", 2}, {"f", 11}};

// The book table in key order with a unique index on "score".
class FilterTest : public ::testing::Test {
protected:
    FilterTest() {
        m_db.Connect();
        TVDBFieldDefs fields;
        TVDBIndexDefs indexes;
        testing::DescribeBook(fields, indexes);
        TVDBIndexDef& score = indexes.AddCreated();
        score.SetName("idx_score");
        score.Columns = {TVDBIndexColumn{"score"}};
        score.Unique = 1;
        m_db.CreateBookWith(indexes, {});
        m_db.Open();
        for (const BookRow& row : kRows) m_db.Insert(row);
        m_scoreIndex = m_db.Cursor().IndexDefs.GetIndexDefByName("idx_score")->ObjectId;
    }
    std::string Row() {
        const BookRow row = m_db.GetRow(m_db.Cursor().CurrentRecord);
        return row.key + ":" + std::to_string(row.score);
    }
    // What the cursor sees stepping from an edge, in key order.
    std::vector<std::string> Walk(bool forward = true) {
        TVDBCursor& c = m_db.Cursor();
        c.IsBOF = forward;
        c.IsEOF = !forward;
        std::vector<std::string> rows;
        while (rows.size() < 100 && m_db.Table().GetRecordBuffer(c, forward ? grmNext : grmPrior) == grrOK)
            rows.push_back(Row());
        if (!forward) std::reverse(rows.begin(), rows.end());
        return rows;
    }
    std::unique_ptr<TVDBFilterExpression> Locate(const std::string& names,
                                                 const std::vector<const TVDBVariant*>& values,
                                                 bool caseInsensitive = false, bool partialKey = false) {
        TVDBCursor& c = m_db.Cursor();
        return TVDBFilterExpression::ParseLocate(c.TableFieldDefs, c.CursorFieldDefs, names, values, caseInsensitive,
                                                 partialKey);
    }

    ScratchFolder m_folder;
    BookDatabase m_db{m_folder.File("filter.vdb"), 1024};
    int32_t m_scoreIndex = -1;
};

using Rows = std::vector<std::string>;

TEST_F(FilterTest, FilterTextsRestrictWhatTheCursorSees) {
    struct Case {
        const char* text;
        bool caseInsensitive;
        bool noPartialCompare;
        Rows rows;
    };
    const std::vector<Case> cases{
        {"score > 5", false, false, {"c:6", "d:7", "e:9", "f:11"}},
        {"pkey = 'c'", false, false, {"c:5", "c:6"}},
        {"pkey = 'C'", false, false, {}},
        {"PKEY = 'C'", true, false, {"c:5", "c:6"}},
        {"score >= 3 AND score <= 6", false, false, {"b:3", "c:5", "c:6"}},
        {"pkey = 'a' or score = 11", false, false, {"a:1", "a:2", "f:11"}},
        {"not (score < 7)", false, false, {"d:7", "e:9", "f:11"}},
        {"pkey = 'c*'", false, false, {"c:5", "c:6"}},
        {"pkey = 'c*'", false, true, {}},
        {"[score] <> 5 and score != 1 and pkey < 'c'", false, false, {"a:2", "b:3"}},
        {"move is null", false, false, {}},
        {"move is not null and score > -1 and score < 2", false, false, {"a:1"}},
        // A constant the field's type cannot hold still compares as written.
        {"score = 2.5", false, false, {}},
        {"score >= 2.5 and score < 5.5", false, false, {"b:3", "c:5"}},
        {"pkey = 'it''s'", false, false, {}},
    };
    TVDBCursor& c = m_db.Cursor();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        c.ActivateFilters(test.text, test.caseInsensitive, test.noPartialCompare);
        EXPECT_EQ(Walk(), test.rows);
        EXPECT_EQ(Walk(false), test.rows);
        EXPECT_EQ(m_db.Table().GetRecordCount(c), static_cast<int64_t>(test.rows.size()));
    }
    c.ActivateFilters("", false, false);
    EXPECT_FALSE(c.IsFilterApplied());
    EXPECT_EQ(Walk().size(), kRows.size());
}

TEST_F(FilterTest, TextsThatAreNoFilterAreRefused) {
    TVDBCursor& c = m_db.Cursor();
    c.ActivateFilters("score > 5", false, false);
    for (const char* text : {"score >", "score = 'x", "(score = 1", "score ~ 3", "score = NULL", "score = 1 pkey",
                             "[score = 1", "score is 3", "score = 99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(testing::RaisedBy([&] { c.ActivateFilters(text, false, false); })->code, 30515);
    }
    testing::ExpectErrors({{"position", [&] { c.ActivateFilters("score > 5 oops", false, false); }, 30515,
                            "Invalid filter at position 11: unexpected text - Native error: 30515"},
                           {"no field", [&] { c.ActivateFilters("colour = 1", false, false); }, 30516,
                            "Field 'colour' not found - Native error: 30516"}});
    // The filter in force stays.
    EXPECT_EQ(Walk(), (Rows{"c:6", "d:7", "e:9", "f:11"}));
}

// The comparisons that all must hold drive an index scan and are not tested again on its records.
TEST_F(FilterTest, FilterComparisonsDriveIndexScans) {
    TVDBCursor& c = m_db.Cursor();
    TVDBDiskTableData& table = m_db.Table();
    TVDBVariant seven;
    seven.SetDataAsSignedInt32(7);
    auto equal = TVDBFilterExpression::ParseCondition(c.TableFieldDefs, c.CursorFieldDefs, "score", doEqual, seven);
    const int64_t before = table.ScanRecordReads;
    ASSERT_TRUE(table.Locate(c, equal.get()));
    EXPECT_EQ(Row(), "d:7");
    EXPECT_EQ(table.LastScanChoice, m_scoreIndex);
    EXPECT_EQ(table.LastScanCostedChoices, 0);
    EXPECT_LE(table.ScanRecordReads - before, 1);
    // The comparison the scan stood for is back in the expression.
    EXPECT_FALSE(equal->IsEmpty());
    std::vector<uint8_t> scratch(c.CurrentRecord.size());
    m_db.SetRow(scratch, {"z", 1});
    EXPECT_FALSE(equal->Evaluate(scratch.data()));
    m_db.SetRow(scratch, {"z", 7});
    EXPECT_TRUE(equal->Evaluate(scratch.data()));

    // A range on the score walks that index; the rows come in the cursor's key order all the same.
    c.ActivateFilters("score > 2 and score <= 9 and pkey <> 'd'", false, false);
    EXPECT_EQ(Walk(), (Rows{"b:3", "c:5", "c:6", "e:9"}));
    // Contradicting comparisons on one index find nothing and read no record.
    c.ActivateFilters("score > 7 and score < 3", false, false);
    const int64_t reads = table.ScanRecordReads;
    EXPECT_EQ(Walk(), Rows{});
    EXPECT_EQ(table.ScanRecordReads, reads);
    // The same rows as a walk that tests every record.
    c.ActivateFilters("score >= 5 or pkey = 'a'", false, false);
    Rows expected;
    c.DeactivateFilters();
    for (const std::string& row : Walk())
        if (std::stoi(row.substr(2)) >= 5 || row[0] == 'a') expected.push_back(row);
    c.ActivateFilters("score >= 5 or pkey = 'a'", false, false);
    EXPECT_EQ(Walk(), expected);
}

TEST_F(FilterTest, LocateFindsTheFirstMatchInTheCursorsOrder) {
    TVDBCursor& c = m_db.Cursor();
    TVDBDiskTableData& table = m_db.Table();
    TVDBVariant key, score, upper, none;
    key.SetDataAsString("c");
    score.SetDataAsSignedInt32(6);
    upper.SetDataAsString("C");
    auto both = Locate("pkey;score", {&key, &score});
    ASSERT_TRUE(table.Locate(c, both.get()));
    EXPECT_EQ(Row(), "c:6");
    EXPECT_EQ(table.GetRecNo(c), 5);

    auto first = Locate("pkey", {&upper}, true);
    ASSERT_TRUE(table.Locate(c, first.get()));
    EXPECT_EQ(Row(), "c:5");
    TVDBVariant prefix;
    prefix.SetDataAsString("B");
    auto partial = Locate("pkey", {&prefix}, true, true);
    ASSERT_TRUE(table.Locate(c, partial.get()));
    EXPECT_EQ(Row(), "b:3");

    // Not found: the cursor stays where it was.
    table.SetRecNo(c, 4);
    auto nothing = Locate("pkey", {&upper});
    EXPECT_FALSE(table.Locate(c, nothing.get()));
    EXPECT_EQ(table.GetRecNo(c), 4);
    auto isNull = Locate("move", {&none});
    EXPECT_FALSE(table.Locate(c, isNull.get()));

    // The cursor's filter applies to Locate as well.
    c.ActivateFilters("score > 5", false, false);
    auto c5 = Locate("pkey", {&key});
    ASSERT_TRUE(table.Locate(c, c5.get()));
    EXPECT_EQ(Row(), "c:6");

    testing::ExpectErrors(
        {{"no expression", [&] { table.Locate(c, nullptr); }, 10272, "Nil pointer occured - Native error: 10272"},
         {"counts", [&] { Locate("pkey;score", {&key}); }, 30515,
          "Invalid locate request: 2 fields, 1 values - Native error: 30515"},
         {"field", [&] { Locate("colour", {&key}); }, 30516, "Field 'colour' not found - Native error: 30516"}});
}

}  // namespace filter_expression_cases
}  // namespace
}  // namespace vyn
