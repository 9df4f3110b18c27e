// Indexes made of finished rows: sorted in many small runs that are merged, they must hold every
// row in order, and the connection must go on with its own page cache. A finished output takes
// the place of the file it replaces with that file's permissions.
#include "book/build_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>

#include "common/scoped_umask.h"
#include "common/special_files.h"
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

mode_t ModeOf(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// A rebuilt book or game database keeps the mode of the file it replaces, whatever the umask; a
// new one gets a new file's usual mode under the umask, as a saved record does.
TEST(BuildOutputTest, TheFileInPlaceHasTheModeOfTheFileItReplacesOrTheUsualOne) {
    struct Case {
        std::optional<mode_t> existing;
        mode_t umask;
        bool keepTarget;
        mode_t expected;
    };
    const Case cases[] = {
        {std::nullopt, 022, false, 0644}, {std::nullopt, 002, false, 0664}, {std::nullopt, 077, false, 0600},
        {0664, 022, false, 0664},         {0664, 077, true, 0664},          {0640, 002, false, 0640},
        {0600, 002, true, 0600},          {0444, 022, false, 0444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "existing " << std::oct << c.existing.value_or(0) << " umask " << c.umask);
        TempFolder folder;
        const std::filesystem::path target = folder / "games.djk";
        if (c.existing) {
            SqliteDb old;
            old.open(target.string());
            old.exec("create table old(x INTEGER);");
            old.close();
            std::filesystem::permissions(target, static_cast<std::filesystem::perms>(*c.existing));
        }
        const ScopedUmask mask(c.umask);
        BuildOutput output;
        std::string error;
        ASSERT_TRUE(output.Open(target.string(), c.keepTarget, &error)) << error;
        output.Db().exec("create table rebuilt(x INTEGER);");
        output.Db().exec("insert into rebuilt values(7);");
        ASSERT_TRUE(output.PutInPlace([] {}, [] {}, &error)) << error;
        EXPECT_EQ(ModeOf(target), c.expected);
        SqliteDb read;
        read.openReadOnly(target.string());
        EXPECT_EQ(read.execScalar("select x from rebuilt;"), 7);
        EXPECT_EQ(read.execScalar("select count(*) from sqlite_master where name = 'old';"), c.keepTarget ? 1 : 0);
    }
}

std::size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// A FIFO, a folder or a device at the output's name (or at the end of a link there) is refused as
// the run opens, before it builds for minutes, and again at the rename when one took the free
// name meanwhile; the run leaves no file of its own behind.
TEST(BuildOutputTest, OnlyARegularFileOrAFreeNameIsReplaced) {
    for (const SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        TempFolder folder;
        const std::filesystem::path target = folder / "games.djk";
        if (!PlantSpecialFile(kind, target)) continue;
        const std::size_t entries = EntriesIn(folder.path());
        BuildOutput output;
        std::string error;
        EXPECT_FALSE(output.Open(target.string(), false, &error));
        EXPECT_EQ(error, "not a regular file");
        EXPECT_TRUE(SpecialFileStands(kind, target));
        EXPECT_EQ(EntriesIn(folder.path()), entries);
    }
    for (const SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(std::string("planted during the run: ") + SpecialFileName(kind));
        TempFolder folder;
        const std::filesystem::path target = folder / "games.djk";
        {
            BuildOutput output;
            std::string error;
            ASSERT_TRUE(output.Open(target.string(), false, &error)) << error;
            output.Db().exec("create table rebuilt(x INTEGER);");
            if (!PlantSpecialFile(kind, target)) continue;
            EXPECT_FALSE(output.PutInPlace([] {}, [] {}, &error));
            EXPECT_EQ(error, "cannot replace " + target.string() + ": not a regular file");
            EXPECT_TRUE(SpecialFileStands(kind, target));
        }
        EXPECT_EQ(EntriesIn(folder.path()),
                  kind == SpecialFile::LinkToFifo || kind == SpecialFile::LinkToDevice ? 2u : 1u);
    }
}

}  // namespace
