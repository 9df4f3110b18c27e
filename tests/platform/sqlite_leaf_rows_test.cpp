// Rows found by rowid in a table's leaf pages, against what SQLite itself reads from the same
// file: integers of every stored width, NULLs, rows stored before a column was added, removed
// rows, and what may not be read from the page (reals, texts, blobs, rows that spill into overflow
// pages); and damaged pages are never read outside their bytes.
#include "platform/sqlite_leaf_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/temp_folder.h"
#include "platform/sqlite_db.h"
#include "platform/sqlite_table_leaves.h"

namespace {

constexpr int kRows = 3000;
// Each stored width of an integer, at both of its ends.
constexpr std::array<std::int64_t, 18> kIntegers = {0,
                                                    1,
                                                    -1,
                                                    2,
                                                    127,
                                                    -128,
                                                    32767,
                                                    -32768,
                                                    8388607,
                                                    -8388608,
                                                    2147483647,
                                                    -2147483648LL,
                                                    140737488355327LL,
                                                    -140737488355328LL,
                                                    140737488355328LL,
                                                    std::numeric_limits<std::int64_t>::max(),
                                                    std::numeric_limits<std::int64_t>::min(),
                                                    1000};

class SqliteLeafRowsTest : public ::testing::TestWithParam<int> {
protected:
    std::string File() const { return (m_folder / "rows.db").string(); }
    int PageSize() const { return GetParam(); }

    // Rows 1..kRows of t(a, b, c, d) and, from the middle on, e (added to the table then): a runs
    // through the integers and NULL, b holds reals, texts and blobs too, every 50th row's d spills
    // into overflow pages, every 13th row is removed afterwards.
    void Make() {
        SqliteDb db;
        db.open(File());
        db.exec("pragma page_size = " + std::to_string(PageSize()) + ";");
        db.exec("create table t(a INTEGER, b, c INTEGER, d BLOB);");
        db.exec("begin;");
        for (int i = 1; i <= kRows; ++i) {
            if (i == kRows / 2) db.exec("alter table t add column e INTEGER;");
            const bool added = i >= kRows / 2;
            SqliteStatement insert = db.prepare(added ? "insert into t values(?1, ?2, ?3, ?4, ?5);"
                                                      : "insert into t values(?1, ?2, ?3, ?4);");
            if (i % 17 == 0)
                insert.bindNull(1);
            else
                insert.bind(1, kIntegers[static_cast<size_t>(i) % kIntegers.size()]);
            switch (i % 7) {
                case 0:
                    insert.bindDouble(2, 1.5);
                    break;
                case 1:
                    insert.bind(2, std::string_view("x"));
                    break;
                case 2:
                    insert.bindBlob(2, "yz", 2);
                    break;
                default:
                    insert.bind(2, std::int64_t{i});
            }
            insert.bind(3, std::int64_t{i} * 7);
            const std::string blob(i % 50 == 0 ? static_cast<size_t>(PageSize()) * 2 : 3 + i % 30, 'q');
            insert.bindBlob(4, blob.data(), static_cast<int>(blob.size()));
            if (added) insert.bind(5, -std::int64_t{i});
            insert.execDML();
        }
        db.exec("delete from t where rowid % 13 = 0;");
        db.exec("commit;");
        const auto root =
            static_cast<std::uint32_t>(db.execScalar("select rootpage from sqlite_master where name='t';"));
        const auto read = [this](std::span<const std::uint32_t> numbers, std::vector<char>& bytes) {
            bytes.clear();
            for (const std::uint32_t number : numbers) {
                const std::vector<char>& page = Page(number);
                bytes.insert(bytes.end(), page.begin(), page.end());
            }
            return true;
        };
        m_leaves = SqliteTableLeaves::Walk(read, root, PageSize(), PageSize());
        ASSERT_TRUE(m_leaves);
    }

    const std::vector<char>& Page(std::uint32_t number) {
        std::vector<char>& page = m_pages[number];
        if (page.empty()) {
            std::ifstream in(File(), std::ios::binary);
            page.resize(static_cast<size_t>(PageSize()));
            in.seekg(static_cast<std::streamoff>(number - 1) * PageSize());
            in.read(page.data(), PageSize());
        }
        return page;
    }

    // What the page tells of the row, as text: "absent", "unreadable" or the values ("null" for
    // NULL).
    static std::string Told(const SqliteLeafRows& page, std::int64_t rowid, std::span<const int> columns) {
        std::vector<std::optional<std::int64_t>> values(columns.size(), std::int64_t{-99});
        switch (page.Find(rowid, columns, values)) {
            case SqliteLeafRows::Found::Absent:
                return "absent";
            case SqliteLeafRows::Found::Unreadable:
                return "unreadable";
            case SqliteLeafRows::Found::Row:
                break;
        }
        std::string text;
        for (const auto& value : values) text += (value ? std::to_string(*value) : "null") + " ";
        return text;
    }

