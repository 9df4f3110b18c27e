#include "vyn/engine/btree/record_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "book_records_support.h"
#include "engine_error_matchers.h"
#include "platform/random_source.h"
#include "vyn/engine/definitions/index_defs.h"

namespace vyn {
namespace {

using testing::BookRecords;
using testing::ExpectErrors;

constexpr int kSession = BookRecords::kSession;

// The book table's rows with its index on "pkey", kept in step as a table keeps them.
class IndexedBook : public BookRecords {
public:
    explicit IndexedBook(int pageSize) : BookRecords(pageSize), index(*this, records, fields) {
        def.SetName("idx_open");
        def.ObjectId = 9;
        def.Columns = {TVDBIndexColumn{"pkey"}};
        index.CreateIndex(-2, def);
        ApplyChanges(-2);
    }
    TVDBPageItemID Insert(const std::string& key, int score) {
        const auto row = Row(key, score);
        TVDBPageItemID id;
        records.AddRecord(kSession, row.data(), id);
        index.InsertRecord(kSession, row.data(), id);
        rows[id] = {key, score};
        return id;
    }
    void Update(const TVDBPageItemID& id, const std::string& key, int score) {
        const auto old = Row(rows[id].first, rows[id].second), changed = Row(key, score);
        ASSERT_TRUE(records.UpdateRecord(kSession, changed.data(), id));
        index.UpdateRecord(kSession, old.data(), changed.data(), id);
        rows[id] = {key, score};
    }
    void Delete(const TVDBPageItemID& id) {
        index.DeleteRecord(kSession, Row(rows[id].first, rows[id].second).data(), id);
        ASSERT_TRUE(records.DeleteRecord(kSession, id));
        rows.erase(id);
    }
    // The model's order: by key, then equal keys by record id.
    std::vector<TVDBPageItemID> Expected() const {
        std::vector<std::pair<std::string, TVDBPageItemID>> order;
        for (const auto& [id, row] : rows) order.push_back({row.first, id});
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            return CompareRecordID(a.second, b.second) < 0;
        });
        std::vector<TVDBPageItemID> ids;
        for (const auto& entry : order) ids.push_back(entry.second);
        return ids;
    }
    // Each row by the index, first to last (or last to first), checking what was read.
    std::vector<TVDBPageItemID> Walk(bool forward) {
        std::vector<TVDBPageItemID> seen;
        std::vector<uint8_t> row(static_cast<size_t>(fields.FieldDefs().GetMemoryRecordBufferSize()));
        TVDBNavigationInfo info;
        info.RecordBuffer = row.data();
        (forward ? info.IsBOF : info.IsEOF) = true;
        info.GetRecordMode = forward ? grmNext : grmPrior;
        TVDBIndexPositionCache cache;
        while (true) {
            index.GetRecordBuffer(kSession, info, &cache, records.StateCounter);
            if (info.GetRecordResult != grrOK) break;
            EXPECT_EQ(Score(row), rows.at(info.RecordId).second);
            seen.push_back(info.RecordId);
        }
        EXPECT_EQ(info.GetRecordResult, rows.empty() ? grrError : (forward ? grrEOF : grrBOF));
        if (!forward) std::reverse(seen.begin(), seen.end());
        return seen;
    }

    TVDBIndexDef def;
    TVDBBTreeRecordIndex index;
    std::map<TVDBPageItemID, std::pair<std::string, int>, bool (*)(const TVDBPageItemID&, const TVDBPageItemID&)> rows{
        [](const TVDBPageItemID& a, const TVDBPageItemID& b) { return CompareRecordID(a, b) < 0; }};
};

