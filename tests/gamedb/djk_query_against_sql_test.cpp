// The position query joins, filters, orders and counts in memory and keeps the rows of
// much-played positions between queries. Here every figure it gives is checked against the
// plain SQL join over the tables, on the database built from the real games, also after the
// tables changed through the query's own connection, through another one, and after the
// handle was opened on another file.
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "common/test_folder.h"
#include "djk_fixture.h"
#include "djk_plain_sql.h"
#include "gamedb/djk_database.h"
#include "gamedb/djk_delete.h"
#include "gamedb/djk_position_query.h"
#include "gamedb/djk_stored_game.h"
#include "platform/sqlite_db.h"

class DjkQueryAgainstSqlTest : public DjkTest {
protected:
    void SetUp() override { ASSERT_EQ(m_djk.Open(Database()), 1); }

    Figures Fast(const CChessGame& game, int filter, const std::string& gbkName) {
        return QueryFigures(m_query, m_djk.Db(), game, filter, gbkName);
    }

    // Every position of the first plies of a few stored games, the start among them.
    std::vector<std::unique_ptr<CChessGame>> Positions(int games, int plies) {
        std::vector<std::unique_ptr<CChessGame>> positions;
        for (int i = 0; i < games; ++i) {
            const std::optional<DjkStoredGame> stored = ReadStoredGame(m_djk.Db(), 1 + i * 1120 / games);
            if (!stored) {
                ADD_FAILURE() << "no stored game";
                return positions;
            }
            auto game = GameAfter({});
            for (int ply = 0; ply <= plies && ply <= static_cast<int>(stored->moves.size()); ++ply) {
                if (ply > 0) game->MakeMove(stored->moves[ply - 1]);
                positions.push_back(std::make_unique<CChessGame>(*game));
            }
        }
        return positions;
    }

    void ExpectSameAsPlainSql(const std::string& path, const std::vector<std::unique_ptr<CChessGame>>& positions,
                              const std::vector<std::pair<int, std::string>>& variants) {
        PlainSql plain(path);
        for (size_t p = 0; p < positions.size(); ++p)
            for (const auto& [filter, name] : variants) {
                SCOPED_TRACE("position " + std::to_string(p) + " filter " + std::to_string(filter) + " name " +
                             Utf8(name));
                ASSERT_EQ(Fast(*positions[p], filter, name), plain.Of(*positions[p], filter, name));
            }
    }

    CDjkDatabase m_djk;
    CDjkPositionQuery m_query;
};

TEST_F(DjkQueryAgainstSqlTest, EveryPositionFilterAndNameOfRealGames) {
    const std::string someName = Gbk(Sql("select cast(vred as text) from djkii where vno=10;").substr(0, 3));
    std::vector<std::pair<int, std::string>> variants;
    for (int filter = 0; filter < kDjkFilterCount; ++filter) variants.push_back({filter, ""});
    variants.push_back({0, someName});
    variants.push_back({3, someName});
    const auto positions = Positions(6, 16);
    ASSERT_GT(positions.size(), 90u);
    ExpectSameAsPlainSql(Database(), positions, variants);
    // The start position is read again from what the first pass kept.
    ExpectSameAsPlainSql(Database(), Positions(1, 0), variants);
}

// What the query keeps never outlives a change: games deleted through its connection, results,
// numbers and rows changed by another program, games imported.
TEST_F(DjkQueryAgainstSqlTest, KeptRowsFollowEveryChange) {
    const auto positions = Positions(2, 3);
    const std::vector<std::pair<int, std::string>> variants = {{0, ""}, {1, ""}, {4, ""}};
    ExpectSameAsPlainSql(Database(), positions, variants);

    auto start = GameAfter({});
    ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *start, 0, ""));
    ASSERT_EQ(DeleteListedGames(m_djk.Db(), m_query, {0, 5, 1000}), 3);
    ExpectSameAsPlainSql(Database(), positions, variants);

    const std::string startKey = std::to_string(static_cast<std::int32_t>(start->m_key >> 32)) + "," +
                                 std::to_string(static_cast<std::int32_t>(start->m_key & 0xFFFFFFFF));
    // A game listed twice under one number, a row without a game number, a result changed, a
    // game's rows gone and a game deleted by hand.
    Sql("insert into djkii select * from djkii where vno=40; insert into djkbk values(" + startKey +
        ", NULL, 0, 4660); update djkii set vresult=2 where vno in (10, 11); delete from djkbk where vno=20; "
        "update djkii set vdelete=1 where vno=30;");
    ExpectSameAsPlainSql(Database(), positions, variants);

    ImportTwoGames(m_djk.Db());
    ExpectSameAsPlainSql(Database(), positions, variants);
}

