// Indexes made of finished rows: sorted in many small runs that are merged, they must hold every
// row in order, and the connection must go on with its own page cache.
#include "book/build_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "common/temp_folder.h"

namespace {

TEST(MakeIndexesOfRowsTest, IndexesOfManyRunsAreWholeAndThePageCacheIsAsBefore) {
    TempFolder folder;
    SqliteDb db;
    db.open((folder / "rows.db").string());
    db.exec("PRAGMA cache_size = 8000;");
    db.exec("create table t(k INTEGER, m INTEGER);");
    db.exec("begin transaction;");
    // 300,000 rows give index entries of several megabytes, many sorting runs; the second column
    // has few values, so most of its comparisons are ties.
    std::mt19937_64 random(11);
    SqliteStatement insert = db.prepare("insert into t values(?, ?);");
    for (int i = 0; i < 300000; ++i) {
        insert.reset();
        insert.bind(1, static_cast<std::int64_t>(random() >> 1));
        insert.bind(2, static_cast<std::int64_t>(random() % 50));
        insert.execDML();
    }
    constexpr const char* kIndexes[] = {"create index ik on t(k);", "create index im on t(m);"};
    MakeIndexesOfRows(db, kIndexes);
    db.exec("commit transaction;");

    EXPECT_EQ(db.execScalar("select count(*) from sqlite_master where type = 'index';"), 2);
    SqliteQuery check = db.query("PRAGMA integrity_check;");
    ASSERT_FALSE(check.eof());
    EXPECT_EQ(check.getStringField(0), "ok");
    EXPECT_EQ(db.execScalar("select count(*) from t indexed by im where m = 7;"),
              db.execScalar("select count(*) from t not indexed where m = 7;"));
    EXPECT_EQ(db.execScalar("PRAGMA cache_size;"), 8000);
}

}  // namespace
