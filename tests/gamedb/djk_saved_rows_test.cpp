// The rows read ahead, saved in the program folder for the next opening: taken only for the
// database file exactly as it was read, counted as the tables say with and without them, passed
// over when anyone wrote the file since, and read anew when the saved file is damaged.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "base/program_folder.h"
#include "common/gbk_text.h"
#include "djk_fixture.h"
#include "djk_plain_sql.h"
#include "gamedb/djk_database.h"
#include "gamedb/djk_delete.h"
#include "gamedb/djk_saved_rows.h"

namespace {

namespace fs = std::filesystem;

const std::atomic<bool> kNoStop{false};

DjkPositionKey KeyOf(const CChessGame& game) {
    return {static_cast<std::int32_t>(game.m_key >> 32), static_cast<std::int32_t>(game.m_key & 0xFFFFFFFF)};
}

// The saved file's name, its identity and time: a file written again is a new file.
struct FileMark {
    std::string bytes;
    fs::file_time_type time;
    bool operator==(const FileMark&) const = default;
};

}  // namespace

class DjkSavedRowsTest : public DjkTest {
protected:
    void SetUp() override {
        fs::create_directory(m_folder / "program");
        SetProgramFolder((m_folder / "program").string());
        LeaveTheFileSettled();
    }
    void TearDown() override {
        m_djk.Close();
        SetProgramFolder("");
    }

    fs::path Saved() const { return m_folder / "program" / "djkrows.dat"; }