// Random inserts, key changes and deletes on the book table: the index order, the record count,
// record numbers both ways and every tree's integrity agree with the model; the index grows to
// several levels and merges back.
TEST(RecordIndex, BookTableAgreesWithTheModel) {
    IndexedBook t(512);
    platform::RandomSource random(31);
    std::vector<TVDBPageItemID> present;
    int deepest = 0;
    auto drawKey = [&]() -> std::string {
        const int64_t pick = random.between(0, 30);
        if (pick == 0) return "";
        if (pick == 1) return "zzzzzzzzzzzzzzzz";  // a whole 16-character key
        return "k" + std::to_string(random.between(100, 400));
    };
    auto check = [&] {
        deepest = std::max(deepest, t.index.CheckIntegrity(kSession));
        t.records.PageIndex().CheckIntegrity(kSession);
        t.records.ValidateRecordPageIndex(kSession);
        ASSERT_EQ(t.records.RecordCount, static_cast<int64_t>(t.rows.size()));
        const auto expected = t.Expected();
        ASSERT_EQ(t.Walk(true), expected);
        ASSERT_EQ(t.Walk(false), expected);
        for (int i = 0; i < 8 && !expected.empty(); ++i) {
            const size_t at = static_cast<size_t>(random.between(0, expected.size() - 1));
            const auto& row = t.rows.at(expected[at]);
            ASSERT_EQ(t.index.GetRecNoByRecordID(kSession, expected[at], t.Row(row.first, row.second).data()),
                      static_cast<int64_t>(at) + 1);
            ASSERT_EQ(t.index.GetRecordIDByRecNo(kSession, static_cast<int64_t>(at) + 1), expected[at]);
        }
    };
    for (int op = 1; op <= 4000; ++op) {
        const int64_t kind = random.between(0, 9);
        if (kind < 6 || present.empty()) {
            present.push_back(t.Insert(drawKey(), op));
        } else {
            const size_t at = static_cast<size_t>(random.between(0, present.size() - 1));
            if (kind < 8) {
                ASSERT_NO_FATAL_FAILURE(t.Update(present[at], drawKey(), -op));
            } else {
                ASSERT_NO_FATAL_FAILURE(t.Delete(present[at]));
                present[at] = present.back();
                present.pop_back();
            }
        }
        if (op % 100 == 0) t.ApplyChanges(kSession);
        if (op % 500 == 0) {
            ASSERT_NO_FATAL_FAILURE(check());
        }
    }
    EXPECT_GE(deepest, 3);
    while (present.size() > 3) {
        ASSERT_NO_FATAL_FAILURE(t.Delete(present.back()));
        present.pop_back();
    }
    ASSERT_NO_FATAL_FAILURE(check());
    EXPECT_EQ(t.index.CheckIntegrity(kSession), 1);
    t.ApplyChanges(kSession);
}

TEST(RecordIndex, ThreeRowsComeInKeyOrderAndEndsAreReported) {
    IndexedBook t(4096);
    const auto c = t.Insert("c", 3), a = t.Insert("a", 1), b = t.Insert("b", 2);
    EXPECT_EQ(t.Walk(true), (std::vector<TVDBPageItemID>{a, b, c}));
    std::vector<uint8_t> row(static_cast<size_t>(t.fields.FieldDefs().GetMemoryRecordBufferSize()));
    TVDBNavigationInfo info;
    info.RecordBuffer = row.data();
    info.IsBOF = true;
    info.GetRecordMode = grmNext;
    t.index.GetRecordBuffer(kSession, info, nullptr, 0);
    ASSERT_EQ(info.GetRecordResult, grrOK);
    EXPECT_EQ(info.RecordId, a);
    info.RecordId = c;
    row = t.Row("c", 3);
    info.RecordBuffer = row.data();
    t.index.GetRecordBuffer(kSession, info, nullptr, 0);
    EXPECT_EQ(info.GetRecordResult, grrEOF);
    EXPECT_TRUE(info.IsEOF);
    EXPECT_EQ(t.index.GetRecNoByRecordID(kSession, a, t.Row("a", 1).data()), 1);
    EXPECT_EQ(t.index.GetRecordIDByRecNo(kSession, 3), c);
    info.GetRecordMode = grmCurrent;
    ExpectErrors({{"past the count", [&] { t.index.GetRecordIDByRecNo(kSession, 4); }, 20075,
                   "Cannot set RecNo greater than RecordCount - Native error: 20075"},
                  {"current mode", [&] { t.index.GetRecordBuffer(kSession, info, nullptr, 0); }, 20053,
                   "Invalid get record mode for index: grmCurrent - Native error: 20053"},
                  {"no entry", [&] { t.index.DeleteRecord(kSession, t.Row("x", 9).data(), a); }, 20027,
                   "Index error: cannot delete entry. Entry not found - Native error: 20027"}});
    t.CancelChanges(kSession);
}

