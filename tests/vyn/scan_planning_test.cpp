#include "vyn/engine/tables/scan_planner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "book_database_fixture.h"
#include "engine_error_matchers.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace vyn {
namespace {

using testing::BookDatabase;
using testing::BookRow;
using testing::ExpectErrors;
using testing::ScratchFolder;
using M = TVDBConditionMerge;

// The merge table: accepted condition A, new condition B, then the outcome for A's key below
// B's, equal with equal field counts, equal with A over fewer fields, equal with A over more,
// and above. X: incompatible, K: keep both, A or B: that one stays, F: fewer fields, M: more
// fields, E: more fields as an equality.
TEST(ScanPlanning, TheMergeTableOfConditions) {
    const std::map<char, M> outcome{{'X', M::Incompatible},   {'K', M::Keep},      {'A', M::TakeA},
                                    {'B', M::TakeB},          {'F', M::TakeFewer}, {'M', M::TakeMore},
                                    {'E', M::TakeMoreAsEqual}};
    const std::map<std::string, TVDBSearchCondition> type{
        {"=", scEqual}, {"<", scLower}, {">", scGreater}, {"<=", scLowerEqual}, {">=", scGreaterEqual}};
    struct Row {
        const char* a;
        const char* b;
        const char* outcomes;  // below, equal, A fewer, A more, above
    };
    const std::vector<Row> rows{
        {"=", "=", "XMMMX"},  {"=", "<", "AXXXX"},  {"=", ">", "XXXXA"},  {"=", "<=", "AKKAX"},  {"=", ">=", "XKKAA"},
        {"<", "=", "XXXXB"},  {"<", "<", "AFFFB"},  {"<", ">", "XXXXK"},  {"<", "<=", "AAAAB"},  {"<", ">=", "XKXKK"},
        {">", "=", "BXXXX"},  {">", "<", "KXXXX"},  {">", ">", "BFFFA"},  {">", "<=", "KKXKX"},  {">", ">=", "BAAAA"},
        {"<=", "=", "XKBKB"}, {"<=", "<", "AKKKB"}, {"<=", ">", "XKKXK"}, {"<=", "<=", "AMMMB"}, {"<=", ">=", "XEKKK"},
        {">=", "=", "BKBKX"}, {">=", "<", "KKKXX"}, {">=", ">", "BBBBA"}, {">=", "<=", "KEKKX"}, {">=", ">=", "BMMMA"},
    };
    struct Variant {
        int cmp, countA, countB;
    };
    const Variant variants[] = {{-1, 2, 2}, {0, 2, 2}, {0, 1, 2}, {0, 2, 1}, {1, 2, 2}};
    for (const Row& row : rows) {
        for (int v = 0; v < 5; ++v) {
            const Variant& at = variants[v];
            EXPECT_EQ(MergeSearchConditions(type.at(row.a), at.countA, type.at(row.b), at.countB, at.cmp * 7),
                      outcome.at(row.outcomes[v]))
                << "A " << row.a << " B " << row.b << " cmp " << at.cmp << " counts " << at.countA << "/" << at.countB;
        }
    }
    // An equality merges with a strict inequality only over at least the inequality's fields.
    EXPECT_TRUE(MayMergeConditions(scEqual, 2, scLower, 2));
    EXPECT_FALSE(MayMergeConditions(scEqual, 1, scGreater, 2));
    EXPECT_FALSE(MayMergeConditions(scLower, 2, scEqual, 1));
    EXPECT_TRUE(MayMergeConditions(scEqual, 1, scLowerEqual, 2));
}

// The book table with a second index on "score" (unique when asked), and a helper cursor state.
class ScanTest : public ::testing::Test {
protected:
    void Create(bool uniqueScore, const std::vector<BookRow>& rows) {
        m_db.Connect();
        TVDBFieldDefs fields;
        TVDBIndexDefs indexes;
        testing::DescribeBook(fields, indexes);
        TVDBIndexDef& score = indexes.AddCreated();
        score.SetName("idx_score");
        score.Columns = {TVDBIndexColumn{"score"}};
        score.Unique = uniqueScore ? 1 : 0;
        m_db.CreateBookWith(indexes, {});
        m_db.Open();
        for (const BookRow& row : rows) m_db.Insert(row);
        m_scoreIndex = m_db.Cursor().IndexDefs.GetIndexDefByName("idx_score")->ObjectId;
        m_keyIndex = m_db.Cursor().IndexId;
    }
    std::vector<uint8_t> Key(const BookRow& row) {
        std::vector<uint8_t> key(m_db.Cursor().CurrentRecord.size());
        m_db.SetRow(key, row);
        return key;
    }
    // The keys the cursor sees stepping from an edge.
    std::vector<std::string> Walk(bool forward = true) {
        TVDBCursor& c = m_db.Cursor();
        c.IsBOF = forward;
        c.IsEOF = !forward;
        std::vector<std::string> keys;
        for (int guard = 0; guard < 1000 && m_db.Table().GetRecordBuffer(c, forward ? grmNext : grmPrior) == grrOK;
             ++guard)
            keys.push_back(m_db.GetRow(c.CurrentRecord).key + ":" + std::to_string(m_db.GetRow(c.CurrentRecord).score));
        return keys;
    }
    static std::unique_ptr<TVDBScanSearchCondition> Condition(int32_t index, TVDBSearchCondition type,
                                                              std::vector<uint8_t>& key, int32_t fields = 1) {
        auto made = std::make_unique<TVDBScanSearchCondition>(true);
        TVDBScanSearchCondition& c = *made;
        c.IndexID = index;
        c.SearchCondition = type;
        c.KeyRecordBuffer = key.data();
        c.KeyRecordBufferSize = static_cast<int32_t>(key.size());
        c.FieldCount = fields;
        return made;
    }