// Writes through the query's own connection that only add games (an import, games added by hand
// with numbers below and equal to others) keep what was read and add the new games; any other
// write among them (a result changed in the same write, a trigger of the file changing another
// game) has the games read again. Every listing, with a name or without, is the plain join's.
TEST_F(DjkQueryAgainstSqlTest, GamesAddedThroughTheConnectionJoinTheKeptOnes) {
    const std::string someName = Gbk(Sql("select cast(vred as text) from djkii where vno=10;").substr(0, 3));
    const std::vector<std::pair<int, std::string>> variants = {{0, ""}, {2, ""}, {0, someName}};
    const auto positions = Positions(2, 2);
    ExpectSameAsPlainSql(Database(), positions, variants);
    SqliteDb& db = m_djk.Db();
    const auto copyGames = [&](const std::string& numbers, const std::string& newNumber) {
        db.exec("insert into djkii select " + newNumber +
                ", vred, vblack, vecco, vdate, vdelete, vresult, vver, vsize, vunknown from djkii where vno in (" +
                numbers + ") order by vno; insert into djkbk select vkeyh, vkeyl, " + newNumber +
                ", vstep, vnextmove from djkbk where vno in (" + numbers + ") order by vno, vstep;");
    };

    ImportTwoGames(db);
    ExpectSameAsPlainSql(Database(), positions, variants);
    copyGames("10", "3");  // a number listed before others, and twice
    copyGames("11, 12", "vno + 9000");
    ExpectSameAsPlainSql(Database(), positions, variants);

    db.exec("update djkii set vresult = 3 where vno = 14;");
    copyGames("13", "9500");
    ExpectSameAsPlainSql(Database(), positions, variants);

    Sql("create trigger mark after insert on djkii begin update djkii set vresult = 1 where vno = 15; end;");
    copyGames("16", "9600");
    ExpectSameAsPlainSql(Database(), positions, variants);
}

// The rows of a position mostly come in rising game numbers, and the query relies on it for
// speed, not for the order it lists: games renumbered above all others and games whose rows were
// written again at the table's end are listed and counted as the plain join orders them.
TEST_F(DjkQueryAgainstSqlTest, RowsOutOfNumberOrderAreListedInOrder) {
    Sql("update djkii set vno=vno+5000 where vno in (3, 7, 8); update djkbk set vno=vno+5000 where vno in (3, 7, 8);"
        "create temp table moved as select * from djkbk where vno in (9, 400, 401);"
        "delete from djkbk where vno in (9, 400, 401); insert into djkbk select * from moved;");
    const std::vector<std::pair<int, std::string>> variants = {{0, ""}, {2, ""}, {5, ""}};
    ExpectSameAsPlainSql(Database(), Positions(3, 4), variants);
}

// Results of any integer value (damaged rows, another program's), and far more (result, next move)
// pairs than a position of real games has, are listed and counted as the plain join orders and
// counts them.
TEST_F(DjkQueryAgainstSqlTest, OddResultsAndMovesAreListedInOrder) {
    Sql("update djkii set vresult = (vno % 7) - 2 where vno % 3 = 0;"
        "update djkbk set vnextmove = (vnextmove * (vno % 5 + 2) + vno) % 65536 where vno % 2 = 0;");
    auto start = GameAfter({});
    const std::string startKey = "vkeyh=" + std::to_string(static_cast<std::int32_t>(start->m_key >> 32)) +
                                 " and vkeyl=" + std::to_string(static_cast<std::int32_t>(start->m_key & 0xFFFFFFFF));
    ASSERT_GT(std::stoi(Sql("select count(distinct vnextmove) from djkbk where " + startKey + ";")), 200);
    const std::vector<std::pair<int, std::string>> variants = {{0, ""}, {4, ""}, {6, ""}};
    ExpectSameAsPlainSql(Database(), Positions(3, 3), variants);
}