TEST(RecordIndex, AUniqueIndexRefusesAnEqualKey) {
    IndexedBook t(4096);
    t.def.Unique = 1;
    t.Insert("same", 1);
    EXPECT_FALSE(t.index.CanInsertRecord(kSession, t.Row("same", 2).data()));
    EXPECT_TRUE(t.index.CanInsertRecord(kSession, t.Row("other", 2).data()));
    t.CancelChanges(kSession);
}

// A condition on "pkey" whose key row the test keeps.
struct KeyCondition {
    KeyCondition(const BookRecords& book, TVDBSearchCondition condition, const std::string& key, bool partial = false)
        : row(book.Row(key, 0)), value(true) {
        value.SearchCondition = condition;
        value.KeyRecordBuffer = row.data();
        value.KeyRecordBufferSize = static_cast<int32_t>(row.size());
        value.FieldCount = 1;
        value.PartialKey = partial;
    }
    std::vector<uint8_t> row;
    TVDBScanSearchCondition value;
};

// Rows a1..a9 plus b, with two rows of key "a5".
class ScannedBook : public IndexedBook {
public:
    ScannedBook() : IndexedBook(512) {
        for (int i = 1; i <= 9; ++i) keys.push_back(Insert("a" + std::to_string(i), i));
        keys.push_back(Insert("a5", 50));
        keys.push_back(Insert("b", 10));
    }
    // The scores of the rows a scan from its start gives.
    std::vector<int> Scan(bool forward, const TVDBScanSearchCondition* start, const TVDBScanSearchCondition* end) {
        std::vector<int> scores;
        TVDBBTreeSearchInfo info;
        TVDBPageItemID id;
        for (bool restart = true; index.FindRecord(kSession, restart, forward, start, end, nullptr, id, &info);
             restart = false)
            scores.push_back(rows.at(id).second);
        return scores;
    }
    std::vector<TVDBPageItemID> keys;
};

