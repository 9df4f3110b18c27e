// A stretch of a position's rows read with the table's leaf pages fetched in batches: the rows
// one connection reads, on the real games and on tables made here with other page sizes and rows
// that spill into overflow pages; and where the kernel refuses io_uring, no batches and the same
// rows all the same.
#include "gamedb/djk_page_batches.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <limits>
#include <thread>

#include "common/io_uring_refusal.h"
#include "djk_fixture.h"
#include "djk_plain_sql.h"
#include "gamedb/djk_split_read.h"
#include "platform/sqlite_db.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace djk_page_batches_cases {

namespace fs = std::filesystem;

const std::atomic<bool> kNoStop{false};
constexpr std::int64_t kFirst = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();

std::string Text(const std::optional<std::vector<DjkPositionRow>>& rows) {
    if (!rows) return "nothing";
    std::string text;
    for (const DjkPositionRow& row : *rows) text += Join({row.vno, row.vnextmove});
    return text;
}

using Key = std::pair<std::int32_t, std::int32_t>;

Key KeyHalves(const CChessGame& game) {
    return {static_cast<std::int32_t>(game.m_key >> 32), static_cast<std::int32_t>(game.m_key & 0xFFFFFFFF)};
}

class DjkPageBatchesTest : public DjkTest {
protected:
    void SetUp() override {
        if (!KernelGivesIoUring()) GTEST_SKIP() << "the kernel refuses io_uring here";
    }