    ScratchFolder m_folder;
    BookDatabase m_db{m_folder.File("scan.vdb"), 1024};
    int32_t m_scoreIndex = -1, m_keyIndex = -1;
};

const std::vector<BookRow> kRows{{"c", 5}, {"a", 1}, {"e", 9}, {"b", 3}, {"d", 7}, {"c", 6}, {"a", 2}, {"f", 11}};

TEST_F(ScanTest, RangesBoundTheWalkBothWaysWithCountsAndRecordNumbers) {
    Create(false, kRows);
    TVDBCursor& c = m_db.Cursor();
    TVDBDiskTableData& table = m_db.Table();
    c.ApplyRange(Key({"b", 0}), Key({"d", 0}), 1, 1, false, false);
    const std::vector<std::string> inside{"b:3", "c:5", "c:6", "d:7"};
    EXPECT_EQ(Walk(), inside);
    std::vector<std::string> backward = Walk(false);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, inside);
    EXPECT_EQ(table.GetRecordCount(c), 4);
    // Exclusive ends leave the equal keys out.
    c.ApplyRange(Key({"b", 0}), Key({"d", 0}), 1, 1, true, true);
    EXPECT_EQ(Walk(), (std::vector<std::string>{"c:5", "c:6"}));
    EXPECT_EQ(table.GetRecordCount(c), 2);
    table.SetRecNo(c, 2);
    EXPECT_EQ(m_db.GetRow(c.CurrentRecord).key.size(), 1u);
    EXPECT_EQ(table.GetRecNo(c), 2);
    table.SetRecNo(c, 99);  // past the count: the last record
    EXPECT_EQ(table.GetRecNo(c), 2);
    table.SetRecNo(c, -5);  // below 1: the first record
    EXPECT_EQ(table.GetRecNo(c), 1);
    ASSERT_EQ(table.GetRecordBuffer(c, grmCurrent), grrOK);
    EXPECT_EQ(m_db.GetRow(c.CurrentRecord).score, 5);
    // An open start.
    c.ApplyRange({}, Key({"b", 0}), 0, 1, false, false);
    EXPECT_EQ(Walk(), (std::vector<std::string>{"a:1", "a:2", "b:3"}));
    c.ResetRange();
    EXPECT_FALSE(c.IsViewRestricted());
    EXPECT_EQ(Walk().size(), kRows.size());
}

TEST_F(ScanTest, AnImpossibleRangeReadsNoRecord) {
    Create(false, kRows);
    TVDBCursor& c = m_db.Cursor();
    c.ApplyRange(Key({"c", 0}), Key({"c", 0}), 1, 1, false, true);
    c.IsBOF = true;
    const int64_t before = m_db.Table().ScanRecordReads;
    TVDBPageItemID found;
    EXPECT_FALSE(m_db.Table().FindRecord(c, false, nullptr, found, true, true, nullptr));
    EXPECT_EQ(m_db.Table().ScanRecordReads, before);
    EXPECT_EQ(m_db.Table().GetRecordBuffer(c, grmNext), grrEOF);
    EXPECT_TRUE(c.IsBOF);
}

TEST_F(ScanTest, DistinctStepsSkipEqualLeadingFields) {
    Create(false, kRows);
    TVDBCursor& c = m_db.Cursor();
    c.DistinctFieldCount = 1;
    EXPECT_EQ(Walk(), (std::vector<std::string>{"a:1", "b:3", "c:5", "d:7", "e:9", "f:11"}));
    EXPECT_EQ(Walk(false), (std::vector<std::string>{"f:11", "e:9", "d:7", "c:6", "b:3", "a:2"}));
    EXPECT_EQ(m_db.Table().GetRecordCount(c), 6);
    EXPECT_TRUE(c.PreviousRecord.empty());
}

