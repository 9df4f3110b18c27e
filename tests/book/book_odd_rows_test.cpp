// Rows that another program or a damaged file left: readers take only what the columns hold and
// bound every comment at 64 bytes. Also built as a sanitizer run.
#include <string>
#include <vector>

#include "book/book_slot.h"
#include "book/book_statements.h"
#include "book_fixture.h"

using OddRowsTest = BookFileTest;

TEST_F(OddRowsTest, OddColumnsAreReadWithoutTrustingTheFile) {
    const std::string key = book_sql::KeyLiteral(0xF00000000000000Full);
    RunSqlite3(m_bookPath,
               "insert into qvvyn values"
               "(NULL," +
                   key +
                   ",1,1,1,1,1,1,randomblob(300),0),"  // long comment without terminator
                   "(NULL," +
                   key +
                   ",2,1,1,1,1,1,x'FFFE41FF00',0),"  // not UTF-8
                   "(NULL," +
                   key +
                   ",3,1,1,1,1,1,x'616200636400',0),"  // a zero inside
                   "(NULL," +
                   key +
                   ",'h2e2',NULL,NULL,'x',NULL,NULL,NULL,NULL),"  // texts and NULLs
                   "(NULL," +
                   key +
                   ",70000,1,1,1,1,1,NULL,0),"  // beyond a move word
                   "(NULL," +
                   key + ",5,1,1,1,1,1,'" + std::string(100, 'y') + "',0);");  // text comment
    std::vector<BookMove> rows(kMaxBookRows);
    ASSERT_EQ(slot.QueryMoves(0xF00000000000000Full, rows.data()), 6);
    EXPECT_LE(MemoOf(rows[0]).size(), 64u);
    EXPECT_EQ(MemoOf(rows[1]), "??A?");
    EXPECT_EQ(MemoOf(rows[2]), "ab");
    EXPECT_EQ(rows[3].wMove, 0);
    EXPECT_EQ(rows[3].nTotal, 0);
    EXPECT_EQ(MemoOf(rows[3]), "");
    EXPECT_EQ(rows[4].wMove, 70000 & 0xFFFF);
    EXPECT_EQ(MemoOf(rows[5]), std::string(64, 'y'));

    // Writes over such rows keep working: the long comment is kept whole on a rewrite.
    rows[5].nScore = 5;
    ASSERT_TRUE(slot.UpdateMove(0xF00000000000000Full, rows[5], 1, 1));
    EXPECT_EQ(RunSqlite3(m_bookPath, "select vscore, length(vmemo) from qvvyn where vmove=5;"), "5|101\n");
    // The move read from 70000 is another move: rewriting it changes no row.
    ASSERT_TRUE(slot.UpdateMove(0xF00000000000000Full, rows[4], 1, 1));
    EXPECT_EQ(RunSqlite3(m_bookPath, "select count(*) from qvvyn where vscore=5;"), "1\n");
}

// A 2 MB comment of bytes that are no UTF-8: the lookup reads it in one pass and keeps 64 "?".
TEST_F(OddRowsTest, AHugeBrokenCommentIsReadInOnePass) {
    const std::string key = book_sql::KeyLiteral(0xF00000000000000Full);
    RunSqlite3(m_bookPath,
               "with recursive d(b, n) as (select x'FF', 0 union all select b || b, n + 1 from d where n < 21) "
               "insert into qvvyn select NULL," +
                   key + ",1,1,1,1,1,1,cast(b as blob),0 from d where n = 21;");
    ASSERT_EQ(RunSqlite3(m_bookPath, "select length(vmemo), hex(substr(vmemo, 1, 2)) from qvvyn;"), "2097152|FFFF\n");
    std::vector<BookMove> rows(kMaxBookRows);
    ASSERT_EQ(slot.QueryMoves(0xF00000000000000Full, rows.data()), 1);
    EXPECT_EQ(MemoOf(rows[0]), std::string(64, '?'));
}