    void LeaveSettled(const std::string& file) const {
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    // Opens the file, and a reader beside it through the batches' VFS, and makes the batches ready.
    void Open(const std::string& file, size_t readers = 3) {
        LeaveSettled(file);
        m_db.open(file, false);
        m_reader.openReadOnlyBeside(m_db, DjkPageBatches::ReaderVfs());
        DjkPageBatches::SetUpReader(m_reader);
        const std::optional<DjkFileStamp> stamp = DjkFileStamp::Read(m_db, m_db.mainFileName());
        ASSERT_TRUE(stamp);
        ASSERT_TRUE(m_batches.Prepare(m_db, *stamp, readers));
    }

    // The batched rows of the key in each of the stretches against one connection's, and the
    // split read's against the whole read.
    void ExpectTheRowsOfOneConnection(const std::vector<Key>& keys) {
        const std::int64_t last = m_db.execScalar("select max(rowid) from djkbk;");
        const std::vector<std::pair<std::int64_t, std::int64_t>> stretches = {
            {kFirst, kLast}, {kFirst, last / 3}, {last / 3 + 1, 2 * last / 3}, {2 * last / 3 + 1, kLast}, {5, 5}};
        DjkSplitRead split(m_db, 3);
        for (const auto& [keyh, keyl] : keys) {
            SCOPED_TRACE("key " + std::to_string(keyh) + " " + std::to_string(keyl));
            for (size_t s = 0; s < stretches.size(); ++s) {
                const auto [first, lastRowid] = stretches[s];
                const std::optional<std::vector<std::int64_t>> rowids =
                    DjkPageBatches::Rowids(m_reader, keyl, first, lastRowid);
                ASSERT_TRUE(rowids);
                EXPECT_EQ(Text(m_batches.Rows(m_reader, s % 3, *rowids, keyh, keyl, first, lastRowid, kNoStop)),
                          Text(ReadDjkPositionRowsBetween(m_db, keyh, keyl, first, lastRowid, kNoStop)))
                    << "stretch " << s;
            }
            EXPECT_EQ(Text(split.Rows(m_db, keyh, keyl, kNoStop)),
                      Text(ReadDjkPositionRows(m_db, keyh, keyl, kNoStop)));
        }
    }

    // A position table of `rows` rows with page_size `pageSize`: key (1, 2) on every third row,
    // key (3, 2) on every seventh (the same key half in the index), key (5, 6) on the rest; every
    // `overflowEvery`th row carries a vstep larger than a page, between vno and vnextmove.
    std::string MakeTable(int pageSize, int rows, int overflowEvery, const std::string& name = "") const {
        const std::string file =
            (m_folder / ("made" + std::to_string(pageSize) + "-" + std::to_string(rows) + name + ".db3")).string();
        SqliteDb db;
        db.open(file);
        db.exec("pragma page_size = " + std::to_string(pageSize) + ";");
        db.exec(
            "create table djkbk([vkeyh] INTEGER, [vkeyl] INTEGER, [vno] INTEGER, [vstep] INTEGER, "
            "[vnextmove] INTEGER);");
        db.exec("begin;");
        SqliteStatement insert = db.prepare("insert into djkbk values(?, ?, ?, ?, ?);");
        for (int i = 1; i <= rows; ++i) {
            const Key key = i % 3 == 0 ? Key{1, 2} : i % 7 == 0 ? Key{3, 2} : Key{5, 6};
            insert.bind(1, std::int64_t{key.first});
            insert.bind(2, std::int64_t{key.second});
            insert.bind(3, std::int64_t{i});
            if (overflowEvery > 0 && i % overflowEvery == 0) {
                const std::string large(static_cast<size_t>(pageSize) * 2 + 17, 's');
                insert.bindBlob(4, large.data(), static_cast<int>(large.size()));
            } else {
                insert.bind(4, std::int64_t{i % 90});
            }
            insert.bind(5, std::int64_t{i * 13 % 9000});
            insert.execDML();
            insert.reset();
        }
        db.exec("create index idxbk2 on djkbk(vkeyl);");
        db.exec("commit;");
        return file;
    }

    SqliteDb m_db, m_reader;
    DjkPageBatches m_batches;
};

// The real games' table: a position of every game, smaller ones, one no game reached.
TEST_F(DjkPageBatchesTest, TheRowsOfOneConnectionOnTheRealGames) {
    Open(Database());
    std::vector<Key> keys;
    for (const auto& moves : std::vector<std::vector<std::string>>{
             {}, {"h2e2"}, {"h2e2", "h9g7"}, {"b2e2", "b9c7", "b0c2"}, {"a3a4", "a6a5", "i3i4", "i6i5"}})
        keys.push_back(KeyHalves(*GameAfter(moves)));
    ExpectTheRowsOfOneConnection(keys);
}

// Small and large pages, and rows whose vnextmove lies beyond an overflow page (read from the
// file, not the batch): the same rows.
TEST_F(DjkPageBatchesTest, TheRowsOfOneConnectionWithOtherPageSizesAndOverflowPages) {
    for (const auto& [pageSize, rows, overflowEvery] : std::vector<std::tuple<int, int, int>>{
             {1024, 30'000, 0}, {1024, 4'000, 11}, {65536, 30'000, 0}, {65536, 3'000, 5}, {4096, 20'000, 4}}) {
        SCOPED_TRACE("page size " + std::to_string(pageSize) + " overflow every " + std::to_string(overflowEvery));
        const std::string file = MakeTable(pageSize, rows, overflowEvery);
        m_reader.close();
        m_db.close();
        m_batches = {};
        Open(file);
        ExpectTheRowsOfOneConnection({{1, 2}, {3, 2}, {5, 6}, {7, 8}});
    }
}

// Rows read from the batch's pages themselves where they tell them for certain, else through
// SQLite: NULL moves, game numbers and key halves, rows stored before the move's column was added,
// here and there a key half that is a real and a game number that is a text, and a table whose
// columns are not in the builder's order. The same rows.
TEST_F(DjkPageBatchesTest, TheRowsOfOneConnectionWhateverTheRowsHold) {
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"odd values",
         "update djkbk set vnextmove = null where rowid % 7 = 0; "
         "update djkbk set vno = null where rowid % 19 = 0; "
         "update djkbk set vkeyh = null where rowid % 23 = 0; "
         "update djkbk set vkeyh = vkeyh + 0.5 where rowid % 997 = 0; "
         "update djkbk set vno = 'x' || vno where rowid % 1009 = 0;"},
        {"moves added later",
         "create table old as select * from djkbk; drop table djkbk; "
         "create table djkbk([vkeyh] INTEGER, [vkeyl] INTEGER, [vno] INTEGER, [vstep] INTEGER); "
         "insert into djkbk select vkeyh, vkeyl, vno, vstep from old where rowid <= 10000 order by rowid; "
         "alter table djkbk add column [vnextmove] INTEGER; "
         "insert into djkbk select * from old where rowid > 10000 order by rowid; drop table old; "
         "create index idxbk2 on djkbk(vkeyl);"},
        {"other column order",
         "create table old as select * from djkbk; drop table djkbk; "
         "create table djkbk([vkeyl] INTEGER, [vkeyh] INTEGER, [vstep] INTEGER, [vnextmove] INTEGER, [vno] INTEGER); "
         "insert into djkbk(vkeyh, vkeyl, vno, vstep, vnextmove) select * from old order by rowid; drop table old; "
         "create index idxbk2 on djkbk(vkeyl);"}};
    for (const auto& [name, change] : tables) {
        SCOPED_TRACE(name);
        const std::string file = MakeTable(4096, 20'000, 0, name);
        {
            SqliteDb db;
            db.open(file, false);
            db.exec(change);
        }
        m_reader.close();
        m_db.close();
        m_batches = {};
        Open(file);
        ExpectTheRowsOfOneConnection({{1, 2}, {3, 2}, {5, 6}});
    }
}

// A table that is no position table for the batches (no index on the key half): the batches give
// nothing and the caller reads page by page.
TEST_F(DjkPageBatchesTest, NothingWithoutTheKeyIndex) {
    const std::string file = MakeTable(4096, 5'000, 0);
    {
        SqliteDb db;
        db.open(file, false);
        db.exec("drop index idxbk2;");
    }
    Open(file);
    EXPECT_FALSE(DjkPageBatches::Rowids(m_reader, 2, kFirst, kLast));
    DjkSplitRead split(m_db, 3);
    EXPECT_EQ(Text(split.Rows(m_db, 1, 2, kNoStop)), Text(ReadDjkPositionRows(m_db, 1, 2, kNoStop)));
}

// In a container whose filter refuses io_uring the batches cannot be had; the split read reads
// page by page, with the same rows.
TEST_F(DjkPageBatchesTest, WhereTheKernelRefusesIoUringTheRowsAreReadPageByPage) {
    LeaveSettled(Database());
    m_db.open(Database(), false);
    const auto [keyh, keyl] = KeyHalves(*GameAfter({}));
    const std::string one = Text(ReadDjkPositionRows(m_db, keyh, keyl, kNoStop));
    std::thread filtered([&] {
        ASSERT_TRUE(RefuseIoUringOnThisThread());
        const std::optional<DjkFileStamp> stamp = DjkFileStamp::Read(m_db, m_db.mainFileName());
        ASSERT_TRUE(stamp);
        DjkPageBatches batches;
        EXPECT_FALSE(batches.Prepare(m_db, *stamp, 3));
        DjkSplitRead split(m_db, 3);
        EXPECT_EQ(Text(split.Rows(m_db, keyh, keyl, kNoStop)), one);
    });
    filtered.join();
    EXPECT_GT(one.size(), 1000u);
}

}  // namespace djk_page_batches_cases
}  // namespace
