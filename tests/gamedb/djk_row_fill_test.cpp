// Reading ahead on the handle's own reader thread: what it gives every query equals what the plain SQL
// join says, it is never used once the file changed, and it stops when the handle closes or is
// about to write while it still reads.
#include <filesystem>

#include "common/temp_folder.h"
#include "djk_fixture.h"
#include "djk_plain_sql.h"
#include "gamedb/djk_database.h"
#include "gamedb/djk_delete.h"
#include "gamedb/djk_split_read.h"
#include "gamedb/djk_stored_game.h"

namespace {

std::pair<std::int32_t, std::int32_t> KeyHalves(const CChessGame& game) {
    return {static_cast<std::int32_t>(game.m_key >> 32), static_cast<std::int32_t>(game.m_key & 0xFFFFFFFF)};
}

}  // namespace

class DjkRowFillTest : public DjkTest {
protected:
    static void TearDownTestSuite() {
        delete m_enlarged;
        m_enlarged = nullptr;
        DjkTest::TearDownTestSuite();
    }

    // Seven more copies of every game under new numbers: a collection eight times as large, in
    // which the positions after the most played first moves are read ahead too. Made once.
    void Enlarge() {
        if (m_enlarged) {
            std::filesystem::copy_file(*m_enlarged / "djk8.db3", Database(),
                                       std::filesystem::copy_options::overwrite_existing);
            return;
        }
        std::string sql = "pragma synchronous=off; begin;";
        for (int copy = 1; copy < 8; ++copy) {
            const std::string offset = std::to_string(copy * 2000);
            sql += "insert into djkii select vno+" + offset +
                   ",vred,vblack,vecco,vdate,vdelete,vresult,vver,vsize,vunknown from djkii where vno<2000;"
                   "insert into djkis select vno+" +
                   offset +
                   ",vfen,vstep from djkis where vno<2000;"
                   "insert into djkbk select vkeyh,vkeyl,vno+" +
                   offset + ",vstep,vnextmove from djkbk where vno<2000;";
        }
        Sql(sql + "commit;");
        m_enlarged = new TempFolder;
        std::filesystem::copy_file(Database(), *m_enlarged / "djk8.db3");
    }

    // The start and the first plies of a few stored games.
    std::vector<std::unique_ptr<CChessGame>> Positions() {
        std::vector<std::unique_ptr<CChessGame>> positions;
        for (const int vno : {1, 800}) {
            const std::optional<DjkStoredGame> stored = ReadStoredGame(m_djk.Db(), vno);
            if (!stored) {
                ADD_FAILURE() << "no stored game " << vno;
                return positions;
            }
            auto game = GameAfter({});
            for (int ply = 0; ply <= 3 && ply <= static_cast<int>(stored->moves.size()); ++ply) {
                if (ply > 0) game->MakeMove(stored->moves[ply - 1]);
                positions.push_back(std::make_unique<CChessGame>(*game));
            }
        }
        return positions;
    }

    void ExpectSameAsPlainSql(const std::vector<std::unique_ptr<CChessGame>>& positions) {
        PlainSql plain(Database());
        for (size_t p = 0; p < positions.size(); ++p)
            for (const int filter : {0, 3}) {
                SCOPED_TRACE("position " + std::to_string(p) + " filter " + std::to_string(filter));
                ASSERT_EQ(QueryFigures(m_query, m_djk.Db(), *positions[p], filter, "", &m_djk.Fill()),
                          plain.Of(*positions[p], filter, ""));
            }
    }

    CDjkDatabase m_djk;
    CDjkPositionQuery m_query;

private:
    static TempFolder* m_enlarged;
};

TempFolder* DjkRowFillTest::m_enlarged = nullptr;

// The reader's rows and games are those of the tables, and every query of the handle gets them,
// not only the first; the queries that take them give the plain join's figures.
TEST_F(DjkRowFillTest, WhatIsReadAheadIsWhatTheTablesHold) {
    Enlarge();
    ASSERT_EQ(m_djk.Open(Database()), 1);
    ASSERT_TRUE(ReaderEnds(m_djk.Fill()));
    // The start position and at least the one after the most played first move.
    EXPECT_GE(m_djk.Fill().PositionsRead(), 2);

    const auto [keyh, keyl] = KeyHalves(*GameAfter({}));
    const DjkTableStamp stamp = DjkTableStamp::Of(m_djk.Db());
    const std::string tableRows = Sql("select vno, vnextmove from djkbk where vkeyh=" + std::to_string(keyh) +
                                      " and vkeyl=" + std::to_string(keyl) + " order by rowid;");
    const std::string liveGames = Sql("select count(*) from djkii where vdelete=0;");
    for (int query = 0; query < 2; ++query) {
        const DjkSharedRows rows = m_djk.Fill().Rows(stamp, keyh, keyl);
        ASSERT_TRUE(rows) << query;
        std::string read;
        for (const DjkPositionRow& row : *rows) read += Join({row.vno, row.vnextmove});
        EXPECT_GT(rows->size(), 8 * 1000u);
        EXPECT_EQ(read, tableRows) << query;
        const DjkSharedGames games = m_djk.Fill().Games(stamp);
        ASSERT_TRUE(games) << query;
        EXPECT_EQ(static_cast<int>(games->size()), std::stoi(liveGames)) << query;
    }
    // Nothing is given for the file as another connection saw it.
    EXPECT_FALSE(m_djk.Fill().Rows(DjkTableStamp{}, keyh, keyl));
    EXPECT_FALSE(m_djk.Fill().Games(DjkTableStamp{}));

    ASSERT_EQ(m_djk.Open(Database()), 1);
    ASSERT_TRUE(ReaderEnds(m_djk.Fill()));
    ExpectSameAsPlainSql(Positions());
    // A second query object of the handle lists the same games from the same rows.
    m_query = CDjkPositionQuery();
    ExpectSameAsPlainSql(Positions());
}