TEST_F(ScanTest, FiltersSeeTheRecordAndItsId) {
    Create(false, kRows);
    TVDBCursor& c = m_db.Cursor();
    std::vector<TVDBPageItemID> asked;
    const int32_t scoreAt = m_db.Table().FieldManager()->FieldDefs().GetDef(2).MemoryOffset;
    c.SetFilterCallback([&](const uint8_t* record) {
        TVDBPageItemID id;
        std::memcpy(&id.PageNo, record + c.RecordDataSize, 4);
        std::memcpy(&id.ItemNo, record + c.RecordDataSize + 4, 2);
        asked.push_back(id);
        int32_t score;
        std::memcpy(&score, record + scoreAt, 4);
        return score % 2 == 1;
    });
    EXPECT_EQ(Walk(), (std::vector<std::string>{"a:1", "b:3", "c:5", "d:7", "e:9", "f:11"}));
    for (const TVDBPageItemID& id : asked) EXPECT_EQ(m_db.m_model.count(id), 1u);
    EXPECT_EQ(m_db.Table().GetRecordCount(c), 6);
}

// The bitmap built by a full scan, and the scans along the other index in every strategy, give
// the rows of a plain walk that tests each row.
TEST_F(ScanTest, EveryScanStrategyFindsTheRowsOfAPlainWalk) {
    std::vector<BookRow> rows;
    platform::RandomSource random(31);
    for (int i = 0; i < 300; ++i)
        rows.push_back({"k" + std::to_string(random.between(0, 60)), static_cast<int32_t>(random.between(0, 40))});
    Create(false, rows);
    TVDBCursor& c = m_db.Cursor();
    TVDBDiskTableData& table = m_db.Table();
    auto low = Key({"", 10});
    auto lowKey = Key({"k2", 0}), highKey = Key({"k4", 0});

    for (int32_t cursorIndex : {m_keyIndex, -1}) {
        SCOPED_TRACE(cursorIndex);
        c.IndexId = cursorIndex;
        c.ApplyRange(cursorIndex == -1 ? std::vector<uint8_t>{} : lowKey,
                     cursorIndex == -1 ? std::vector<uint8_t>{} : highKey, 1, 1, false, false);
        // Conditions on the score index while the cursor walks its own order.
        const auto from = Condition(m_scoreIndex, scGreaterEqual, low);
        std::vector<TVDBPageItemID> found;
        c.IsBOF = true;
        c.IsEOF = false;
        for (TVDBPageItemID id; table.FindRecord(c, false, nullptr, id, true, c.IsBOF, from.get());) {
            found.push_back(id);
            c.RecordId = id;
            c.IsBOF = false;
            ASSERT_LT(found.size(), rows.size());
        }
        std::vector<TVDBPageItemID> expected;
        for (const auto& [id, row] : m_db.m_model)
            if (row.score >= 10 && (cursorIndex == -1 || (row.key >= "k2" && row.key <= "k4"))) expected.push_back(id);
        if (cursorIndex != -1) {
            std::vector<TVDBPageItemID> ordered;
            for (const TVDBPageItemID& id : m_db.Expected())
                if (std::find(expected.begin(), expected.end(), id) != expected.end()) ordered.push_back(id);
            expected = ordered;
        }
        EXPECT_EQ(found, expected);
        // Backwards from the end the same records come in the reverse order.
        std::vector<TVDBPageItemID> back;
        c.IsBOF = false;
        c.IsEOF = true;
        for (TVDBPageItemID id; table.FindRecord(c, false, nullptr, id, false, c.IsEOF, from.get());) {
            back.push_back(id);
            c.RecordId = id;
            c.IsEOF = false;
            ASSERT_LT(back.size(), rows.size());
        }
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expected);
    }
    c.IndexId = m_keyIndex;

    // A restricted cursor: the count from the built bitmap equals the rows a plain walk passes.
    c.ApplyRange(lowKey, highKey, 1, 1, false, false);
    c.SetFilterCallback([&](const uint8_t* record) {
        std::vector<uint8_t> copy(record, record + c.RecordDataSize);
        return m_db.GetRow(copy).score % 3 == 0;
    });
    int64_t plain = 0;
    for (const auto& [id, row] : m_db.m_model) plain += row.key >= "k2" && row.key <= "k4" && row.score % 3 == 0;
    EXPECT_EQ(table.GetRecordCount(c), plain);
    EXPECT_TRUE(c.RecordBitmap->Complete);
    const auto walked = Walk();
    EXPECT_EQ(static_cast<int64_t>(walked.size()), plain);
    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end(), [](const std::string& a, const std::string& b) {
        return a.substr(0, a.find(':')) < b.substr(0, b.find(':'));
    }));
    for (int64_t n = 1; n <= plain; ++n) {
        table.SetRecNo(c, n);
        EXPECT_EQ(table.GetRecNo(c), n);
    }
    // In page order the range (kept on an index) no longer applies: the bitmap is built again.
    c.SetIndexName("");
    int64_t pageOrder = 0;
    for (const auto& [id, row] : m_db.m_model) pageOrder += row.score % 3 == 0;
    EXPECT_EQ(table.GetRecordCount(c), pageOrder);
    EXPECT_FALSE(c.RecordBitmap->IndexOrdered);
    EXPECT_EQ(static_cast<int64_t>(Walk().size()), pageOrder);
}

