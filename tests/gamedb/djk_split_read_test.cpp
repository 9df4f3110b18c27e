// A position's rows read by several connections at once, each over its own stretch of the table:
// the same rows in the same order as one connection reads, none when a commit may have fallen
// between the readers, and the position query over such rows counts as the plain SQL join.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "djk_fixture.h"
#include "djk_plain_sql.h"
#include "gamedb/djk_database.h"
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

// The caller's own work runs on its thread while the readers read, once, on a reader of its own
// that reads the same file; what it raises comes out once they are done, and the readers read
// again afterwards.
TEST_F(DjkSplitReadTest, TheCallersWorkRunsBesideTheReaders) {
    m_db.open(Database(), false);
    const auto start = GameAfter({});
    const auto [keyh, keyl] = KeyHalves(*start);
    DjkSplitRead split(m_db, 3);
    int runs = 0;
    std::thread::id ranOn;
    std::string games;
    const std::optional<std::vector<DjkPositionRow>> rows =
        split.Rows(m_db, keyh, keyl, kNoStop, [&](SqliteDb& reader) {
            ++runs;
            ranOn = std::this_thread::get_id();
            EXPECT_NE(&reader, &m_db);
            EXPECT_THROW(reader.exec("delete from djkii;"), SqliteError);
            games = std::to_string(reader.execScalar("select count(*) from djkii;"));
        });
    ASSERT_TRUE(rows);
    EXPECT_EQ(Text(*rows), OneReader(*start));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(games, std::to_string(m_db.execScalar("select count(*) from djkii;")));

    EXPECT_THROW(
        split.Rows(m_db, keyh, keyl, kNoStop, [](SqliteDb&) { throw SqliteError(1, "the games cannot be read"); }),
        SqliteError);
    EXPECT_EQ(Split(split, *start), OneReader(*start));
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
