// A position's rows read by several connections at once, each over its own stretch of the table:
// the same rows in the same order as one connection reads, none when a commit may have fallen
// between the readers, and the position query over such rows counts as the plain SQL join.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <limits>
#include <set>
#include <thread>

#include "djk_fixture.h"
#include "djk_plain_sql.h"
#include "gamedb/djk_database.h"
#include "gamedb/djk_game_stretches.h"
#include "gamedb/djk_split_read.h"
#include "platform/sqlite_db.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace djk_split_read_cases {

namespace fs = std::filesystem;

const std::atomic<bool> kNoStop{false};

std::pair<std::int32_t, std::int32_t> KeyHalves(const CChessGame& game) {
    return {static_cast<std::int32_t>(game.m_key >> 32), static_cast<std::int32_t>(game.m_key & 0xFFFFFFFF)};
}

std::string Text(const std::vector<DjkPositionRow>& rows) {
    std::string text;
    for (const DjkPositionRow& row : rows) text += Join({row.vno, row.vnextmove});
    return text;
}

class DjkSplitReadTest : public DjkTest {
protected:
    void SetUp() override { LeaveTheFileSettled(); }

    // The database as if last written an hour ago.
    void LeaveTheFileSettled() const {
        fs::last_write_time(Database(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    // The start, positions along two openings, and one that no game reached.
    static std::vector<std::unique_ptr<CChessGame>> Positions() {
        std::vector<std::unique_ptr<CChessGame>> positions;
        positions.push_back(GameAfter({}));
        positions.push_back(GameAfter({"h2e2"}));
        positions.push_back(GameAfter({"h2e2", "h9g7"}));
        positions.push_back(GameAfter({"b2e2", "b9c7", "b0c2"}));
        positions.push_back(GameAfter({"a3a4", "a6a5", "i3i4", "i6i5"}));
        return positions;
    }

    std::string OneReader(const CChessGame& game) {
        const auto [keyh, keyl] = KeyHalves(game);
        const std::optional<std::vector<DjkPositionRow>> rows = ReadDjkPositionRows(m_db, keyh, keyl, kNoStop);
        EXPECT_TRUE(rows);
        return rows ? Text(*rows) : "";
    }

    std::optional<std::string> Split(DjkSplitRead& split, const CChessGame& game) {
        const auto [keyh, keyl] = KeyHalves(game);
        const std::optional<std::vector<DjkPositionRow>> rows = split.Rows(m_db, keyh, keyl, kNoStop);
        return rows ? std::optional(Text(*rows)) : std::nullopt;
    }

    SqliteDb m_db;
};

// Every count of readers gives the rows one connection gives, in its order, whatever the
// position: thousands of rows, a few, none.
TEST_F(DjkSplitReadTest, SeveralReadersGiveTheRowsOfOne) {
    m_db.open(Database(), false);
    const auto positions = Positions();
    std::set<size_t> sizes;
    for (const int readers : {2, 3, 4, 7}) {
        DjkSplitRead split(m_db, readers);
        for (size_t p = 0; p < positions.size(); ++p) {
            SCOPED_TRACE("readers " + std::to_string(readers) + " position " + std::to_string(p));
            const std::string one = OneReader(*positions[p]);
            EXPECT_EQ(Split(split, *positions[p]), one);
            sizes.insert(one.size());
        }
    }
    // The positions cover a large, a small and an empty listing.
    EXPECT_EQ(sizes.count(0), 1u);
    EXPECT_GT(*sizes.rbegin(), 1000 * std::string("1|2\n").size());
}

// The builder writes a position's rows together, and runs of them are read from the table alone:
// rows among them of another position with the same low half of the key (an integer or not), a
// game number that is no integer and a move that is none are taken or left as one connection does.
TEST_F(DjkSplitReadTest, RowsThatLieTogetherAreReadAsOneConnectionReadsThem) {
    const auto start = GameAfter({});
    const auto [keyh, keyl] = KeyHalves(*start);
    Sql("insert into djkbk select case when rowid % 11 = 0 then vkeyh + 0.5 when rowid % 3 = 0 then vkeyh + 1 "
        "else vkeyh end, vkeyl, case when rowid % 5 = 0 then 'x' || vno else vno end, vstep, "
        "case when rowid % 7 = 0 then null else vnextmove end from djkbk where vkeyh=" +
        std::to_string(keyh) + " and vkeyl=" + std::to_string(keyl) + ";");
    LeaveTheFileSettled();
    m_db.open(Database(), false);
    const std::string one = OneReader(*start);
    // The added rows are there to be read: more rows than the games, some of them without a move.
    ASSERT_GT(one.size(), 1500 * std::string("1|2\n").size());
    ASSERT_NE(one.find("|0\n"), std::string::npos);
    for (const int readers : {2, 4}) {
        DjkSplitRead split(m_db, readers);
        EXPECT_EQ(Split(split, *start), one) << readers << " readers";
    }
}

// The side reads run beside the readers, each once, on read-only connections to the same file
// other than the caller's (more reads than readers: some run on the caller's own reader, some on
// the readers done with their stretches); what one raises comes out once the readers are done,
// and the readers read again afterwards.
TEST_F(DjkSplitReadTest, SideReadsRunBesideTheReaders) {
    m_db.open(Database(), false);
    const auto start = GameAfter({});
    const auto [keyh, keyl] = KeyHalves(*start);
    DjkSplitRead split(m_db, 3);
    constexpr size_t kReads = 9;
    std::vector<int> runs(kReads, 0);
    std::vector<std::string> games(kReads);
    std::vector<DjkSideRead> sideReads;
    for (size_t i = 0; i < kReads; ++i)
        sideReads.push_back([&, i](SqliteDb& reader) {
            ++runs[i];
            EXPECT_NE(&reader, &m_db);
            EXPECT_THROW(reader.exec("delete from djkii;"), SqliteError);
            games[i] = std::to_string(reader.execScalar("select count(*) from djkii;"));
        });
    const std::optional<std::vector<DjkPositionRow>> rows = split.Rows(m_db, keyh, keyl, kNoStop, sideReads);
    ASSERT_TRUE(rows);
    EXPECT_EQ(Text(*rows), OneReader(*start));
    EXPECT_EQ(runs, std::vector<int>(kReads, 1));
    EXPECT_EQ(games, std::vector<std::string>(kReads, std::to_string(m_db.execScalar("select count(*) from djkii;"))));

    int after = 0;
    EXPECT_THROW(
        split.Rows(m_db, keyh, keyl, kNoStop,
                   {[](SqliteDb&) { throw SqliteError(1, "the games cannot be read"); }, [&](SqliteDb&) { ++after; }}),
        SqliteError);
    EXPECT_EQ(after, 1) << "the other side reads still run";
    EXPECT_EQ(Split(split, *start), OneReader(*start));
}

// Side reads alone run each once, on the readers and the caller's own, and count only for the
// tables as the caller sees them: not when another connection committed while they ran, nor inside
// the caller's transaction (whose changes no reader sees).
TEST_F(DjkSplitReadTest, SideReadsAloneCountOnlyForTheStateTheCallerSees) {
    m_db.open(Database(), false);
    DjkSplitRead split(m_db, 3);
    ASSERT_EQ(split.Readers(), 3);
    constexpr size_t kReads = 8;
    std::vector<int> runs(kReads, 0);
    std::vector<DjkSideRead> reads;
    for (size_t i = 0; i < kReads; ++i)
        reads.push_back([&, i](SqliteDb& reader) {
            ++runs[i];
            EXPECT_NE(&reader, &m_db);
            EXPECT_GT(reader.execScalar("select count(*) from djkii;"), 1000);
        });
    EXPECT_TRUE(split.SideReads(m_db, reads));
    EXPECT_EQ(runs, std::vector<int>(kReads, 1));

    SqliteDb other;
    other.open(Database(), false);
    other.setBusyTimeout(10'000);
    EXPECT_FALSE(split.SideReads(m_db, {[&](SqliteDb&) { other.exec("update djkii set vresult=3 where vno=5;"); }}));
    EXPECT_TRUE(split.SideReads(m_db, reads)) << "nothing committed since";

    m_db.exec("begin; update djkii set vresult=1 where vno=6;");
    EXPECT_FALSE(split.SideReads(m_db, reads));
    m_db.exec("rollback;");
    EXPECT_THROW(split.SideReads(m_db, {[](SqliteDb&) { throw SqliteError(1, "the games cannot be read"); }}),
                 SqliteError);
}

// The games read in stretches by several connections are the games one read gives, in its order,
// with a name or without: numbers stored out of order and twice (kept in the table's order),
// NULL numbers and results, deleted games (all read from the table's pages where no name is
// asked for), then numbers and results that are no integers (read by SQLite). A stretch not read
// gives nothing.
TEST_F(DjkSplitReadTest, GamesReadInStretchesAreTheGamesOfOneRead) {
    const std::string name =
        Sql("select cast(vred as text) from djkii group by cast(vred as text) order by count(*) desc limit 1;");
    const std::string pattern = "%" + name.substr(0, name.find('\n')) + "%";
    const std::atomic<bool> noStop{false};
    for (const std::string change :
         {"update djkii set vno = 5000 - vno where rowid % 4 = 0; update djkii set vno = 17 where rowid % 97 = 0; "
          "update djkii set vresult = null where rowid % 13 = 0; update djkii set vno = null where rowid % 41 = 0; "
          "update djkii set vdelete = 1 where rowid % 11 = 0; update djkii set vdelete = null where rowid % 43 = 0;",
          "update djkii set vno = 'x' || vno where rowid % 31 = 0; update djkii set vresult = 2.5 where rowid % 37 = "
          "0; "
          "update djkii set vdelete = 0.0 where rowid % 47 = 0;"}) {
        m_db.close();
        Sql(change);
        // The pages are read only for a file that has not changed in the last seconds.
        LeaveTheFileSettled();
        m_db.open(Database(), false);
        for (const std::string& namePattern : {std::string(), pattern}) {
            const std::optional<std::vector<DjkGameResult>> one = ReadDjkGames(m_db, namePattern, noStop);
            ASSERT_TRUE(one);
            ASSERT_GT(one->size(), namePattern.empty() ? 900u : 1u);
            std::string expected;
            for (const DjkGameResult& game : *one) expected += Join({game.vno, game.vresult});
            for (const size_t count : {1, 3, 8}) {
                SCOPED_TRACE("pattern '" + namePattern + "', " + std::to_string(count) + " stretches, " + change);
                SqliteDb other;
                other.openReadOnlyBeside(m_db);
                DjkGameStretches stretches(m_db, namePattern, count);
                std::vector<DjkSideRead> reads = stretches.Reads();
                ASSERT_EQ(reads.size(), count);
                for (size_t i = 0; i < reads.size(); ++i) {
                    if (i + 1 == reads.size()) {
                        EXPECT_FALSE(stretches.Games()) << "a stretch is not read yet";
                    }
                    reads[i](i % 2 ? other : m_db);
                }
                const std::optional<std::vector<DjkGameResult>> games = stretches.Games();
                ASSERT_TRUE(games);
                std::string text;
                for (const DjkGameResult& game : *games) text += Join({game.vno, game.vresult});
                EXPECT_EQ(text, expected);
            }
        }
    }
}

// Each run of the position's rows is sought in the key half's index and the table walked from
// there: over any stretch, the rows of one connection's read, with the runs cut by the stretch's
// ends, a gap in the rowids and rows of other positions among them. Rows a game apart (as older
// builders wrote them), or a table without the index, are left to the other reads.
TEST_F(DjkSplitReadTest, RunsAreReadAsTheTableHoldsThem) {
    const auto start = GameAfter({});
    const auto [keyh, keyl] = KeyHalves(*start);
    const std::string key = "vkeyh=" + std::to_string(keyh) + " and vkeyl=" + std::to_string(keyl);
    // A run with a hole, and rows of the same low key half but another high one, in the middle.
    Sql("delete from djkbk where rowid = (select rowid from djkbk where " + key + " limit 1 offset 300);" +
        "update djkbk set vkeyh = vkeyh + 1 where rowid in (select rowid from djkbk where " + key +
        " limit 3 offset 500);");
    m_db.open(Database(), false);
    // A row the reads find in `rows` already: they add theirs after it, or leave it alone.
    const std::vector<DjkPositionRow> kMarker = {{-1, -1}};
    constexpr std::int64_t kFirst = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
    const std::int64_t first = m_db.execScalar("select min(rowid) from djkbk where " + key + ";");
    const std::int64_t last = m_db.execScalar("select max(rowid) from djkbk where " + key + ";");
    const std::vector<std::pair<std::int64_t, std::int64_t>> stretches = {
        {kFirst, kLast}, {kFirst, first + 250}, {first + 251, first + 301}, {first + 302, kLast},
        {first, first},  {last, last},          {last + 1, kLast}};
    const auto positions = Positions();
    for (const auto& position : positions) {
        const auto [h, l] = KeyHalves(*position);
        for (const auto& [from, to] : stretches) {
            SCOPED_TRACE("key " + std::to_string(h) + " rowids " + std::to_string(from) + ".." + std::to_string(to));
            std::vector<DjkPositionRow> rows = kMarker;
            ASSERT_EQ(ReadDjkPositionRunsBetween(m_db, h, l, from, to, kNoStop, rows), DjkRunRead::Read);
            const std::optional<std::vector<DjkPositionRow>> between =
                ReadDjkPositionRowsBetween(m_db, h, l, from, to, kNoStop);
            ASSERT_TRUE(between);
            std::vector<DjkPositionRow> expected = kMarker;
            expected.insert(expected.end(), between->begin(), between->end());
            EXPECT_EQ(Text(rows), Text(expected));
        }
    }
    m_db.close();

    Sql("create table written as select * from djkbk order by vno, vstep; delete from djkbk; "
        "insert into djkbk select * from written; drop table written;");
    m_db.open(Database(), false);
    std::vector<DjkPositionRow> rows = kMarker;
    EXPECT_EQ(ReadDjkPositionRunsBetween(m_db, keyh, keyl, kFirst, kLast, kNoStop, rows), DjkRunRead::Apart);
    EXPECT_EQ(Text(rows), Text(kMarker));
    m_db.close();

    Sql("drop index idxbk2;");
    m_db.open(Database(), false);
    EXPECT_EQ(ReadDjkPositionRunsBetween(m_db, keyh, keyl, kFirst, kLast, kNoStop, rows), DjkRunRead::Apart);
    EXPECT_EQ(Text(rows), Text(kMarker));
}

// Where the readers could see another state than the caller's connection, nothing is given and the
// caller reads alone: one reader only, inside the caller's transaction (its own changes), a
// file written moments ago (a commit then may leave its stamp as it was), a commit waiting in the
// -wal file. Read, the rows are those of one connection.
TEST_F(DjkSplitReadTest, NothingWhereTheReadersMaySeeAnotherState) {
    Sql("pragma journal_mode=delete;");
    LeaveTheFileSettled();
    m_db.open(Database(), false);
    const auto start = GameAfter({});
    const auto [keyh, keyl] = KeyHalves(*start);

    DjkSplitRead one(m_db, 1);
    EXPECT_FALSE(Split(one, *start));
    DjkSplitRead split(m_db, 3);
    ASSERT_TRUE(Split(split, *start));

    const size_t games = split.Read(m_db, keyh, keyl, kNoStop).value().size();
    m_db.exec("begin; delete from djkbk where vno=5;");
    EXPECT_FALSE(Split(split, *start));
    EXPECT_EQ(split.Read(m_db, keyh, keyl, kNoStop).value().size(), games - 1);
    m_db.exec("rollback;");

    m_db.exec("delete from djkbk where vno=5;");
    EXPECT_FALSE(Split(split, *start));
    LeaveTheFileSettled();
    EXPECT_EQ(Split(split, *start), OneReader(*start));

    m_db.exec("pragma journal_mode=wal; delete from djkbk where vno=6;");
    LeaveTheFileSettled();
    EXPECT_FALSE(Split(split, *start));
    EXPECT_EQ(Text(split.Read(m_db, keyh, keyl, kNoStop).value()), OneReader(*start));
}

// Another program commits again and again while the readers read, changing two rows of the
// start position far apart (in the first and the last reader's stretch) to one new value in
// each commit, and putting the file's time back as if it had not been written. Whatever the
// readers give holds both rows at the same value: rows from two states never mix.
TEST_F(DjkSplitReadTest, ACommitBetweenTheReadersIsNeverMixedIn) {
    Sql("pragma journal_mode=delete;");
    const auto start = GameAfter({});
    const auto [keyh, keyl] = KeyHalves(*start);
    const std::string where = " from djkbk where vkeyh=" + std::to_string(keyh) + " and vkeyl=" + std::to_string(keyl);
    const std::string first = Sql("select min(rowid)" + where + ";"), last = Sql("select max(rowid)" + where + ";");
    const std::string theTwo =
        " where rowid in (" + first.substr(0, first.find('\n')) + "," + last.substr(0, last.find('\n')) + ");";
    const std::string update = "update djkbk set vnextmove=?" + theTwo;
    // The two rows start alike too: a read before the writer's first commit holds both as they were.
    Sql("update djkbk set vnextmove=0" + theTwo);
    LeaveTheFileSettled();
    m_db.open(Database(), false);

    // Stopped and joined however the test ends: a failed assertion returns early.
    const std::jthread writer([&](const std::stop_token& stopped) {
        SqliteDb db;
        db.open(Database(), false);
        db.setBusyTimeout(5000);
        db.exec("pragma synchronous=off;");
        const fs::file_time_type settled = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (int value = 1; !stopped.stop_requested(); ++value) {
            try {
                SqliteStatement& set = db.cachedStatement(update);
                set.bind(1, std::int64_t{value});
                set.execDML();
                fs::last_write_time(Database(), settled);
            } catch (const SqliteError&) {
            }
            // Room for some reads to fall between two commits.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    DjkSplitRead split(m_db, 4);
    int read = 0;
    for (int round = 0; round < 200; ++round) {
        const std::optional<std::vector<DjkPositionRow>> rows = split.Rows(m_db, keyh, keyl, kNoStop);
        if (!rows) continue;
        ++read;
        ASSERT_GE(rows->size(), 2u);
        ASSERT_EQ(rows->front().vnextmove, rows->back().vnextmove)
            << "round " << round << ", " << rows->size() << " rows";
    }
    RecordProperty("read", read);
}

}  // namespace djk_split_read_cases
}  // namespace