TEST_F(ScanTest, AUniqueSingleColumnEqualityIsChosenWithoutCosting) {
    Create(true, kRows);
    TVDBCursor& c = m_db.Cursor();
    auto key = Key({"", 7});
    const auto equal = Condition(m_scoreIndex, scEqual, key);
    TVDBPageItemID found;
    ASSERT_TRUE(m_db.Table().FindRecord(c, false, nullptr, found, true, true, equal.get()));
    EXPECT_EQ(m_db.m_model.at(found).key, "d");
    EXPECT_EQ(m_db.Table().LastScanChoice, m_scoreIndex);
    EXPECT_EQ(m_db.Table().LastScanCostedChoices, 0);
    // A non-unique index is costed.
    auto other = Key({"c", 0});
    const auto onKey = Condition(m_keyIndex, scEqual, other);
    c.IndexId = -1;
    ASSERT_TRUE(m_db.Table().FindRecord(c, false, nullptr, found, true, true, onKey.get()));
    EXPECT_EQ(m_db.m_model.at(found).key, "c");
    EXPECT_GT(m_db.Table().LastScanCostedChoices, 0);
}

TEST_F(ScanTest, KeySearchesAndTheirErrors) {
    Create(false, kRows);
    TVDBCursor& c = m_db.Cursor();
    c.KeyBuffer = Key({"d", 0});
    c.KeyFieldCount = 1;
    ASSERT_TRUE(m_db.Table().FindKey(c, scEqual));
    EXPECT_EQ(m_db.m_model.at(c.RecordId).key, "d");
    EXPECT_FALSE(c.IsBOF);
    const TVDBPageItemID at = c.RecordId;
    c.KeyBuffer = Key({"zz", 0});
    EXPECT_FALSE(m_db.Table().FindKey(c, scEqual));
    EXPECT_EQ(c.RecordId, at);
    EXPECT_FALSE(c.IsBOF);
    c.KeyBuffer = Key({"c", 0});
    ASSERT_TRUE(m_db.Table().FindKey(c, scGreater));
    EXPECT_EQ(m_db.m_model.at(c.RecordId).key, "d");
    c.IndexId = -1;
    ExpectErrors({{"no index", [&] { m_db.Table().FindKey(c, scEqual); }, 20258,
                   "No active index is set for Key search. Set Table.IndexName to the index on search fields. - "
                   "Native error: 20258"}});
}

// Equal conditions given twice leave one; a second cursor's bitmap follows the first's changes.
TEST_F(ScanTest, DuplicatesMergeAndChangesReachAnotherCursor) {
    Create(false, kRows);
    TVDBCursor& c = m_db.Cursor();
    auto key = Key({"c", 0});
    TVDBScanPlanner planner(m_db.Table(), c);
    TVDBScanSearchConditionArray list;
    list.AddCondition(*Condition(m_keyIndex, scEqual, key));
    list.AddCondition(*Condition(m_keyIndex, scEqual, key));
    ASSERT_TRUE(planner.OptimizeSearchConditions(list));
    EXPECT_EQ(list.Count(), 1);

    TVDBCursor second;
    second.Session = &m_db.Session();
    second.TableName = "book";
    second.IndexName = "idx_pkey";
    m_db.Table().OpenTable(second);
    second.ApplyRange(Key({"c", 0}), Key({"c", 0}), 1, 1, false, false);
    EXPECT_EQ(m_db.Table().GetRecordCount(second), 2);
    m_db.Insert({"c", 40});
    EXPECT_EQ(m_db.Table().GetRecordCount(second), 3);
    m_db.Table().CloseTable(second);
}

}  // namespace
}  // namespace vyn