    // The database as if last written an hour ago: rows are saved only for a file whose time
    // tells a later write from the state that was read.
    void LeaveTheFileSettled() const {
        fs::last_write_time(Database(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    void OpenAndReadAhead() {
        ASSERT_EQ(m_djk.Open(Database()), 1);
        ASSERT_TRUE(ReaderEnds(m_djk.Fill()));
    }

    FileMark MarkOfSaved() const {
        std::ifstream in(Saved(), std::ios::binary);
        return {std::string(std::istreambuf_iterator<char>(in), {}), fs::last_write_time(Saved())};
    }

    // The start and a few plies of two stored games, with and without a result filter.
    std::vector<std::unique_ptr<CChessGame>> Positions() const {
        std::vector<std::unique_ptr<CChessGame>> positions;
        positions.push_back(GameAfter({}));
        positions.push_back(GameAfter({"h2e2"}));
        positions.push_back(GameAfter({"h2e2", "h9g7"}));
        positions.push_back(GameAfter({"b2e2", "b9c7", "b0c2"}));
        return positions;
    }

    void ExpectSameAsPlainSql() {
        PlainSql plain(Database());
        CDjkPositionQuery query;
        const auto positions = Positions();
        for (size_t p = 0; p < positions.size(); ++p)
            for (const int filter : {0, 1}) {
                SCOPED_TRACE("position " + std::to_string(p) + " filter " + std::to_string(filter));
                ASSERT_EQ(QueryFigures(query, m_djk.Db(), *positions[p], filter, "", &m_djk.Fill()),
                          plain.Of(*positions[p], filter, ""));
            }
    }

    int StartTotal() {
        CDjkPositionQuery query;
        EXPECT_TRUE(query.Rebuild(m_djk.Db(), *GameAfter({}), 0, "", &m_djk.Fill()));
        return query.Counts().total;
    }

    // Saves, for the file as it is now, rows that no table holds: the start position with one
    // game. A query that counts one game there took them.
    void SaveFalseRowsForTheFileAsItIs() const {
        SqliteDb db;
        db.openReadOnly(Database());
        const std::optional<DjkFileStamp> stamp = DjkFileStamp::Read(db, Database());
        ASSERT_TRUE(stamp);
        const DjkPositionKey start = KeyOf(*GameAfter({}));
        std::optional<std::vector<DjkPositionRow>> rows = ReadDjkPositionRows(db, start.first, start.second, kNoStop);
        const std::optional<std::vector<DjkGameResult>> games = ReadDjkGames(db, "", kNoStop);
        ASSERT_TRUE(rows && games && !rows->empty());
        rows->resize(1);
        const std::map<DjkPositionKey, DjkSharedRows> positions = {
            {start, std::make_shared<const std::vector<DjkPositionRow>>(std::move(*rows))}};
        ASSERT_TRUE(SaveDjkReadAhead(Saved().string(), *stamp, *games, positions));
    }

    CDjkDatabase m_djk;
};

// The first opening reads the tables and saves their rows; the next takes them from the saved
// file (which it leaves as it was) and counts every position as the plain join does.
TEST_F(DjkSavedRowsTest, TheSavedRowsCountAsTheTablesDo) {
    OpenAndReadAhead();
    ExpectSameAsPlainSql();
    m_djk.Close();
    ASSERT_TRUE(fs::exists(Saved()));
    const FileMark saved = MarkOfSaved();

    OpenAndReadAhead();
    EXPECT_GE(m_djk.Fill().PositionsRead(), 1);
    ExpectSameAsPlainSql();
    m_djk.Close();
    EXPECT_EQ(MarkOfSaved(), saved);
}

// Rows saved for the file as it is are taken, even rows that no table holds (so the test can
// see them); after any write to the file, by another program or by this one, they are not.
TEST_F(DjkSavedRowsTest, AnyWriteToTheFileMakesTheSavedRowsBePassedOver) {
    const fs::path pristine = m_folder / "pristine.db3";
    fs::copy_file(Database(), pristine);
    struct Write {
        const char* name;
        std::function<void()> write;
    };
    const std::vector<Write> writes = {
        {"another program changes a result", [&] { Sql("update djkii set vresult=2 where vno=10;"); }},
        {"another program removes a position row", [&] { Sql("delete from djkbk where vno=20;"); }},
        {"this program imports two games",
         [&] {
             ASSERT_EQ(m_djk.Open(Database()), 1);
             ImportTwoGames(m_djk.DbToWrite());
             m_djk.Close();
         }},
        {"this program deletes a listed game",
         [&] {
             ASSERT_EQ(m_djk.Open(Database()), 1);
             CDjkPositionQuery query;
             ASSERT_TRUE(query.Rebuild(m_djk.Db(), *GameAfter({}), 0, "", &m_djk.Fill()));
             ASSERT_EQ(DeleteListedGames(m_djk.DbToWrite(), query, {0}), 1);
             m_djk.Close();
         }},
    };
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        fs::copy_file(pristine, Database(), fs::copy_options::overwrite_existing);
        LeaveTheFileSettled();
        SaveFalseRowsForTheFileAsItIs();
        OpenAndReadAhead();
        ASSERT_EQ(StartTotal(), 1);
        m_djk.Close();

        write.write();
        OpenAndReadAhead();
        EXPECT_GT(StartTotal(), 1000);
        ExpectSameAsPlainSql();
        m_djk.Close();
    }
}

// In rollback-journal mode every commit moves SQLite's change counter: a write is seen even when
// the file's time is put back to what it was.
TEST_F(DjkSavedRowsTest, ARollbackJournalFilesChangeCounterShowsAWrite) {
    Sql("pragma journal_mode=delete;");
    LeaveTheFileSettled();
    SaveFalseRowsForTheFileAsItIs();
    const fs::file_time_type time = fs::last_write_time(Database());
    Sql("update djkii set vresult=3 where vno=12;");
    fs::last_write_time(Database(), time);

    OpenAndReadAhead();
    EXPECT_GT(StartTotal(), 1000);
    ExpectSameAsPlainSql();
}

// A commit in WAL mode that still lies in the "-wal" file changes neither the main file's bytes
// nor its time: while another program holds it there, no saved rows are taken.
TEST_F(DjkSavedRowsTest, ACommitStillInTheWalFileIsSeen) {
    SaveFalseRowsForTheFileAsItIs();
    SqliteDb writer;
    writer.open(Database(), false);
    writer.exec("update djkii set vresult=1 where vno=14;");
    ASSERT_GT(fs::file_size(Database() + "-wal"), 0u);

    OpenAndReadAhead();
    EXPECT_GT(StartTotal(), 1000);
    ExpectSameAsPlainSql();
}

// A file written a moment ago may still change within the same tick of the file system's clock
// without its time moving: its rows are not saved.
TEST_F(DjkSavedRowsTest, RowsOfAFileJustWrittenAreNotSaved) {
    fs::last_write_time(Database(), fs::file_time_type::clock::now());
    OpenAndReadAhead();
    ExpectSameAsPlainSql();
    m_djk.Close();
    EXPECT_FALSE(fs::exists(Saved()));
}

// A damaged or unreadable saved file is passed over: the counts are the tables', and the saved
// file is written again as a good one would be.
TEST_F(DjkSavedRowsTest, ADamagedSavedFileIsPassedOverAndWrittenAgain) {
    OpenAndReadAhead();
    m_djk.Close();
    const std::string good = MarkOfSaved().bytes;
    ASSERT_GT(good.size(), 100u);
    struct Damage {
        const char* name;
        std::function<void()> damage;
    };
    const std::vector<Damage> damages = {
        {"empty", [&] { WriteBytes(Saved(), ""); }},
        {"cut short", [&] { WriteBytes(Saved(), good.substr(0, good.size() / 2)); }},
        {"one byte changed in the rows",
         [&] {
             std::string bytes = good;
             bytes[bytes.size() * 3 / 4] ^= 0x10;
             WriteBytes(Saved(), bytes);
         }},
        {"a byte more", [&] { WriteBytes(Saved(), good + "x"); }},
        {"another layout's name", [&] { WriteBytes(Saved(), "QVDJKRA0" + good.substr(8)); }},
        {"noise", [&] { WriteBytes(Saved(), std::string(good.size(), '\x5A')); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        damage.damage();
        OpenAndReadAhead();
        ExpectSameAsPlainSql();
        m_djk.Close();
        EXPECT_TRUE(MarkOfSaved().bytes == good);
    }
    // A folder in its place can be neither read nor replaced: the rows are read every time.
    fs::remove(Saved());
    fs::create_directory(Saved());
    OpenAndReadAhead();
    ExpectSameAsPlainSql();
}

// Game numbers and moves of any size come back as they were saved, for the same stamp only.
TEST(DjkSavedRowsFileTest, RowsComeBackAsSavedForTheirStampOnly) {
    TempFolder folder;
    const std::string path = (folder / "rows.dat").string();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::vector<DjkGameResult> games = {{kMin, 0}, {-1, 3}, {0, -7}, {5, 1}, {kMax, INT32_MAX}, {4, INT32_MIN}};
    const auto rows = [](std::vector<DjkPositionRow> list) {
        return std::make_shared<const std::vector<DjkPositionRow>>(std::move(list));
    };
    const std::map<DjkPositionKey, DjkSharedRows> positions = {
        {{-5, 7}, rows({{kMax, 0xFFFF}, {kMin, -1}, {3, 0}, {2, 0x1234}})},
        {{INT32_MIN, INT32_MAX}, rows({})},
        {{0, 0}, rows({{1, 1}})},
    };
    DjkFileStamp stamp;
    stamp.path = Gbk("/some/对局.db3");
    stamp.header = std::string(100, '\x01');
    stamp.size = 1 << 20;
    stamp.modifiedNs = 1'700'000'000'123'456'789;
    stamp.device = 7;
    stamp.inode = 99;
    ASSERT_TRUE(SaveDjkReadAhead(path, stamp, games, positions));

    const std::optional<DjkSavedRows> saved = DjkSavedRows::Load(path, stamp);
    ASSERT_TRUE(saved);
    const std::optional<std::vector<DjkGameResult>> gamesBack = saved->Games();
    ASSERT_TRUE(gamesBack);
    ASSERT_EQ(gamesBack->size(), games.size());
    for (size_t i = 0; i < games.size(); ++i) {
        EXPECT_EQ((*gamesBack)[i].vno, games[i].vno) << i;
        EXPECT_EQ((*gamesBack)[i].vresult, games[i].vresult) << i;
    }
    EXPECT_EQ(saved->PositionCount(), positions.size());
    for (const auto& [key, kept] : positions) {
        const std::optional<std::vector<DjkPositionRow>> back = saved->Rows(key);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->size(), kept->size());
        for (size_t i = 0; i < kept->size(); ++i) {
            EXPECT_EQ((*back)[i].vno, (*kept)[i].vno);
            EXPECT_EQ((*back)[i].vnextmove, (*kept)[i].vnextmove);
        }
    }
    EXPECT_FALSE(saved->Rows({0, 1}));

    const std::vector<std::function<void(DjkFileStamp&)>> otherStates = {
        [](DjkFileStamp& s) { s.path += "x"; },  [](DjkFileStamp& s) { s.header[24] = 2; },
        [](DjkFileStamp& s) { s.size += 4096; }, [](DjkFileStamp& s) { s.modifiedNs += 1; },
        [](DjkFileStamp& s) { s.device += 1; },  [](DjkFileStamp& s) { s.inode += 1; },
    };
    for (size_t i = 0; i < otherStates.size(); ++i) {
        DjkFileStamp other = stamp;
        otherStates[i](other);
        EXPECT_FALSE(DjkSavedRows::Load(path, other)) << i;
    }
}