    TempFolder m_folder;
    std::optional<SqliteTableLeaves> m_leaves;
    std::map<std::uint32_t, std::vector<char>> m_pages;
};

// Every rowid, present or removed, asked for several sets of columns: what SQLite reads, or
// unreadable where a value is no integer or NULL or the row spills over its page.
TEST_P(SqliteLeafRowsTest, TellsWhatSqliteReads) {
    Make();
    SqliteDb db;
    db.open(File(), false);
    const std::vector<std::vector<int>> columnSets = {{0}, {0, 2, 4}, {2}, {1, 2}, {4}, {0, 1, 2, 3, 4}};
    const std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    int rows = 0, unreadable = 0, nulls = 0;
    for (std::int64_t rowid = 1; rowid <= kRows; ++rowid) {
        const std::uint32_t leaf = m_leaves->LeafOf(rowid);
        const std::optional<SqliteLeafRows> page = SqliteLeafRows::Of(Page(leaf).data(), leaf, PageSize());
        ASSERT_TRUE(page) << "leaf " << leaf;
        for (const std::vector<int>& columns : columnSets) {
            std::string expected;
            if (rowid % 13 == 0) {
                expected = "absent";
            } else if (rowid % 50 == 0) {
                expected = "unreadable";
            } else {
                for (const int column : columns) {
                    SqliteStatement& select =
                        db.cachedStatement("select typeof(" + names[static_cast<size_t>(column)] + "), " +
                                           names[static_cast<size_t>(column)] + " from t where rowid=?;");
                    select.bind(1, rowid);
                    const SqliteQuery read = select.query();
                    ASSERT_FALSE(read.eof());
                    const std::string type = read.getStringField(0);
                    if (type == "null") {
                        expected += "null ";
                    } else if (type == "integer") {
                        expected += std::to_string(read.getInt64Field(1)) + " ";
                    } else {
                        expected = "unreadable";
                        break;
                    }
                }
            }
            const std::string told = Told(*page, rowid, columns);
            EXPECT_EQ(told, expected) << "rowid " << rowid << " columns " << columns.size();
            rows += told != "absent" && told != "unreadable";
            unreadable += told == "unreadable";
            nulls += told.find("null") != std::string::npos;
        }
    }
    // The cases were all there to be told.
    EXPECT_GT(rows, kRows);
    EXPECT_GT(unreadable, kRows / 2);
    EXPECT_GT(nulls, kRows / 2);
}

// The rows of each leaf one after another: every rowid of the table once, in its order, each with
// what Find tells of it.
TEST_P(SqliteLeafRowsTest, GivesTheRowsOfEachLeafInOrder) {
    Make();
    SqliteDb db;
    db.open(File(), false);
    std::vector<std::int64_t> expected;
    for (SqliteQuery read = db.query("select rowid from t order by rowid;"); !read.eof(); read.nextRow())
        expected.push_back(read.getInt64Field(0));
    const std::vector<int> columns = {0, 2, 4};
    std::vector<std::int64_t> rowids;
    for (const std::uint32_t leaf : m_leaves->Pages()) {
        const std::optional<SqliteLeafRows> page = SqliteLeafRows::Of(Page(leaf).data(), leaf, PageSize());
        ASSERT_TRUE(page);
        for (std::uint32_t i = 0; i < page->RowCount(); ++i) {
            std::vector<std::optional<std::int64_t>> values(columns.size());
            std::int64_t rowid = 0;
            const SqliteLeafRows::Found found = page->At(i, rowid, columns, values);
            rowids.push_back(rowid);
            std::string text;
            if (found == SqliteLeafRows::Found::Unreadable) {
                text = "unreadable";
            } else {
                for (const auto& value : values) text += (value ? std::to_string(*value) : "null") + " ";
            }
            EXPECT_EQ(text, Told(*page, rowid, columns)) << "rowid " << rowid;
        }
        std::int64_t rowid = 0;
        std::vector<std::optional<std::int64_t>> values(columns.size());
        EXPECT_EQ(page->At(page->RowCount(), rowid, columns, values), SqliteLeafRows::Found::Unreadable);
    }
    EXPECT_EQ(rowids, expected);
}

// Pages damaged byte by byte (a cell's offset, a length, the header) give some answer or none,
// never a read beyond the page's bytes (the sanitizer runs watch that), and a page that is no
// table leaf is refused.
TEST_P(SqliteLeafRowsTest, DamagedPagesAreNeverReadBeyondTheirBytes) {
    Make();
    const std::uint32_t leaf = m_leaves->LeafOf(kRows / 2);
    std::mt19937 random(7);
    const std::vector<int> columns = {0, 1, 2, 3, 4};
    int told = 0;
    for (int round = 0; round < 300; ++round) {
        // A copy of exactly the page's size, so that any read past it is one past an allocation.
        std::vector<char> page = Page(leaf);
        for (int flips = 0; flips < 1 + round % 8; ++flips) page[random() % page.size()] = static_cast<char>(random());
        if (const std::optional<SqliteLeafRows> rows = SqliteLeafRows::Of(page.data(), leaf, PageSize()))
            for (std::int64_t rowid = kRows / 2 - 40; rowid < kRows / 2 + 40; ++rowid)
                told += Told(*rows, rowid, columns) != "absent";
    }
    EXPECT_GT(told, 0);
    std::vector<char> interior = Page(m_leaves->Pages().front());
    interior[0] = 0x05;
    EXPECT_FALSE(SqliteLeafRows::Of(interior.data(), 2, PageSize()));
}

INSTANTIATE_TEST_SUITE_P(PageSizes, SqliteLeafRowsTest, ::testing::Values(512, 4096, 65536));

}  // namespace
