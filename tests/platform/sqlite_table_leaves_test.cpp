// A table's leaves found from its interior pages, against SQLite's own account of its pages
// (dbstat), for several page sizes, rows that spill into overflow pages and a table of one page;
// and interior pages that are not what they should be give nothing.
#include "platform/sqlite_table_leaves.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "platform/sqlite_db.h"

namespace {

struct Table {
    int pageSize = 0;
    int rows = 0;
    int overflowEvery = 0;  // every so many rows carries a value larger than a page (0: none)
};

class SqliteTableLeavesTest : public ::testing::TestWithParam<Table> {
protected:
    std::string File() const { return (m_folder / "table.db").string(); }

    // Rows with rowids 1..rows, so that SQLite's count of cells per leaf gives each leaf's rowids.
    void Make(const Table& table) {
        SqliteDb db;
        db.open(File());
        db.exec("pragma page_size = " + std::to_string(table.pageSize) + ";");
        db.exec("create table t(a INTEGER, b BLOB, c INTEGER);");
        db.exec("begin;");
        SqliteStatement insert = db.prepare("insert into t values(?, ?, ?);");
        for (int i = 1; i <= table.rows; ++i) {
            const bool large = table.overflowEvery > 0 && i % table.overflowEvery == 0;
            const std::string blob(large ? table.pageSize * 3 : 8 + i % 40, static_cast<char>('a' + i % 26));
            insert.bind(1, std::int64_t{i});
            insert.bindBlob(2, blob.data(), static_cast<int>(blob.size()));
            insert.bind(3, std::int64_t{i * 7});
            insert.execDML();
            insert.reset();
        }
        db.exec("commit;");
        m_root = static_cast<std::uint32_t>(db.execScalar("select rootpage from sqlite_master where name='t';"));
        // The leaves in the tree's order (dbstat's paths sort so) with the rows each holds.
        for (SqliteQuery read =
                 db.query("select pageno, ncell from dbstat where name='t' and pagetype='leaf' order by path;");
             !read.eof(); read.nextRow())
            m_leaves.push_back({static_cast<std::uint32_t>(read.getInt64Field(0)), read.getIntField(1)});
    }

    SqliteTableLeaves::PageReader Reader(int pageSize) {
        return [this, pageSize](std::span<const std::uint32_t> numbers, std::vector<char>& bytes) {
            std::ifstream in(File(), std::ios::binary);
            bytes.resize(numbers.size() * static_cast<size_t>(pageSize));
            for (size_t i = 0; i < numbers.size(); ++i) {
                in.seekg(static_cast<std::streamoff>(numbers[i] - 1) * pageSize);
                if (!in.read(bytes.data() + i * static_cast<size_t>(pageSize), pageSize)) return false;
                if (m_damage) m_damage(numbers[i], bytes.data() + i * static_cast<size_t>(pageSize));
            }
            ++m_calls;
            return true;
        };
    }

    struct Leaf {
        std::uint32_t page;
        int cells;
    };
    TempFolder m_folder;
    std::uint32_t m_root = 0;
    std::vector<Leaf> m_leaves;
    std::function<void(std::uint32_t, char*)> m_damage;
    int m_calls = 0;
};

}  // namespace

TEST_P(SqliteTableLeavesTest, FindsTheLeafOfEveryRowAsSqliteLaysThemOut) {
    const Table table = GetParam();
    Make(table);
    const std::optional<SqliteTableLeaves> leaves =
        SqliteTableLeaves::Walk(Reader(table.pageSize), m_root, table.pageSize, table.pageSize);
    ASSERT_TRUE(leaves);
    ASSERT_EQ(leaves->LeafCount(), m_leaves.size());
    std::int64_t rowid = 0;
    for (size_t i = 0; i < m_leaves.size(); ++i) {
        EXPECT_EQ(leaves->Pages()[i], m_leaves[i].page) << i;
        for (int cell = 0; cell < m_leaves[i].cells; ++cell)
            ASSERT_EQ(leaves->LeafOf(++rowid), m_leaves[i].page) << rowid;
    }
    EXPECT_EQ(rowid, table.rows);
    // A rowid after the last lies in the last leaf, where SQLite would add it.
    EXPECT_EQ(leaves->LeafOf(table.rows + 1000), m_leaves.back().page);
    // Interior pages only, and a first page of each lower level: far fewer reads than leaves.
    if (m_leaves.size() > 10) {
        EXPECT_LT(m_calls, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(PageSizes, SqliteTableLeavesTest,
                         ::testing::Values(Table{1024, 20'000, 0}, Table{1024, 3'000, 7}, Table{4096, 60'000, 0},
                                           Table{4096, 5'000, 50}, Table{65536, 200'000, 0}, Table{65536, 2'000, 3},
                                           Table{4096, 3, 0}));

TEST_F(SqliteTableLeavesTest, NothingFromInteriorPagesThatAreNotWhatTheyShouldBe) {
    Make({1024, 20'000, 0});
    const std::vector<std::function<void(std::uint32_t, char*)>> damages = {
        // Another page type at the root.
        [this](std::uint32_t page, char* bytes) {
            if (page == m_root) bytes[0] = 0x02;
        },
        // A cell pointer past the page.
        [this](std::uint32_t page, char* bytes) {
            if (page == m_root) bytes[12] = static_cast<char>(0xFF), bytes[13] = static_cast<char>(0xF0);
        },
        // Keys out of order: the second cell's pointer made the first's.
        [this](std::uint32_t page, char* bytes) {
            if (page == m_root) bytes[14] = bytes[12], bytes[15] = bytes[13];
        },
        // A lower level that is neither interior nor leaves.
        [this](std::uint32_t page, char* bytes) {
            if (page != m_root) bytes[0] = 0x0A;
        },
    };
    for (size_t i = 0; i < damages.size(); ++i) {
        m_damage = damages[i];
        EXPECT_FALSE(SqliteTableLeaves::Walk(Reader(1024), m_root, 1024, 1024)) << i;
    }
    m_damage = nullptr;
    EXPECT_TRUE(SqliteTableLeaves::Walk(Reader(1024), m_root, 1024, 1024));
    EXPECT_FALSE(SqliteTableLeaves::Walk(Reader(1024), m_root, 100, 100));
}
