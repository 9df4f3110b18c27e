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

}  // namespace
}  // namespace vyn