// In a file of many games, the games a query reads for itself are read by several readers at
// once: at the first query of a position with few rows, again after a write through the query's
// connection (which keeps the rows), after another connection's write, and with a name. Every
// listing is the plain join's.
TEST_F(DjkQueryAgainstSqlTest, ManyGamesReadByTheReadersAreListedAlike) {
    m_djk.Close();
    auto start = GameAfter({});
    const std::string startKey = "vkeyh=" + std::to_string(static_cast<std::int32_t>(start->m_key >> 32)) +
                                 " and vkeyl=" + std::to_string(static_cast<std::int32_t>(start->m_key & 0xFFFFFFFF));
    // Ten more copies of every game, each at the start position, some of them deleted.
    Sql("with recursive copies(n) as (select 1 union all select n + 1 from copies where n < 10) "
        "insert into djkii select vno + 2000 * n, vred, vblack, vecco, vdate, n % 4 = 0, (vresult + n) % 4, vver, "
        "vsize, vunknown from djkii, copies order by n, djkii.rowid;"
        "with recursive copies(n) as (select 1 union all select n + 1 from copies where n < 10) "
        "insert into djkbk select vkeyh, vkeyl, vno + 2000 * n, vstep, vnextmove from djkbk, copies where " +
        startKey + " order by n, djkbk.rowid;");
    ASSERT_GT(std::stoi(Sql("select max(rowid) from djkii;")), 12'000);
    const std::string someName = Gbk(Sql("select cast(vred as text) from djkii where vno=10;").substr(0, 3));
    const std::vector<std::pair<int, std::string>> variants = {{0, ""}, {3, ""}, {0, someName}};
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "file settled" : "file just written");
        if (settled)
            std::filesystem::last_write_time(Database(),
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        ASSERT_EQ(m_djk.Open(Database()), 1);
        m_djk.Fill().Stop();
        std::vector<std::unique_ptr<CChessGame>> positions = Positions(1, 3);
        std::reverse(positions.begin(), positions.end());  // the rarest position first
        ExpectSameAsPlainSql(Database(), positions, variants);
        ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *start, 0, ""));
        ASSERT_EQ(DeleteListedGames(m_djk.Db(), m_query, {0, 5, 7000}), 3);
        ExpectSameAsPlainSql(Database(), positions, variants);
        Sql("update djkii set vresult = 2 where vno % 9 = 0;");
        ExpectSameAsPlainSql(Database(), positions, variants);
        m_djk.Close();
    }
}

// The builder writes a position's rows together; older builders, and the import still, wrote a
// game's rows together, game after game. Such a file is answered the same.
TEST_F(DjkQueryAgainstSqlTest, AFileWithItsRowsInGameOrderIsAnsweredAlike) {
    m_djk.Close();
    Sql("create table written as select * from djkbk order by vno, vstep; delete from djkbk; "
        "insert into djkbk select * from written; drop table written;");
    auto start = GameAfter({});
    const std::string startKey = "vkeyh=" + std::to_string(static_cast<std::int32_t>(start->m_key >> 32)) +
                                 " and vkeyl=" + std::to_string(static_cast<std::int32_t>(start->m_key & 0xFFFFFFFF));
    // The start position's rows now lie a game's rows apart.
    ASSERT_GT(std::stoi(Sql("select max(rowid) - min(rowid) from djkbk where " + startKey + ";")), 10'000);
    ASSERT_EQ(m_djk.Open(Database()), 1);
    const std::vector<std::pair<int, std::string>> variants = {{0, ""}, {1, ""}, {5, ""}};
    ExpectSameAsPlainSql(Database(), Positions(6, 8), variants);
}

TEST_F(DjkQueryAgainstSqlTest, AnotherFileOnTheHandleIsReadAfresh) {
    const std::string other = (m_folder / "other.db3").string();
    std::filesystem::copy_file(Database(), other);
    Sqlite3(other, "delete from djkbk where vno <= 500; update djkii set vresult=3 where vno > 1000;");
    const auto positions = Positions(1, 2);
    ExpectSameAsPlainSql(Database(), positions, {{0, ""}});
    ASSERT_EQ(m_djk.Open(other), 1);
    ExpectSameAsPlainSql(other, positions, {{0, ""}});
}