// Rows read before another program changed the file are not used: the deleted game's row, the
// changed results and the game marked deleted show as the plain join says.
TEST_F(DjkRowFillTest, AChangeByAnotherConnectionAfterTheReadingIsSeen) {
    ASSERT_EQ(m_djk.Open(Database()), 1);
    ASSERT_TRUE(ReaderEnds(m_djk.Fill()));
    Sql("delete from djkbk where vno=20; update djkii set vresult=2 where vno in (10, 11); "
        "update djkii set vdelete=1 where vno=30;");
    ExpectSameAsPlainSql(Positions());
}

// Closing the handle while the reader reads stops it; the handle opens and reads ahead again.
TEST_F(DjkRowFillTest, ClosingWhileReadingAheadStopsTheReader) {
    Enlarge();
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(m_djk.Open(Database()), 1);
        EXPECT_TRUE(m_djk.Fill().Running());
        m_djk.Close();
        EXPECT_FALSE(m_djk.Fill().Running());
        EXPECT_FALSE(m_djk.IsOpen());
    }
    ASSERT_EQ(m_djk.Open(Database()), 1);
    ExpectSameAsPlainSql(Positions());
    EXPECT_TRUE(ReaderEnds(m_djk.Fill()));
}

// A write through the handle while the reader reads stops it first (its read lock would hold the
// write back), and the queries after it count the imported and the deleted games.
TEST_F(DjkRowFillTest, AWriteWhileReadingAheadStopsTheReaderAndIsCounted) {
    Enlarge();
    ASSERT_EQ(m_djk.Open(Database()), 1);
    EXPECT_TRUE(m_djk.Fill().Running());
    ImportTwoGames(m_djk.DbToWrite());
    EXPECT_FALSE(m_djk.Fill().Running());
    const auto positions = Positions();
    ExpectSameAsPlainSql(positions);

    ASSERT_EQ(m_djk.Open(Database()), 1);
    EXPECT_TRUE(m_djk.Fill().Running());
    ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *positions.front(), 0, "", &m_djk.Fill()));
    ASSERT_EQ(DeleteListedGames(m_djk.DbToWrite(), m_query, {0, 7, 3000}), 3);
    EXPECT_FALSE(m_djk.Fill().Running());
    ExpectSameAsPlainSql(positions);
}

// The readers of much-played positions stay open with the handle's query: a second such position
// is read by the readers the first one opened (each query opened four before), and both count
// as the plain join says.
TEST_F(DjkRowFillTest, MuchPlayedPositionsAreReadByTheReadersOpenedOnce) {
    Enlarge();
    std::filesystem::last_write_time(Database(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_EQ(m_djk.Open(Database()), 1);
    m_djk.Fill().Stop();
    std::vector<std::unique_ptr<CChessGame>> positions;
    positions.push_back(GameAfter({}));
    positions.push_back(GameAfter({"h2e2"}));
    for (const auto& position : positions)
        ASSERT_TRUE(DjkSplitRead::WorthSplitting(m_djk.Db(), KeyHalves(*position).second));
    // Every connection of the process takes the next serial as it opens.
    const auto lastOpened = [&] {
        SqliteDb probe;
        probe.open(Database(), false);
        return probe.serial();
    };
    const std::uint64_t before = lastOpened();
    ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *positions[0], 0, ""));
    const std::uint64_t afterFirst = lastOpened();
    ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *positions[1], 0, ""));
    const std::uint64_t afterSecond = lastOpened();
    EXPECT_GE(afterFirst - before, 1u + static_cast<std::uint64_t>(DjkSplitRead::ReaderCount()));
    EXPECT_EQ(afterSecond - afterFirst, 1u);  // the probe alone
    ExpectSameAsPlainSql(positions);
}

// With the reading ahead stopped, a query reads a much-played position with several readers at
// once (the file unchanged for a while), and counts as the plain join says.
TEST_F(DjkRowFillTest, AQueryReadingWithSeveralReadersCountsAsTheJoin) {
    Enlarge();
    std::filesystem::last_write_time(Database(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_EQ(m_djk.Open(Database()), 1);
    m_djk.Fill().Stop();
    const auto positions = Positions();
    const auto [keyh, keyl] = KeyHalves(*positions.front());
    const std::atomic<bool> noStop{false};
    ASSERT_TRUE(DjkSplitRead::WorthSplitting(m_djk.Db(), keyl));
    ASSERT_TRUE(DjkSplitRead(m_djk.Db(), 2).Rows(m_djk.Db(), keyh, keyl, noStop));
    ExpectSameAsPlainSql(positions);

    // A player's name, whose games are read beside the rows: as one connection reads them alone
    // (inside a transaction, where no other reader may stand in for it).
    const std::string someName = Gbk(Sql("select cast(vred as text) from djkii where vno=10;").substr(0, 3));
    CDjkPositionQuery split, alone;
    const Figures splitFigures = QueryFigures(split, m_djk.Db(), *positions.front(), 1, someName);
    m_djk.Db().exec("begin;");
    const Figures aloneFigures = QueryFigures(alone, m_djk.Db(), *positions.front(), 1, someName);
    m_djk.Db().exec("commit;");
    EXPECT_EQ(splitFigures, aloneFigures);
    EXPECT_NE(splitFigures.listing, "");
}
