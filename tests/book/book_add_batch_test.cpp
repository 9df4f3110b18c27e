// Adding games to a book in batches: the rows are those of adding each game on its own, a game
// whose write fails leaves no row while the others keep theirs, and what is added reaches the
// file at every few thousand games and at the end.
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book/book_add_batch.h"
#include "book/book_file.h"
#include "book_fixture.h"
#include "common/test_paths.h"
#include "recorded_line.h"

namespace {

const std::vector<RecordedLine>& BatchRealGames() {
    static const std::vector<RecordedLine> lines = ReadRecordedLines(DataFolder() + "/pgn/iccs-1125-games.pgn");
    return lines;
}

// Every column of every row, in the order they were written.
std::string BatchBookRows(const std::filesystem::path& book) {
    return RunSqlite3(book,
                      "select id,vkey,vmove,vscore,vwin,vdraw,vlost,vvalid,hex(vmemo),vindex from qvvyn order by id;");
}

AddGameOptions BatchOptions(const std::string& memo = "") {
    AddGameOptions options;
    options.Cumulate = options.MScore = options.bMaxScore = options.AppendMemo = true;
    options.nMaxScore = 7;
    options.memo = memo;
    return options;
}

constexpr const char* kOneStoredRow = "insert into qvvyn values(NULL,7,7,0,0,0,0,1,x'00',0);";

int BatchResultOf(size_t game) { return 1 + static_cast<int>(game % 4); }  // 4: no result

class BookAddBatchTest : public BookFileTest {
protected:
    // A second fresh book, opened in `other`, for the rows added one game at a time.
    std::filesystem::path OtherBook() {
        const std::filesystem::path path = Scratch("other.vyn");
        EXPECT_TRUE(CreateBookFile(path.string()));
        other.Open(path.string());
        EXPECT_TRUE(other.IsOpen());
        return path;
    }
    // Refuses a new row with the comment "refuse": the statement (abort) or the whole
    // transaction (rollback).
    void RefuseNewRows(const char* how) {
        RunSqlite3(m_bookPath,
                   "create trigger refuse before insert on qvvyn when hex(new.vmemo) like "
                   "'%'||hex('refuse')||'%' begin select raise(" +
                       std::string(how) + ", 'refused'); end;");
        slot.Close();
        slot.Open(m_bookPath.string());
        ASSERT_TRUE(slot.IsOpen());
    }
    // Stores a page cache of `pages` pages in the book's file, runs `sql` on it, and opens it
    // again, checked.
    void ReopenWithCacheOf(int pages, const std::string& sql = "") {
        RunSqlite3(m_bookPath, "PRAGMA default_cache_size = " + std::to_string(pages) + ";" + sql);
        slot.Close();
        slot.Open(m_bookPath.string());
        ASSERT_TRUE(slot.IsOpen());
        ASSERT_TRUE(slot.Check()->Sound());
    }
    // Both sides of every real game, then a commit.
    static void AddAllGames(BookAddBatch& batch) {
        for (const RecordedLine& game : BatchRealGames())
            for (int red : {1, 0}) ASSERT_TRUE(batch.AddGame(game.View(), red, 1, 200, BatchOptions(), 1));
        ASSERT_TRUE(batch.Finish());
    }

