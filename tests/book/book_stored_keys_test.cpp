// The filter of a book's stored keys never denies a key whose rows SQLite finds: keys the builder
// wrote, their neighbours of the upper half that SQLite stores as the same REAL, and the values
// of a table of another program's making (REAL whole numbers; text, negative and fractional values
// no key equals). The table itself, asked with the key bound as the builder binds it, decides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_statements.h"
#include "book/book_stored_keys.h"
#include "common/temp_folder.h"

namespace {

constexpr BookKey kFirstUpperKey = BookKey{1} << 63;

class BookStoredKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_db.open((m_folder.path() / "book.vyn").string());
        m_db.exec(
            "create table qvvyn([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vkey] INTEGER, [vmove] INTEGER, "
            "[vscore] INTEGER, [vwin] INTEGER, [vdraw] INTEGER, [vlost] INTEGER, [vvalid] INTEGER, [vmemo] BLOB, "
            "[vindex] INTEGER);"
            "create index idxkey on qvvyn(vkey);");
    }

    bool TableFinds(BookKey key) {
        SqliteStatement& statement = m_db.cachedStatement("select count(*) from qvvyn where vkey=?1;");
        statement.reset();
        book_sql::BindKey(statement, 1, key);
        const SqliteQuery found = statement.query();
        return found.getIntField(0) > 0;
    }

    // Each key, and its neighbours up to beyond the span keys of the upper half may share.
    static std::vector<BookKey> Candidates(const std::vector<BookKey>& keys) {
        std::vector<BookKey> candidates;
        for (const BookKey key : keys)
            for (const BookKey distance :
                 {BookKey{0}, BookKey{1}, BookKey{1000}, BookKey{2047}, BookKey{2048}, BookKey{4097},
                  book_sql::kNeighbourSpan - 1, book_sql::kNeighbourSpan, 2 * book_sql::kNeighbourSpan})
                for (const BookKey candidate : {key + distance, key - distance}) candidates.push_back(candidate);
        return candidates;
    }

    // Every candidate the table finds passes the filter; returns how many the table finds.
    int ExpectFilterPassesWhatTheTableFinds(const BookStoredKeys& filter, const std::vector<BookKey>& candidates) {
        int found = 0;
        for (const BookKey candidate : candidates) {
            if (!TableFinds(candidate)) continue;
            ++found;
            EXPECT_TRUE(filter.MayHold(candidate)) << candidate;
        }
        return found;
    }

    TempFolder m_folder;
    SqliteDb m_db;
};

TEST_F(BookStoredKeysTest, NeverDeniesAKeyTheBuilderWrote) {
    const std::vector<BookKey> written = {0, 1000, kFirstUpperKey - 1, kFirstUpperKey, kFirstUpperKey + 5000,
                                          // the last key of a span: its REAL is the next span's first
                                          kFirstUpperKey + 5 * book_sql::kNeighbourSpan - 1, 12345678901234567890ull,
                                          ~BookKey{0} - 3, ~BookKey{0}};
    BookStoredKeys filter(20);
    SqliteStatement insert = m_db.prepare("insert into qvvyn(vkey) values(?1);");
    for (const BookKey key : written) {
        insert.reset();
        book_sql::BindKey(insert, 1, key);
        insert.execDML();
        filter.Insert(key);
    }
    const std::vector<BookKey> candidates = Candidates(written);
    // Neighbours of the upper half are found as well as the keys written.
    EXPECT_GT(ExpectFilterPassesWhatTheTableFinds(filter, candidates), static_cast<int>(written.size()));
    BookStoredKeys fromTable(20);
    fromTable.InsertTable(m_db);
    ExpectFilterPassesWhatTheTableFinds(fromTable, candidates);
    for (const BookKey far : {BookKey{5}, BookKey{1} << 40, kFirstUpperKey + (BookKey{1} << 40)}) {
        EXPECT_FALSE(filter.MayHold(far)) << far;
        EXPECT_FALSE(fromTable.MayHold(far)) << far;
    }
}

TEST_F(BookStoredKeysTest, ReadsTheKeysOfATableOfAnotherProgramsMaking) {
    m_db.exec(
        "insert into qvvyn(vkey) values(77.0), (4.0e18), (1.2345678901234567e19), (18446744073709551616.0), "
        "(-5), (2.5), ('abc'), (x'01'), ('9223372036854775809'), (NULL);");
    BookStoredKeys filter(20);
    filter.InsertTable(m_db);
    const std::vector<BookKey> candidates =
        Candidates({77, 4000000000000000000ull, 12345678901234567000ull, ~BookKey{0}, kFirstUpperKey, 2, 3});
    EXPECT_GE(ExpectFilterPassesWhatTheTableFinds(filter, candidates), 5);
    for (const BookKey none : {BookKey{2}, BookKey{3}, BookKey{0}}) {
        EXPECT_FALSE(TableFinds(none)) << none;
        EXPECT_FALSE(filter.MayHold(none)) << none;
    }
}

// A filter that took more keys than its bits hold well grows: the keys of the table go into one of
// eight times the bits, which reports far fewer keys it does not hold and still denies none it
// holds. Growing from a book that cannot be read leaves the filter as it was.
TEST_F(BookStoredKeysTest, ACrowdedFilterGrowsFromTheTable) {
    // Keys spread like a book's hashes, all of the lower half.
    auto keyOf = [](BookKey i) { return (i * 0x9E3779B97F4A7C15ull) >> 1; };
    BookStoredKeys filter(10);  // 1,024 bits: crowded past 64 keys
    SqliteStatement insert = m_db.prepare("insert into qvvyn(vkey) values(?1);");
    std::vector<BookKey> written;
    for (BookKey i = 1; !filter.Crowded(); ++i) {
        insert.reset();
        book_sql::BindKey(insert, 1, keyOf(i));
        insert.execDML();
        filter.Insert(keyOf(i));
        written.push_back(keyOf(i));
    }
    EXPECT_EQ(written.size(), 65u);
    auto reportedOfNotHeld = [&](const BookStoredKeys& asked) {
        int reported = 0;
        for (BookKey i = 1000000; i < 1020000; ++i) reported += asked.MayHold(keyOf(i)) ? 1 : 0;
        return reported;
    };
    const int before = reportedOfNotHeld(filter);

    SqliteDb unreadable;
    unreadable.open((m_folder.path() / "no-book.vyn").string());
    EXPECT_THROW(filter.GrowFromTable(unreadable), SqliteError);
    EXPECT_TRUE(filter.Crowded());
    EXPECT_EQ(reportedOfNotHeld(filter), before);

    filter.GrowFromTable(m_db);
    EXPECT_FALSE(filter.Crowded());
    const int after = reportedOfNotHeld(filter);
    EXPECT_GT(before, 150);  // about one in seventy of 20,000
    EXPECT_LT(after, before / 20);
    for (const BookKey key : written) EXPECT_TRUE(filter.MayHold(key)) << key;
}

}  // namespace
