// Adding games to a book in batches: the rows are those of adding each game on its own, a game
// whose write fails leaves no row while the others keep theirs, and what is added reaches the
// file at every few thousand games and at the end.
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
    return RunSqlite3(book, "select id,vkey,vmove,vscore,vwin,vdraw,vlost,vvalid,hex(vmemo),vindex from qvvyn order by id;");
}

AddGameOptions BatchOptions(const std::string& memo = "") {
    AddGameOptions options;
    options.Cumulate = options.MScore = options.bMaxScore = options.AppendMemo = true;
    options.nMaxScore = 7;
    options.memo = memo;
    return options;
}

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
        RunSqlite3(m_bookPath, "create trigger refuse before insert on qvvyn when hex(new.vmemo) like "
                               "'%'||hex('refuse')||'%' begin select raise(" +
                                   std::string(how) + ", 'refused'); end;");
        slot.Close();
        slot.Open(m_bookPath.string());
        ASSERT_TRUE(slot.IsOpen());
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

// A closed book takes nothing and opens no transaction.
TEST_F(BookAddBatchTest, AClosedBookTakesNothing) {
    slot.Close();
    BookAddBatch batch(slot);
    EXPECT_FALSE(batch.AddGame(BatchRealGames()[0].View(), 1, 1, 60, BatchOptions(), 1));
    EXPECT_TRUE(batch.Finish());
}

}  // namespace