    CBookSlot other;
};

TEST_F(BookAddBatchTest, RowsAreThoseOfAddingEachGameAlone) {
    const auto& games = BatchRealGames();
    const std::filesystem::path otherPath = OtherBook();
    {
        BookAddBatch batch(slot);
        for (size_t g = 0; g < games.size(); g += 9)
            for (int red : {1, 0}) {
                const std::string memo = g % 2 ? "" : "g" + std::to_string(g % 5);
                ASSERT_TRUE(batch.AddGame(games[g].View(), red, 1, 80, BatchOptions(memo), BatchResultOf(g)));
                ASSERT_TRUE(other.AddGame(games[g].View(), red, 1, 80, BatchOptions(memo), BatchResultOf(g)));
            }
        ASSERT_TRUE(batch.Finish());
    }
    const std::string rows = BatchBookRows(m_bookPath);
    EXPECT_GT(std::count(rows.begin(), rows.end(), '\n'), 3000);
    EXPECT_EQ(rows, BatchBookRows(otherPath));
}

TEST_F(BookAddBatchTest, AFailedGameLeavesNoRowAndTheOthersKeepTheirs) {
    const auto& games = BatchRealGames();
    RefuseNewRows("abort");
    const std::filesystem::path otherPath = OtherBook();
    {
        BookAddBatch batch(slot);
        EXPECT_TRUE(batch.AddGame(games[0].View(), 1, 1, 20, BatchOptions(), 1));
        // The game's first ten moves update the rows written before; its eleventh is refused.
        EXPECT_FALSE(batch.AddGame(games[0].View(), 1, 1, 60, BatchOptions("refuse"), 1));
        EXPECT_TRUE(batch.AddGame(games[2].View(), 1, 1, 60, BatchOptions(), 3));
        EXPECT_TRUE(batch.Finish());
    }
    EXPECT_TRUE(other.AddGame(games[0].View(), 1, 1, 20, BatchOptions(), 1));
    EXPECT_TRUE(other.AddGame(games[2].View(), 1, 1, 60, BatchOptions(), 3));
    EXPECT_EQ(BatchBookRows(m_bookPath), BatchBookRows(otherPath));
    EXPECT_EQ(RunSqlite3(m_bookPath, "select count(*) from qvvyn where hex(vmemo) like '%'||hex('refuse')||'%';"),
              "0\n");
}

// A failure that makes SQLite drop the whole transaction takes the games before it with it: the
// batch says so at its end, and goes on with the games after it.
TEST_F(BookAddBatchTest, ALostTransactionIsReported) {
    const auto& games = BatchRealGames();
    RefuseNewRows("rollback");
    const std::filesystem::path otherPath = OtherBook();
    {
        BookAddBatch batch(slot);
        EXPECT_TRUE(batch.AddGame(games[0].View(), 1, 1, 60, BatchOptions(), 1));
        EXPECT_FALSE(batch.AddGame(games[1].View(), 1, 1, 60, BatchOptions("refuse"), 1));
        EXPECT_TRUE(batch.AddGame(games[2].View(), 0, 1, 60, BatchOptions(), 2));
        EXPECT_FALSE(batch.Finish());
    }
    EXPECT_TRUE(other.AddGame(games[2].View(), 0, 1, 60, BatchOptions(), 2));
    EXPECT_EQ(BatchBookRows(m_bookPath), BatchBookRows(otherPath));
    // Adding goes on as usual afterwards.
    EXPECT_TRUE(slot.AddGame(games[3].View(), 1, 1, 60, BatchOptions(), 1));
}

// Another reader of the file (the sqlite3 tool) sees the games at each commit: after every
// kAddsPerCommit additions and at the end, not in between.
TEST_F(BookAddBatchTest, CommitsEveryFewThousandGamesAndAtTheEnd) {
    const RecordedLine& game = BatchRealGames()[0];
    AddGameOptions options;
    const std::string wins = "select vwin from qvvyn;";
    {
        BookAddBatch batch(slot);
        for (int i = 0; i < BookAddBatch::kAddsPerCommit - 1; ++i)
            ASSERT_TRUE(batch.AddGame(game.View(), 1, 1, 1, options, RESULT_REDWIN));
        EXPECT_EQ(RunSqlite3(m_bookPath, wins), "");
        ASSERT_TRUE(batch.AddGame(game.View(), 1, 1, 1, options, RESULT_REDWIN));
        EXPECT_EQ(RunSqlite3(m_bookPath, wins), std::to_string(BookAddBatch::kAddsPerCommit) + "\n");
        ASSERT_TRUE(batch.AddGame(game.View(), 1, 1, 1, options, RESULT_REDWIN));
        EXPECT_EQ(RunSqlite3(m_bookPath, wins), std::to_string(BookAddBatch::kAddsPerCommit) + "\n");
        EXPECT_TRUE(batch.Finish());
        EXPECT_EQ(RunSqlite3(m_bookPath, wins), std::to_string(BookAddBatch::kAddsPerCommit + 1) + "\n");
        // More games after the end go into a transaction of their own, committed as the batch goes.
        ASSERT_TRUE(batch.AddGame(game.View(), 1, 1, 1, options, RESULT_REDWIN));
    }
    EXPECT_EQ(RunSqlite3(m_bookPath, wins), std::to_string(BookAddBatch::kAddsPerCommit + 2) + "\n");
}

// A large book commits less often: one of 1,200,000 rows takes one addition for each
// kRowsPerAdd rows before its first commit, not kAddsPerCommit; the end of the batch commits the
// rest.
TEST_F(BookAddBatchTest, ALargeBookCommitsLessOften) {
    constexpr int kStoredRows = 1200000;
    slot.Close();
    RunSqlite3(m_bookPath,
               "drop index idxkey; drop index idxmv; with recursive n(i) as (select 1 union all select i+1 from n "
               "where i<" +
                   std::to_string(kStoredRows) +
                   ") insert into qvvyn(vkey,vmove,vscore,vwin,vdraw,vlost,vvalid,vmemo,vindex) select "
                   "i*2654435761,i%8100,0,1,0,0,1,x'00',1 from n; create index idxkey on qvvyn(vkey); "
                   "create index idxmv on qvvyn(vmove);");
    slot.Open(m_bookPath.string());
    ASSERT_TRUE(slot.IsOpen());
    const int perCommit = kStoredRows / static_cast<int>(BookAddBatch::kRowsPerAdd);
    ASSERT_GT(perCommit, BookAddBatch::kAddsPerCommit);
    const RecordedLine& game = BatchRealGames()[0];
    const std::string added = "select count(*),total(vwin) from qvvyn where id>" + std::to_string(kStoredRows) + ";";
    BookAddBatch batch(slot);
    for (int i = 0; i < perCommit - 1; ++i) ASSERT_TRUE(batch.AddGame(game.View(), 1, 1, 1, {}, RESULT_REDWIN));
    EXPECT_EQ(RunSqlite3(m_bookPath, added), "0|0.0\n");
    ASSERT_TRUE(batch.AddGame(game.View(), 1, 1, 1, {}, RESULT_REDWIN));
    EXPECT_EQ(RunSqlite3(m_bookPath, added), "1|" + std::to_string(perCommit) + ".0\n");
    ASSERT_TRUE(batch.AddGame(game.View(), 1, 1, 1, {}, RESULT_REDWIN));
    EXPECT_TRUE(batch.Finish());
    EXPECT_EQ(RunSqlite3(m_bookPath, added), "1|" + std::to_string(perCommit + 1) + ".0\n");
}

// New rows take the ids SQLite gives the next rows, in the order the game made them: after the
// highest id ever given when the table counts its ids, after the highest id present when it does
// not (a table of another program's making).
TEST_F(BookAddBatchTest, NewRowsTakeTheNextIdsInTheOrderTheyWereMade) {
    const RecordedLine& game = BatchRealGames()[0];
    std::string moves;
    for (int ply = 1; ply <= 29; ply += 2) moves += std::to_string(game.history[ply] & 0xFFFF) + "\n";
    const struct {
        const char* name;
        std::string stored;  // statements run on the new book first
        int firstId;
    } cases[] = {
        {"new book", "", 1},
        {"last rows deleted",
         std::string(kOneStoredRow) + kOneStoredRow + kOneStoredRow + "delete from qvvyn where id>1;", 4},
        {"ids not counted",
         "drop table qvvyn; create table qvvyn(id INTEGER PRIMARY KEY, vkey INTEGER, vmove INTEGER, vscore INTEGER, "
         "vwin INTEGER, vdraw INTEGER, vlost INTEGER, vvalid INTEGER, vmemo BLOB, vindex INTEGER);"
         "insert into qvvyn values(9,7,7,0,0,0,0,1,x'00',0);",
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slot.Close();
        std::filesystem::remove(m_bookPath);
        ASSERT_TRUE(CreateBookFile(m_bookPath.string()));
        if (!c.stored.empty()) RunSqlite3(m_bookPath, c.stored);
        slot.Open(m_bookPath.string());
        ASSERT_TRUE(slot.IsOpen());
        {
            BookAddBatch batch(slot);
            ASSERT_TRUE(batch.AddGame(game.View(), 1, 1, 30, AddGameOptions{}, RESULT_REDWIN));
            ASSERT_TRUE(batch.Finish());
        }
        const std::string first = std::to_string(c.firstId);
        EXPECT_EQ(RunSqlite3(m_bookPath, "select vmove from qvvyn where id>=" + first + " order by id;"), moves);
        EXPECT_EQ(RunSqlite3(m_bookPath, "select min(id),max(id)-min(id) from qvvyn where id>=" + first + ";"),
                  first + "|14\n");
    }
}

// A made-up line whose keys meet what a book of another program's making may hold: keys of the
// upper half that SQLite stores as one value (2^63 and 2^63 + 1 are both stored as 2^63), and
// positions stored beforehand with empty columns, two rows of one move, or rows under the
// mirror key.
struct OddLine {
    OddLine() {
        keys = {0x8000000000000000ull, 1001, 0x8000000000000001ull, 1003, 1004, 1005, 1006, 1007};
        mirrors = {0x9000000000000000ull, 5001, 0x9000000000000000ull, 1003, 5004, 5005, 5006, 5007};
        history.assign(keys.size() + 1, 0);
        for (size_t ply = 1; ply < keys.size(); ++ply) history[ply] = 0x3300u + static_cast<unsigned>(ply);
        history[3] = history[1];  // the same move again in the position stored as the same value
        view = {32, static_cast<int>(keys.size()), history.data(), keys.data(), mirrors.data()};
    }
    std::vector<std::uint32_t> history;
    std::vector<BookKey> keys, mirrors;
    BookGameLine view;
};

constexpr const char* kOddStoredRows =
    "insert into qvvyn values(NULL,1001,13058,NULL,4,NULL,1,1,NULL,7);"
    "insert into qvvyn values(NULL,1003,13060,2,1,0,0,1,x'6f6c6400',0);"
    "insert into qvvyn values(NULL,1003,13060,9,9,9,9,0,x'00',0);"
    "insert into qvvyn values(NULL,5004,13056,1,1,1,1,1,x'00',0);"
    "insert into qvvyn values(NULL,1005,4444,1,1,1,1,1,x'00',0);"
    "insert into qvvyn values(NULL,5005,4444,1,1,1,1,1,x'00',0);";

TEST_F(BookAddBatchTest, OddBooksTakeTheRowsOfAddingEachGameAlone) {
    const OddLine line;
    const std::filesystem::path otherPath = OtherBook();
    for (const int type : {CBookSlot::kOwnBook, CBookSlot::kFlippedBook}) {
        SCOPED_TRACE(type);
        for (const std::filesystem::path& book : {m_bookPath, otherPath})
            RunSqlite3(book, std::string("delete from qvvyn;") + kOddStoredRows);
        slot.m_nType = other.m_nType = type;
        {
            BookAddBatch batch(slot);
            for (int game = 0; game < 12; ++game) {
                const int red = game % 2, result = game % 4;
                const int startPly = 1 + game % 3;
                // Stored scores stay: an empty score column is kept as it is.
                AddGameOptions options = BatchOptions(game % 5 == 0 ? "m" + std::to_string(game) : "");
                options.IgnoreScore = true;
                ASSERT_TRUE(batch.AddGame(line.view, red, startPly, 7, options, result));
                ASSERT_TRUE(other.AddGame(line.view, red, startPly, 7, options, result));
            }
            ASSERT_TRUE(batch.Finish());
        }
        const std::string rows = BatchBookRows(m_bookPath);
        EXPECT_EQ(rows, BatchBookRows(otherPath));
        // The empty score column stays empty.
        EXPECT_NE(rows.find("|1001|13058||"), std::string::npos) << rows;
        // The two keys stored as one value take one row of the move they share.
        EXPECT_EQ(RunSqlite3(m_bookPath, "select count(*) from qvvyn where vkey=9223372036854775808;"), "1\n");
    }
}

// Two keys of the upper half that SQLite stores as one value (2^63 and 2^63 + 1) are one
// position whichever of them the games meet first: the move played from both goes into one row,
// made by the adding or stored beforehand, in a batch and for a game added on its own.
TEST_F(BookAddBatchTest, KeysStoredAsOneValueAreOnePositionInEitherOrder) {
    const BookKey upper = 0x8000000000000000ull;
    struct Case {
        BookKey first, third;  // the keys before the first and the third move
        const char* stored;
        const char* rowAndWins;
    };
    const Case cases[] = {
        {upper, upper + 1, "", "1|2\n"},
        {upper + 1, upper, "", "1|2\n"},
        {upper + 1, upper, "insert into qvvyn values(NULL,9223372036854775808,13057,0,5,0,0,1,x'00',0);", "1|7\n"},
        {upper + 1, upper, "insert into qvvyn values(NULL,9223372036854775809,13057,0,5,0,0,1,x'00',0);", "1|7\n"},
    };
    for (const Case& c : cases)
        for (const bool inBatch : {true, false}) {
            SCOPED_TRACE(std::to_string(c.first - upper) + " " + c.stored + (inBatch ? " batch" : " alone"));
            RunSqlite3(m_bookPath, std::string("delete from qvvyn;") + c.stored);
            std::vector<BookKey> keys = {c.first, 1001, c.third, 1003, 1004};
            std::vector<BookKey> mirrors = {0x9000000000000000ull, 5001, 0x9000000000000000ull, 5003, 5004};
            std::vector<std::uint32_t> history = {0, 0x3301, 0x3302, 0x3301, 0x3304, 0};
            const BookGameLine line{32, static_cast<int>(keys.size()), history.data(), keys.data(), mirrors.data()};
            if (inBatch) {
                BookAddBatch batch(slot);
                ASSERT_TRUE(batch.AddGame(line, 1, 1, 4, AddGameOptions{}, RESULT_REDWIN));
                ASSERT_TRUE(batch.Finish());
            } else {
                ASSERT_TRUE(slot.AddGame(line, 1, 1, 4, AddGameOptions{}, RESULT_REDWIN));
            }
            EXPECT_EQ(RunSqlite3(m_bookPath, "select count(*),max(vwin) from qvvyn where vmove=13057;"), c.rowAndWins);
            EXPECT_EQ(RunSqlite3(m_bookPath, "select count(*) from qvvyn where vkey=9223372036854775808;"), "1\n");
        }
}

// A batch that starts on an empty book looks up only the keys it wrote itself, across its
// commits, as long as nothing else wrote to the book in between: another program on the file, or
// the slot's own connection between two commits. Each case adds a line's first move in a first
// commit, then its third and fifth moves in a second: the third position's key of the upper half
// is stored as the first one's value, and the fifth position is the one the other writer gave a
// row.
TEST_F(BookAddBatchTest, AcrossCommitsTheRowsWrittenBeforeAreFound) {
    const BookKey upper = 0x8000000000000000ull;
    std::vector<BookKey> keys = {upper, 1001, upper + 1, 1003, 1004, 1005};
    std::vector<BookKey> mirrors = {0x9000000000000000ull, 5001, 0x9000000000000000ull, 5003, 5004, 5005};
    std::vector<std::uint32_t> history = {0, 0x3301, 0x3302, 0x3301, 0x3304, 0x3305, 0};
    const BookGameLine line{32, static_cast<int>(keys.size()), history.data(), keys.data(), mirrors.data()};
    // The other writer's game: one move from the fifth position.
    std::vector<BookKey> otherKeys = {1004, 7001, 7002}, otherMirrors = {5004, 7101, 7102};
    std::vector<std::uint32_t> otherHistory = {0, 0x3305, 0x3306, 0};
    const BookGameLine otherLine{32, 3, otherHistory.data(), otherKeys.data(), otherMirrors.data()};

    enum class Writer { None, OtherProgram, SameConnection };
    for (const Writer writer : {Writer::None, Writer::OtherProgram, Writer::SameConnection}) {
        SCOPED_TRACE(static_cast<int>(writer));
        RunSqlite3(m_bookPath, "delete from qvvyn;");
        {
            BookAddBatch batch(slot);
            for (int i = 0; i < BookAddBatch::kAddsPerCommit; ++i)
                ASSERT_TRUE(batch.AddGame(line, 1, 1, 1, AddGameOptions{}, RESULT_REDWIN));
            ASSERT_EQ(RunSqlite3(m_bookPath, "select count(*) from qvvyn;"), "1\n");
            if (writer == Writer::OtherProgram)
                RunSqlite3(m_bookPath, "insert into qvvyn values(NULL,1004,13061,0,1,0,0,1,x'00',0);");
            if (writer == Writer::SameConnection) {
                ASSERT_TRUE(slot.AddGame(otherLine, 1, 1, 1, AddGameOptions{}, RESULT_REDWIN));
            }
            ASSERT_TRUE(batch.AddGame(line, 1, 3, 5, AddGameOptions{}, RESULT_REDWIN));
            ASSERT_TRUE(batch.Finish());
        }
        const std::string expected =
            std::to_string(BookAddBatch::kAddsPerCommit + 1) + "\n" + (writer == Writer::None ? "1\n" : "2\n");
        EXPECT_EQ(
            RunSqlite3(m_bookPath, "select vwin from qvvyn where vkey in (9223372036854775808,1004) order by id;"),
            expected);
        EXPECT_EQ(RunSqlite3(m_bookPath, "select count(*) from qvvyn;"), "2\n");
    }
}

// A book's own page cache (the size stored in the file, here 100 pages of 4 KB) is too small for
// the pages a batch changes: after the batch's first commit its pages stay in memory, and once it
// ends the connection holds no more than the book's own cache again and the file keeps its
// stored size.
TEST_F(BookAddBatchTest, ABatchKeepsItsPagesInMemoryAfterItsFirstCommitAndGivesThemBackAtItsEnd) {
    ReopenWithCacheOf(100);
    const std::int64_t before = sqlite3_memory_used();
    constexpr std::int64_t kMiB = 1024 * 1024;
    {
        BookAddBatch batch(slot);
        AddAllGames(batch);
        // One commit into a book found empty keeps to the book's own cache.
        EXPECT_LT(sqlite3_memory_used() - before, kMiB);
        // The rows of 1,125 games fill some 2,000 pages: ten times the book's own cache. The second
        // commit reads and changes them all again.
        AddAllGames(batch);
        EXPECT_GT(sqlite3_memory_used() - before, 4 * kMiB);
    }
    EXPECT_LT(sqlite3_memory_used() - before, kMiB);
    EXPECT_EQ(RunSqlite3(m_bookPath, "PRAGMA default_cache_size;"), "100\n");
    EXPECT_EQ(RunSqlite3(m_bookPath, "PRAGMA integrity_check;"), "ok\n");
    // Look-ups and writes after the batch go on as usual.
    EXPECT_TRUE(slot.AddGame(BatchRealGames()[0].View(), 1, 1, 60, BatchOptions(), 1));
    BookMove rows[kMaxBookRows];
    EXPECT_GT(slot.QueryMoves(BatchRealGames()[0].keys[0], rows), 0);
}

// A commit that looks up more positions than the book's own cache holds pages (here 200 pages of
// 4 KB) lets the cache grow before it reads them, so that the pages the reads and the writes
// share stay in memory: the 1,125 games' new rows alone fill some 1,300 pages.
TEST_F(BookAddBatchTest, ACommitThatLooksUpMorePositionsThanTheCacheHoldsKeepsItsPages) {
    ReopenWithCacheOf(200, kOneStoredRow);
    const std::int64_t before = sqlite3_memory_used();
    constexpr std::int64_t kMiB = 1024 * 1024;
    {
        BookAddBatch batch(slot);
        AddAllGames(batch);
        EXPECT_GT(sqlite3_memory_used() - before, 4 * kMiB);
    }
    EXPECT_LT(sqlite3_memory_used() - before, kMiB);
    EXPECT_EQ(RunSqlite3(m_bookPath, "PRAGMA default_cache_size;"), "200\n");
    EXPECT_EQ(RunSqlite3(m_bookPath, "PRAGMA integrity_check;"), "ok\n");
}

// A closed book takes nothing and opens no transaction.
TEST_F(BookAddBatchTest, AClosedBookTakesNothing) {
    slot.Close();
    BookAddBatch batch(slot);
    EXPECT_FALSE(batch.AddGame(BatchRealGames()[0].View(), 1, 1, 60, BatchOptions(), 1));
    EXPECT_TRUE(batch.Finish());
}

}  // namespace