TEST(RecordIndex, ScansGiveTheRowsBetweenTheirConditions) {
    ScannedBook t;
    const KeyCondition from3(t, scGreaterEqual, "a3"), above3(t, scGreater, "a3"), to6(t, scLowerEqual, "a6"),
        below6(t, scLower, "a6"), equal5(t, scEqual, "a5"), prefixA(t, scEqual, "a", true), equalX(t, scEqual, "x");
    struct Case {
        const char* name;
        bool forward;
        const TVDBScanSearchCondition* start;
        const TVDBScanSearchCondition* end;
        std::vector<int> scores;
    };
    const std::vector<Case> cases = {
        {"whole index forwards", true, nullptr, nullptr, {1, 2, 3, 4, 5, 50, 6, 7, 8, 9, 10}},
        {"whole index backwards", false, nullptr, nullptr, {10, 9, 8, 7, 6, 50, 5, 4, 3, 2, 1}},
        {">= a3 to <= a6", true, &from3.value, &to6.value, {3, 4, 5, 50, 6}},
        {"> a3 to < a6", true, &above3.value, &below6.value, {4, 5, 50}},
        {"<= a6 down to >= a3", false, &to6.value, &from3.value, {6, 50, 5, 4, 3}},
        {"= a5 in record order", true, &equal5.value, nullptr, {5, 50}},
        {"= a5 backwards", false, &equal5.value, nullptr, {50, 5}},
        {"prefix a", true, &prefixA.value, nullptr, {1, 2, 3, 4, 5, 50, 6, 7, 8, 9}},
        {"no such key", true, &equalX.value, nullptr, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(t.Scan(c.forward, c.start, c.end), c.scores) << c.name;
    // The prefix scan's partial lengths are gone again: "a" alone is no key of the table.
    const KeyCondition exactA(t, scEqual, "a");
    EXPECT_TRUE(t.Scan(true, &exactA.value, nullptr).empty());
    t.CancelChanges(kSession);
}

TEST(RecordIndex, AScanGoingOnFromARecordBeforeItsStartBeginsAtTheStart) {
    ScannedBook t;
    const KeyCondition from3(t, scGreaterEqual, "a3"), to6(t, scLowerEqual, "a6");
    for (const auto& [fromKey, expected] : std::vector<std::pair<int, std::vector<int>>>{
             {0, {3, 4, 5, 50, 6}},  // a1 lies before the range: the first step lands on a3
             {3, {5, 50, 6}},        // a4 is inside: the scan goes on after it
         }) {
        const TVDBPageItemID from = t.keys[static_cast<size_t>(fromKey)];
        const auto row = t.Row(t.rows.at(from).first, t.rows.at(from).second);
        TVDBBTreeSearchInfo info;
        std::vector<int> scores;
        TVDBPageItemID id = from;
        while (t.index.FindRecord(kSession, false, true, &from3.value, &to6.value, row.data(), id, &info))
            scores.push_back(t.rows.at(id).second);
        EXPECT_EQ(scores, expected) << "from " << t.rows.at(from).first;
    }
    TVDBBTreeSearchInfo started;
    TVDBPageItemID id;
    ASSERT_TRUE(t.index.FindRecord(kSession, true, true, nullptr, nullptr, nullptr, id, &started));
    ExpectErrors(
        {{"restart of a started scan",
          [&] { t.index.FindRecord(kSession, true, true, nullptr, nullptr, nullptr, id, &started); }, 20078,
          "Index error: invalid params - Native error: 20078"},
         {"no search info", [&] { t.index.FindRecord(kSession, true, true, nullptr, nullptr, nullptr, id, nullptr); },
          20077, "Pointer is nil - Native error: 20077"}});
    t.CancelChanges(kSession);
}

TEST(RecordIndex, AVanishedRecordIsFollowedByTheNearestKey) {
    ScannedBook t;
    const TVDBPageItemID gone = t.keys[3];  // a4
    const auto goneRow = t.Row("a4", 4);
    t.Delete(gone);
    for (const auto& [mode, score] : std::vector<std::pair<TVDBGetRecordMode, int>>{{grmNext, 5}, {grmPrior, 3}}) {
        auto row = goneRow;
        TVDBNavigationInfo info;
        info.RecordId = gone;
        info.RecordBuffer = row.data();
        info.GetRecordMode = mode;
        t.index.GetClosestRecordBuffer(kSession, info, nullptr, 0);
        ASSERT_EQ(info.GetRecordResult, grrOK);
        EXPECT_EQ(t.Score(row), score);
    }
    auto row = t.Row("c", 0);
    TVDBNavigationInfo past;
    past.RecordBuffer = row.data();
    past.GetRecordMode = grmNext;
    t.index.GetClosestRecordBuffer(kSession, past, nullptr, 0);
    EXPECT_EQ(past.GetRecordResult, grrEOF);
    EXPECT_TRUE(past.IsEOF);
    t.CancelChanges(kSession);
}

TEST(RecordIndex, PositionsRebuiltFromBitmapNumbersNameTheirRecords) {
    ScannedBook t;
    for (int i = 0; i < 300; ++i) t.Insert("m" + std::to_string(1000 + i), 100 + i);
    ASSERT_GE(t.index.CheckIntegrity(kSession), 2);
    const int32_t maxEntries = t.index.GetMaxEntriesPerPage();
    TVDBKeyPath path;
    int visited = 0;
    for (bool more = t.index.GetFirstPosition(kSession, path); more; more = t.index.GetNextPosition(kSession, path)) {
        TVDBKeyPath rebuilt;
        rebuilt.FillItemsByBitmapRecNo(path.GetBitmapRecNoByIndexPosition(maxEntries), maxEntries);
        TVDBPageItemID id;
        t.index.GetRecordIDByIndexPosition(kSession, rebuilt, id);
        ASSERT_EQ(id, t.index.GetRecordID(kSession, path));
        ++visited;
    }
    EXPECT_EQ(visited, 311);
    t.CancelChanges(kSession);
}

TEST(RecordIndex, RangeEstimatesAndComparisons) {
    IndexedBook t(4096);
    for (const char* key : {"a", "b", "c", "d"}) t.Insert(key, 0);
    const KeyCondition first(t, scGreaterEqual, "a"), last(t, scLowerEqual, "d"), middle(t, scGreaterEqual, "b"),
        none(t, scGreater, "z");
    EXPECT_EQ(t.index.GetApproxRangeRecordCount(kSession, 4, first.value, last.value), 3);
    EXPECT_EQ(t.index.GetApproxRangeRecordCount(kSession, 4, last.value, first.value), 3);
    EXPECT_EQ(t.index.GetApproxRangeRecordCount(kSession, 4, middle.value, last.value), 2);
    EXPECT_EQ(t.index.GetApproxRangeRecordCount(kSession, 4, none.value, last.value), 0);
    for (const auto& [condition, expected] : std::vector<std::pair<TVDBSearchCondition, int>>{
             {scGreater, -1}, {scGreaterEqual, -1}, {scLower, 1}, {scLowerEqual, 1}, {scEqual, 0}, {scNone, 0}}) {
        const KeyCondition c(t, condition, "a");
        EXPECT_EQ(TVDBBTreeRecordIndex::CompareConditions(c.value, first.value), expected) << int(condition);
    }
    EXPECT_LT(t.index.CompareRecordBuffersByIndex(t.Row("a", 9).data(), t.Row("b", 0).data(), 1), 0);
    EXPECT_EQ(t.index.CompareRecordBuffersByIndex(t.Row("a", 9).data(), t.Row("a", 0).data(), 1), 0);
    t.CancelChanges(kSession);
}

TEST(RecordIndex, AUniqueIndexAcceptsAnUpdateThatKeepsItsKey) {
    IndexedBook t(4096);
    t.def.Unique = 1;
    t.Insert("one", 1);
    t.Insert("two", 2);
    EXPECT_TRUE(t.index.CanUpdateRecord(kSession, t.Row("one", 1).data(), t.Row("one", 5).data()));
    EXPECT_FALSE(t.index.CanUpdateRecord(kSession, t.Row("one", 1).data(), t.Row("two", 1).data()));
    EXPECT_TRUE(t.index.CanUpdateRecord(kSession, t.Row("one", 1).data(), t.Row("three", 1).data()));
    t.CancelChanges(kSession);
}

TEST(RecordIndex, AnIndexCreatedOverExistingRowsHoldsThemAll) {
    IndexedBook t(512);
    platform::RandomSource random(7);
    for (int i = 0; i < 400; ++i) t.Insert("r" + std::to_string(random.between(0, 99)), i);
    t.ApplyChanges(kSession);
    TVDBIndexDef later;
    later.SetName("idx_later");
    later.ObjectId = 12;
    later.Columns = {TVDBIndexColumn{"pkey"}};
    TVDBBTreeRecordIndex built(t, t.records, t.fields);
    built.CreateIndex(kSession, later, true);
    EXPECT_GE(built.CheckIntegrity(kSession), 2);
    std::vector<TVDBPageItemID> walked;
    TVDBKeyPath path;
    for (bool more = built.GetFirstPosition(kSession, path); more; more = built.GetNextPosition(kSession, path))
        walked.push_back(built.GetRecordID(kSession, path));
    EXPECT_EQ(walked, t.Expected());
    t.CancelChanges(kSession);
}

}  // namespace
}  // namespace vyn
