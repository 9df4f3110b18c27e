// Pages fed to a connection are what its reads of the main file give, copied or in place; other
// reads, and connections not opened through the feed, read the file.
#include "platform/sqlite_page_feed.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/temp_folder.h"
#include "platform/sqlite_db.h"

namespace {

constexpr int kPageSize = 4096;

class SqlitePageFeedTest : public ::testing::Test {
protected:
    SqlitePageFeedTest() {
        m_db.open((m_folder / "fed.db").string());
        m_db.exec("pragma page_size = 4096; create table t(word TEXT);");
        m_db.exec("insert into t values('apple'), ('pear');");
        m_root = static_cast<std::uint32_t>(m_db.execScalar("select rootpage from sqlite_master where name='t';"));
    }

    // The table's one page as it lies in the file, with "apple" made "grape".
    std::string ChangedPage() const {
        std::ifstream in((m_folder / "fed.db").string(), std::ios::binary);
        std::string page(kPageSize, '\0');
        in.seekg(static_cast<std::streamoff>(m_root - 1) * kPageSize);
        in.read(page.data(), kPageSize);
        page.replace(page.find("apple"), 5, "grape");
        return page;
    }

    static std::string Words(SqliteDb& db) {
        std::string words;
        for (SqliteQuery read = db.query("select word from t order by rowid;"); !read.eof(); read.nextRow())
            words += read.getStringField(0) + " ";
        return words;
    }

    TempFolder m_folder;
    SqliteDb m_db;
    std::uint32_t m_root = 0;
};

}  // namespace

TEST_F(SqlitePageFeedTest, AConnectionReadsTheFedPagesAndTheFileForTheRest) {
    ASSERT_TRUE(SqlitePageFeedVfs());
    const std::string page = ChangedPage();
    SqliteFedPages pages;
    pages.pageSize = kPageSize;
    pages.numbers = {m_root};
    pages.bytes = page.data();

    SqliteDb fed;
    fed.openReadOnlyBeside(m_db, SqlitePageFeedVfs());
    {
        const SqlitePageFeeding feeding(fed, pages);
        ASSERT_TRUE(feeding.Fed());
        // The schema on page 1 and the file's header come from the file, the table from the feed.
        EXPECT_EQ(Words(fed), "grape pear ");
    }
    SqliteDb plain;
    plain.openReadOnlyBeside(m_db, SqlitePageFeedVfs());
    EXPECT_EQ(Words(plain), "apple pear ");
}

TEST_F(SqlitePageFeedTest, PagesOfAnotherSizeOrNumberAreNotServed) {
    const std::string page = ChangedPage();
    for (const auto& [size, number] : {std::pair{1024, m_root}, std::pair{kPageSize, m_root + 1}}) {
        SqliteFedPages pages;
        pages.pageSize = size;
        pages.numbers = {number};
        pages.bytes = page.data();
        SqliteDb fed;
        fed.openReadOnlyBeside(m_db, SqlitePageFeedVfs());
        const SqlitePageFeeding feeding(fed, pages);
        ASSERT_TRUE(feeding.Fed());
        EXPECT_EQ(Words(fed), "apple pear ") << size << " " << number;
    }
}

TEST_F(SqlitePageFeedTest, NoFeedForAConnectionOfTheDefaultVfs) {
    const std::string page = ChangedPage();
    SqliteFedPages pages;
    pages.pageSize = kPageSize;
    pages.numbers = {m_root};
    pages.bytes = page.data();
    SqliteDb plain;
    plain.openReadOnlyBeside(m_db);
    EXPECT_FALSE(FeedPages(plain, &pages));
    EXPECT_FALSE(FeedPages(m_db, &pages));
    EXPECT_EQ(Words(plain), "apple pear ");
}

// Taken in place, a fed page is read where it lies at each statement (SQLite keeps no copy, and
// the file is not mapped); copied, the connection keeps the copy it first took.
TEST_F(SqlitePageFeedTest, InPlaceEachStatementReadsTheFedPageWhereItLies) {
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "copied");
        std::string page = ChangedPage();
        SqliteFedPages pages;
        pages.pageSize = kPageSize;
        pages.numbers = {m_root};
        pages.bytes = page.data();
        SqliteDb fed;
        fed.openReadOnlyBeside(m_db, SqlitePageFeedVfs());
        if (inPlace) TakeFedPagesInPlace(fed);
        const SqlitePageFeeding feeding(fed, pages);
        fed.exec("begin;");  // one read transaction: the copy is not dropped between the statements
        EXPECT_EQ(Words(fed), "grape pear ");
        page.replace(page.find("grape"), 5, "melon");
        EXPECT_EQ(Words(fed), inPlace ? "melon pear " : "grape pear ");
        // A file another program cuts short must never end this one: nothing of it is mapped.
        EXPECT_EQ(ReadBytes("/proc/self/maps").find((m_folder / "fed.db").string()), std::string::npos);
        fed.exec("commit;");
    }
}
