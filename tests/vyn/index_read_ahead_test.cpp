// Walking a table forward through its index reads rows ahead in page order. What a cursor is
// given must stay what a step at a time gives: the index order in either direction and after
// jumps, changes made while a walk is under way, and a row the index names that cannot be read.
// Small pages put the rows on more record pages than the page cache holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "book_database_fixture.h"
#include "platform/random_source.h"
#include "storage_test_support.h"
#include "vyn/engine/tables/cursor.h"

namespace vyn {
namespace {

using testing::BookDatabase;
using testing::BookRow;
using testing::ScratchFolder;

// A second cursor of the database's session on the book table, walking its key index.
class Walker {
public:
    explicit Walker(BookDatabase& db) : m_db(db) {
        m_cursor.Session = &db.Session();
        m_cursor.TableName = "book";
        m_cursor.IndexName = "idx_pkey";
        db.Table().OpenTable(m_cursor);
    }
    ~Walker() { m_db.Table().CloseTable(m_cursor); }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    TVDBGetRecordResult Step(TVDBGetRecordMode mode) { return m_db.Table().GetRecordBuffer(m_cursor, mode); }
    void Restart() {
        m_cursor.IsBOF = true;
        m_cursor.IsEOF = false;
    }
    void JumpTo(int64_t recNo) { m_db.Table().SetRecNo(m_cursor, recNo); }
    TVDBPageItemID Id() const { return m_cursor.RecordId; }
    BookRow Row() const { return m_db.GetRow(m_cursor.CurrentRecord); }

private:
    BookDatabase& m_db;
    TVDBCursor m_cursor;
};

std::string Key(int number) {
    char key[17];
    std::snprintf(key, sizeof key, "k%05d", number);
    return key;
}

class IndexReadAheadTest : public ::testing::Test {
protected:
    IndexReadAheadTest() {
        db.Connect();
        db.CreateBook();
        db.Open();
    }
    // Keys 0, 2, 4, ... inserted in a shuffled order, so neighbours in the index lie on pages far
    // apart; each row's score is its key's number.
    void InsertEvenKeys(int count) {
        std::vector<int> numbers;
        for (int i = 0; i < count; ++i) numbers.push_back(2 * i);
        platform::RandomSource random(404);
        for (size_t i = numbers.size(); i > 1; --i)
            std::swap(numbers[i - 1], numbers[static_cast<size_t>(random.between(0, static_cast<int64_t>(i) - 1))]);
        for (int number : numbers) db.Insert({Key(number), number});
    }
    // The walker stands on the model's row at; its record is that row's.
    void ExpectOn(Walker& walker, const std::vector<TVDBPageItemID>& expected, size_t at) {
        ASSERT_EQ(walker.Id(), expected[at]) << "at " << at;
        const BookRow& row = db.m_model.at(expected[at]);
        EXPECT_EQ(walker.Row().key, row.key) << "at " << at;
        EXPECT_EQ(walker.Row().score, row.score) << "at " << at;
    }

    ScratchFolder folder;
    BookDatabase db{folder.File("book.vdb"), 512};
};

// 12,000 rows on about 1,200 record pages: whole walks, then 20,000 seeded moves mixing steps
// forward, steps back and jumps.
TEST_F(IndexReadAheadTest, StepsJumpsAndTurnsFollowTheIndexOrder) {
    platform::RandomSource random(7);
    for (int i = 0; i < 12000; ++i)
        db.Insert({"p" + std::to_string(random.between(0, 3999)), static_cast<int32_t>(random.between(-9999, 9999))});
    const std::vector<TVDBPageItemID> expected = db.Expected();
    const auto rows = static_cast<int64_t>(expected.size());
    Walker walker(db);
    for (int walk = 0; walk < 2; ++walk) {
        walker.Restart();
        for (size_t at = 0; at < expected.size(); ++at) {
            ASSERT_EQ(walker.Step(grmNext), grrOK) << "at " << at;
            ASSERT_NO_FATAL_FAILURE(ExpectOn(walker, expected, at));
        }
        EXPECT_EQ(walker.Step(grmNext), grrEOF);
    }

    walker.Restart();
    ASSERT_EQ(walker.Step(grmNext), grrOK);
    int64_t at = 0;
    for (int move = 0; move < 20000; ++move) {
        const int64_t kind = random.between(0, 99);
        if (kind < 2 || at + 1 == rows) {
            // A jump leaves the record unread; the step after it reads.
            at = random.between(0, rows - 2);
            walker.JumpTo(at + 1);
            ASSERT_EQ(walker.Id(), expected[static_cast<size_t>(at)]);
            ASSERT_EQ(walker.Step(grmNext), grrOK);
            ++at;
        } else if (kind < 12 && at > 0) {
            ASSERT_EQ(walker.Step(grmPrior), grrOK);
            --at;
        } else {
            ASSERT_EQ(walker.Step(grmNext), grrOK);
            ++at;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectOn(walker, expected, static_cast<size_t>(at))) << "move " << move;
    }
}

// Rows ahead of a walk are changed, deleted and added by another cursor of the session while the
// walk stands on row 100; the walk goes on over the table as it now is.
TEST_F(IndexReadAheadTest, AWalkGoesOnOverWhatOthersChangedAheadOfIt) {
    InsertEvenKeys(3000);
    const std::vector<TVDBPageItemID> before = db.Expected();
    Walker walker(db);
    walker.Restart();
    for (size_t at = 0; at <= 100; ++at) ASSERT_EQ(walker.Step(grmNext), grrOK);
    ASSERT_NO_FATAL_FAILURE(ExpectOn(walker, before, 100));

    db.Update(before[150], {Key(300), -300});
    db.Delete(before[200]);
    db.Insert({Key(501), 501});
    db.Update(before[2000], {Key(201), 201});  // moves from far ahead to just ahead

    const std::vector<TVDBPageItemID> after = db.Expected();
    ASSERT_EQ(after[100], before[100]);
    for (size_t at = 101; at < after.size(); ++at) {
        ASSERT_EQ(walker.Step(grmNext), grrOK) << "at " << at;
        ASSERT_NO_FATAL_FAILURE(ExpectOn(walker, after, at));
    }
    EXPECT_EQ(walker.Step(grmNext), grrEOF);
}

// The index still names a row its record page no longer holds: the walk gives every row before
// it, then answers an error and stays on the row before, at every further try, as a step at a
// time does; the way back still works.
TEST_F(IndexReadAheadTest, ARowTheIndexNamesButNoPageHoldsStopsTheWalkThere) {
    InsertEvenKeys(3000);
    const std::vector<TVDBPageItemID> expected = db.Expected();
    ASSERT_TRUE(db.Table().RecordManager()->DeleteRecord(db.Session().SessionId, expected[1000]));
    Walker walker(db);
    walker.Restart();
    for (size_t at = 0; at < 1000; ++at) {
        ASSERT_EQ(walker.Step(grmNext), grrOK) << "at " << at;
        ASSERT_NO_FATAL_FAILURE(ExpectOn(walker, expected, at));
    }
    for (int again = 0; again < 3; ++again) {
        EXPECT_EQ(walker.Step(grmNext), grrError);
        ASSERT_NO_FATAL_FAILURE(ExpectOn(walker, expected, 999));
    }
    ASSERT_EQ(walker.Step(grmPrior), grrOK);
    ASSERT_NO_FATAL_FAILURE(ExpectOn(walker, expected, 998));
    db.Table().CancelChanges(db.Session().SessionId, false);
}

}  // namespace
}  // namespace vyn
