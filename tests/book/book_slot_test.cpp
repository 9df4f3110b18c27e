// Book files and slots: schema, opening, reading rows, single-row writes and purging,
// checked through the slot and with the sqlite3 tool.
#include <unistd.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/program_folder.h"
#include "book/book_file.h"
#include "book/book_slot.h"
#include "book/book_statements.h"
#include "book_fixture.h"
#include "common/gbk_text.h"

namespace {

constexpr unsigned Square(int row, int column) { return static_cast<unsigned>(row * 16 + column); }
constexpr unsigned Move(unsigned from, unsigned to) { return from << 8 | to; }

// Keys below 2^63 are INTEGER in the file, keys from 2^63 on are REAL.
constexpr BookKey kLowKey = 0x1234567890ABCDEFull;
constexpr BookKey kLowMirror = 0x0FEDCBA987654321ull;
constexpr BookKey kHighKey = 0xA0CE2AF90C452F58ull;
constexpr BookKey kHighMirror = 0xC2432E2EC5846BF6ull;
constexpr BookKey kSymmetricKey = 0x628D04D7C9C144AEull;  // start position: its own mirror

constexpr unsigned kMove = Move(Square(12, 4), Square(10, 4));
const unsigned kMirrorMove = MirrorBookMove(kMove);

std::vector<BookMove> Query(CBookSlot& slot, BookKey key) {
    std::vector<BookMove> rows(kMaxBookRows);
    rows.resize(static_cast<size_t>(slot.QueryMoves(key, rows.data())));
    return rows;
}

std::set<unsigned> MovesOf(CBookSlot& slot, BookKey key) {
    std::set<unsigned> moves;
    for (const BookMove& row : Query(slot, key)) moves.insert(row.wMove);
    return moves;
}

class BookSlotTest : public BookFileTest {
protected:
    // Stores a row straight into the file, the way another program's book holds it.
    void Store(BookKey key, unsigned move, int score = 1, int valid = 1) {
        RunSqlite3(m_bookPath, "insert into qvvyn values(NULL," + book_sql::KeyLiteral(key) + "," +
                                   std::to_string(move) + "," + std::to_string(score) + ",1,0,0," +
                                   std::to_string(valid) + ",x'00',0);");
    }
    // The moves stored under a key, as the sqlite3 tool finds them with the key's literal.
    std::set<unsigned> StoredMoves(BookKey key) const {
        std::set<unsigned> moves;
        std::istringstream lines(
            RunSqlite3(m_bookPath, "select vmove from qvvyn where vkey=" + book_sql::KeyLiteral(key) + ";"));
        for (unsigned move; lines >> move;) moves.insert(move);
        return moves;
    }
    // The stored moves of a key as the sqlite3 tool sees them: "type:move" in move order.
    std::string StoredUnder(BookKey key) const {
        return RunSqlite3(m_bookPath, "select typeof(vkey)||':'||vmove from qvvyn where vkey=" +
                                          book_sql::KeyLiteral(key) + " order by vmove;");
    }
};

}  // namespace

TEST(BookFile, FreshFileHasTheBookSchemaAndSettings) {
    char folder[] = "/tmp/qorvel-bookfile-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::filesystem::path path = std::filesystem::path(folder) / "book.vyn";
    ASSERT_TRUE(CreateBookFile(path.string()));
    EXPECT_EQ(RunSqlite3(path, ".schema"),
              "CREATE TABLE qvvyn([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vkey] INTEGER, [vmove] INTEGER, "
              "[vscore] INTEGER, [vwin] INTEGER, [vdraw] INTEGER, [vlost] INTEGER, [vvalid] INTEGER, [vmemo] BLOB, "
              "[vindex] INTEGER);\n"
              "CREATE TABLE sqlite_sequence(name,seq);\n"
              "CREATE INDEX idxkey on qvvyn(vkey);\n"
              "CREATE INDEX idxmv on qvvyn(vmove);\n");
    EXPECT_EQ(RunSqlite3(path, "PRAGMA page_size;"), "4096\n");
    EXPECT_EQ(RunSqlite3(path, "PRAGMA journal_mode;"), "wal\n");
    // A second creation over an existing book is refused and leaves it as it was.
    EXPECT_FALSE(CreateBookFile(path.string()));
    std::filesystem::remove_all(folder);
}

TEST_F(BookSlotTest, OpensOnlyExistingFilesThatHoldTheBookTable) {
    CBookSlot other;
    // A bare name is a file of the book folder beside the program.
    std::filesystem::create_directories(Scratch("VYN"));
    std::filesystem::copy_file(m_bookPath, Scratch("VYN/book1.vyn"));
    SetProgramFolder(m_folder.string());
    other.Open("book1.vyn");
    EXPECT_TRUE(other.IsOpen());
    EXPECT_EQ(other.m_szPath, m_folder.string() + "/VYN/book1.vyn");

    // A missing file is not created.
    other.Open("missing.vyn");
    EXPECT_FALSE(other.IsOpen());
    EXPECT_EQ(other.m_szPath, m_folder.string() + "/VYN/missing.vyn");
    EXPECT_FALSE(std::filesystem::exists(Scratch("VYN/missing.vyn")));

    // A database without the book table and a file that is no database stay closed, path kept.
    RunSqlite3(Scratch("other.db"), "create table engines(name text);");
    other.Open(Scratch("other.db").string());
    EXPECT_FALSE(other.IsOpen());
    EXPECT_EQ(other.m_szPath, Scratch("other.db").string());
    std::ofstream(Scratch("garbage.vyn")) << std::string(5000, 'x');
    other.Open(Scratch("garbage.vyn").string());
    SetProgramFolder("");
    EXPECT_FALSE(other.IsOpen());

    // A closed slot reads nothing and writes nothing.
    EXPECT_EQ(Query(other, kLowKey).size(), 0u);
    EXPECT_FALSE(other.InsertMove(kLowKey, BookRow(kMove), kLowMirror, kMirrorMove));
    EXPECT_FALSE(other.UpdateMove(kLowKey, BookRow(kMove), kLowMirror, kMirrorMove));
    EXPECT_FALSE(other.DeleteMove(kLowKey, kMove, kLowMirror, kMirrorMove));
    EXPECT_FALSE(other.PurgeInvalidMoves());
    other.Close();
    EXPECT_EQ(other.m_szPath, "");
    EXPECT_EQ(other.m_nSide, -1);
}

// Rows are read and written by column position: only the format's columns in the format's order
// may be opened (names in any letter case, as SQLite takes them).
TEST_F(BookSlotTest, ATableOfTheRightNameButOtherColumnsIsRefused) {
    const std::string format =
        "[id] INTEGER PRIMARY KEY AUTOINCREMENT, [vkey] INTEGER, [vmove] INTEGER, [vscore] INTEGER, [vwin] INTEGER, "
        "[vdraw] INTEGER, [vlost] INTEGER, [vvalid] INTEGER, [vmemo] BLOB, [vindex] INTEGER";
    struct Case {
        const char* name;
        std::string columns;
        bool opens;
    };
    const Case cases[] = {
        {"other columns", "a INTEGER, b INTEGER, c BLOB", false},
        {"key and move swapped",
         "[id] INTEGER PRIMARY KEY AUTOINCREMENT, [vmove] INTEGER, [vkey] INTEGER, [vscore] INTEGER, [vwin] INTEGER, "
         "[vdraw] INTEGER, [vlost] INTEGER, [vvalid] INTEGER, [vmemo] BLOB, [vindex] INTEGER",
         false},
        {"one column more", format + ", [extra] INTEGER", false},
        {"one column less", format.substr(0, format.rfind(',')), false},
        {"the format in capitals",
         "ID INTEGER PRIMARY KEY AUTOINCREMENT, VKEY INTEGER, VMOVE INTEGER, VSCORE INTEGER, "
         "VWIN INTEGER, VDRAW INTEGER, VLOST INTEGER, VVALID INTEGER, VMEMO BLOB, VINDEX INTEGER",
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Scratch("table" + std::to_string(++n) + ".vyn").string();
        RunSqlite3(path, "create table qvvyn(" + c.columns + ");");
        CBookSlot slot;
        slot.Open(path);
        EXPECT_EQ(slot.IsOpen(), c.opens);
        EXPECT_EQ(slot.m_szPath, path);
        EXPECT_EQ(slot.InsertMove(kLowKey, BookRow(kMove), kLowMirror, kMirrorMove), c.opens);
        slot.Close();
        EXPECT_EQ(RunSqlite3(path, "select count(*) from qvvyn;"), c.opens ? "1\n" : "0\n");
    }
}

TEST_F(BookSlotTest, RowsReadBackWithAllTheirColumns) {
    ASSERT_TRUE(slot.InsertMove(kHighKey, BookRow(kMove, -7, 4, 5, 6, 0, "abc"), kHighMirror, kMirrorMove));
    std::vector<BookMove> rows = Query(slot, kHighKey);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].nKey, kHighKey);
    EXPECT_EQ(rows[0].wMove, kMove);
    EXPECT_EQ(rows[0].nScore, -7);
    EXPECT_EQ(rows[0].nWin, 4);
    EXPECT_EQ(rows[0].nLost, 6);
    EXPECT_EQ(rows[0].nTotal, 15);
    EXPECT_EQ(rows[0].sValid, 0);
    EXPECT_EQ(MemoOf(rows[0]), "abc");
    EXPECT_EQ(StoredUnder(kHighKey), "real:" + std::to_string(kMove) + "\n");
    EXPECT_EQ(StoredRows().substr(StoredRows().find('|')), "|" + std::to_string(kMove) + "|-7|4|5|6|0\n");
    // The comment is UTF-8 with one terminating zero byte.
    EXPECT_EQ(RunSqlite3(m_bookPath, "select hex(vmemo) from qvvyn;"), "61626300\n");
}

// Inserting, updating and deleting under a key, its mirror key, or both.
struct WriteCase {
    const char* name;
    BookKey key, mirrorKey;
    std::vector<std::pair<BookKey, unsigned>> before;      // rows in the file beforehand
    std::set<unsigned> afterInsertKey, afterInsertMirror;  // moves under key / mirror key after InsertMove
    std::set<unsigned> afterDeleteKey, afterDeleteMirror;  // after DeleteMove instead
    int updatedScoreKey, updatedScoreMirror;  // score of (key, move) / (mirror, mirror move) after UpdateMove(99)
};

TEST_F(BookSlotTest, InsertUpdateDeleteUnderKeyMirrorKeyOrBoth) {
    const unsigned m = kMove, mm = kMirrorMove;
    const std::vector<WriteCase> cases = {
        {"empty book, low keys", kLowKey, kLowMirror, {}, {m}, {}, {}, {}, -1, -1},
        {"empty book, high keys", kHighKey, kHighMirror, {}, {m}, {}, {}, {}, -1, -1},
        {"stored under the key", kLowKey, kLowMirror, {{kLowKey, m}}, {m}, {}, {}, {}, 99, -1},
        {"stored under the mirror key", kHighKey, kHighMirror, {{kHighMirror, mm}}, {}, {mm}, {}, {}, -1, 99},
        {"stored under both", kLowKey, kHighMirror, {{kLowKey, m}, {kHighMirror, mm}}, {m}, {mm}, {}, {}, 99, 1},
        // In a symmetric position the mirror move is another move of the same position.
        {"symmetric, empty", kSymmetricKey, kSymmetricKey, {}, {m}, {m}, {}, {}, -1, -1},
        {"symmetric, mirror-image move stored",
         kSymmetricKey,
         kSymmetricKey,
         {{kSymmetricKey, mm}},
         {m, mm},
         {m, mm},
         {mm},
         {mm},
         -1,
         99},
        {"symmetric, both stored",
         kSymmetricKey,
         kSymmetricKey,
         {{kSymmetricKey, m}, {kSymmetricKey, mm}},
         {m, mm},
         {m, mm},
         {mm},
         {mm},
         99,
         1},
    };
    auto scoreOf = [&](BookKey key, unsigned move) {
        for (const BookMove& row : Query(slot, key))
            if (row.wMove == move) return row.nScore;
        return -1;
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto reset = [&] {
            RunSqlite3(m_bookPath, "delete from qvvyn;");
            for (auto [key, move] : c.before) Store(key, move);
        };
        reset();
        ASSERT_TRUE(slot.InsertMove(c.key, BookRow(m), c.mirrorKey, mm));
        EXPECT_EQ(MovesOf(slot, c.key), c.afterInsertKey);
        EXPECT_EQ(MovesOf(slot, c.mirrorKey), c.afterInsertMirror);
        EXPECT_EQ(StoredMoves(c.key), c.afterInsertKey);
        EXPECT_EQ(StoredMoves(c.mirrorKey), c.afterInsertMirror);

        reset();
        ASSERT_TRUE(slot.UpdateMove(c.key, BookRow(m, 99), c.mirrorKey, mm));
        EXPECT_EQ(scoreOf(c.key, m), c.updatedScoreKey);
        EXPECT_EQ(scoreOf(c.mirrorKey, mm),
                  c.updatedScoreMirror == -1 && c.key == c.mirrorKey ? scoreOf(c.key, mm) : c.updatedScoreMirror);

        reset();
        ASSERT_TRUE(slot.DeleteMove(c.key, m, c.mirrorKey, mm));
        EXPECT_EQ(MovesOf(slot, c.key), c.afterDeleteKey);
        EXPECT_EQ(MovesOf(slot, c.mirrorKey), c.afterDeleteMirror);
        EXPECT_EQ(StoredMoves(c.key), c.afterDeleteKey);
        EXPECT_EQ(StoredMoves(c.mirrorKey), c.afterDeleteMirror);
    }
    // What the last case left, seen by the sqlite3 tool: the key of the start position is an INTEGER.
    EXPECT_EQ(StoredUnder(kSymmetricKey), "integer:" + std::to_string(mm) + "\n");
}

TEST_F(BookSlotTest, PurgeDeletesNotAllowedRowsAndCompactsTheFile) {
    RunSqlite3(m_bookPath,
               "with recursive n(i) as (select 0 union all select i+1 from n where i<399) "
               "insert into qvvyn select NULL," +
                   book_sql::KeyLiteral(kLowKey) + "+i," + std::to_string(kMove) + ",1,1,0,0,i%4=0,x'00',0 from n;");
    ASSERT_TRUE(slot.PurgeInvalidMoves());
    EXPECT_EQ(RunSqlite3(m_bookPath, "select count(*), min(vvalid) from qvvyn;"), "100|1\n");
    EXPECT_EQ(RunSqlite3(m_bookPath, "PRAGMA freelist_count;"), "0\n");
}

TEST_F(BookSlotTest, AtMost128RowsOfOneKeyAreRead) {
    std::string values;
    for (int i = 0; i < 130; ++i)
        values += (i ? "," : "") + std::string("(NULL,") + book_sql::KeyLiteral(kHighKey) + "," +
                  std::to_string(i + 1) + ",0,0,0,0,1,x'00',0)";
    RunSqlite3(m_bookPath, "insert into qvvyn values" + values + ";");
    EXPECT_EQ(RunSqlite3(m_bookPath, "select count(*) from qvvyn where vkey=" + book_sql::KeyLiteral(kHighKey) + ";"),
              "130\n");
    EXPECT_EQ(Query(slot, kHighKey).size(), 128u);
    // Asked together with the mirror key, each key gives at most 128 rows, the key's first.
    RunSqlite3(m_bookPath, "insert into qvvyn select NULL," + book_sql::KeyLiteral(kLowMirror) +
                               ",vmove+1000,0,0,0,0,1,x'00',0 from qvvyn;");
    std::vector<BookMove> both(2 * kMaxBookRows);
    int mirrorRows = 0;
    EXPECT_EQ(slot.QueryMovesWithMirror(kHighKey, kLowMirror, both.data(), &mirrorRows), 128);
    EXPECT_EQ(mirrorRows, 128);
    EXPECT_EQ(both[127].nKey, kHighKey);
    EXPECT_LT(both[127].wMove, 1000);
    EXPECT_EQ(both[128].nKey, kLowMirror);
    EXPECT_GT(both[128].wMove, 1000);
}

TEST_F(BookSlotTest, FlippedBooksReadTheirRowsUpsideDown) {
    Store(kLowKey, Move(Square(3, 4), Square(5, 4)));
    slot.m_nType = CBookSlot::kFlippedBook;
    ASSERT_EQ(Query(slot, kLowKey).size(), 1u);
    EXPECT_EQ(Query(slot, kLowKey)[0].wMove, Move(Square(12, 4), Square(10, 4)));
    slot.m_nType = CBookSlot::kGorseBook;
    EXPECT_EQ(Query(slot, kLowKey)[0].wMove, Move(Square(3, 4), Square(5, 4)));
    ASSERT_TRUE(slot.InsertMove(kHighKey, BookRow(kMove), kHighMirror, kMirrorMove));
    EXPECT_EQ(StoredUnder(kHighKey), "real:" + std::to_string(kMove) + "\n");
}

// Edits of a flipped book turn their moves as its reads do: a row written as the board has it
// was found by no update or delete (which wrote nothing and said nothing) and an inserted row
// was read back as another move.
TEST_F(BookSlotTest, FlippedBooksAreEditedUpsideDownToo) {
    const unsigned stored = Move(Square(3, 4), Square(5, 4)), shown = Move(Square(12, 4), Square(10, 4));
    Store(kLowKey, stored);
    slot.m_nType = CBookSlot::kFlippedBook;
    BookMove row = Query(slot, kLowKey).at(0);
    row.sValid = 0;
    row.nScore = 33;
    ASSERT_TRUE(slot.UpdateMove(kLowKey, row, kLowMirror, MirrorBookMove(shown)));
    EXPECT_EQ(RunSqlite3(m_bookPath, "select vmove||' '||vscore||' '||vvalid from qvvyn;"),
              std::to_string(stored) + " 33 0\n");
    ASSERT_TRUE(slot.InsertMove(kHighKey, BookRow(kMove), kHighMirror, kMirrorMove));
    EXPECT_EQ(StoredUnder(kHighKey), "real:" + std::to_string(FlipBookMoveRows(kMove)) + "\n");
    ASSERT_EQ(Query(slot, kHighKey).size(), 1u);
    EXPECT_EQ(Query(slot, kHighKey)[0].wMove, kMove);
    EXPECT_TRUE(slot.HoldsMove(kHighKey, kMove, kHighMirror, kMirrorMove));
    ASSERT_TRUE(slot.DeleteMove(kLowKey, shown, kLowMirror, MirrorBookMove(shown)));
    EXPECT_TRUE(Query(slot, kLowKey).empty());
}

TEST_F(BookSlotTest, CommentsAreBoundedAt64BytesAndKeptWholeOnRewrite) {
    // 35 GBK characters (70 bytes) written by another program.
    std::string gbk70;
    for (int i = 0; i < 35; ++i) gbk70 += Gbk("啊");
    std::string utf8Hex;
    for (int i = 0; i < 35; ++i) utf8Hex += "E5958A";
    RunSqlite3(m_bookPath, "insert into qvvyn values(NULL," + book_sql::KeyLiteral(kLowKey) + "," +
                               std::to_string(kMove) + ",1,1,0,0,1,x'" + utf8Hex + "00',0);");
    std::vector<BookMove> rows = Query(slot, kLowKey);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::string(rows[0].szMemo, kMemoBytes), gbk70.substr(0, 64));
    EXPECT_EQ(MemoOf(rows[0]).size(), 64u);

    // Rewriting the row with its (cut) comment keeps the whole stored comment.
    rows[0].nScore = 42;
    ASSERT_TRUE(slot.UpdateMove(kLowKey, rows[0], kLowMirror, kMirrorMove));
    EXPECT_EQ(RunSqlite3(m_bookPath, "select vscore, hex(vmemo) from qvvyn;"), "42|" + utf8Hex + "00\n");
    // A changed comment replaces it; an empty one is the single zero byte and reads back empty.
    SetMemo(rows[0], "new");
    ASSERT_TRUE(slot.UpdateMove(kLowKey, rows[0], kLowMirror, kMirrorMove));
    EXPECT_EQ(RunSqlite3(m_bookPath, "select hex(vmemo) from qvvyn;"), "6E657700\n");
    SetMemo(rows[0], "");
    ASSERT_TRUE(slot.UpdateMove(kLowKey, rows[0], kLowMirror, kMirrorMove));
    EXPECT_EQ(RunSqlite3(m_bookPath, "select hex(vmemo) from qvvyn;"), "00\n");
    EXPECT_EQ(MemoOf(Query(slot, kLowKey)[0]), "");
    // A NULL comment (book writer) reads as empty; a GBK comment round-trips.
    RunSqlite3(m_bookPath, "update qvvyn set vmemo=NULL;");
    EXPECT_EQ(MemoOf(Query(slot, kLowKey)[0]), "");
    ASSERT_TRUE(slot.InsertMove(kHighKey, BookRow(kMove, 1, 1, 0, 0, 1, Gbk("中炮")), kHighMirror, kMirrorMove));
    EXPECT_EQ(MemoOf(Query(slot, kHighKey)[0]), Gbk("中炮"));
    EXPECT_EQ(RunSqlite3(m_bookPath, "select hex(vmemo) from qvvyn where vkey=" + book_sql::KeyLiteral(kHighKey) + ";"),
              "E4B8ADE782AE00\n");
}

TEST_F(BookSlotTest, KeysMatchTheLiteralsOtherWritersStoredThemWith) {
    // Keys from 2^63 on are stored as the REAL that SQLite reads from their decimal text, which
    // can differ from the nearest double of the number; the slot must land on the same values.
    std::vector<BookKey> keys = {0,
                                 1,
                                 0x7FFFFFFFFFFFFFFFull,
                                 0x8000000000000000ull,
                                 0x8000000000000001ull,
                                 0x80000000000003FFull,
                                 0x8000000000000400ull,
                                 0xFFFFFFFFFFFFFFFFull};
    std::mt19937_64 random(20261213);
    while (keys.size() < 400) keys.push_back(random());
    std::string sql = "begin;";
    for (size_t i = 0; i < keys.size(); ++i)
        sql += "insert into qvvyn values(NULL," + book_sql::KeyLiteral(keys[i]) + "," + std::to_string(i + 1) +
               ",0,1,0,0,1,x'00',0);";
    RunSqlite3(m_bookPath, sql + "commit;");
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(MovesOf(slot, keys[i]).count(static_cast<unsigned>(i + 1)), 1u) << keys[i];

    // The other way round: rows the slot writes are found with the literals.
    RunSqlite3(m_bookPath, "delete from qvvyn;");
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_TRUE(
            slot.InsertMove(keys[i], BookRow(static_cast<unsigned>(i + 1)), keys[i], static_cast<unsigned>(i + 1)));
    std::string count = "select 0";
    for (size_t i = 0; i < keys.size(); ++i)
        count += "+(select count(*) from qvvyn where vkey=" + book_sql::KeyLiteral(keys[i]) +
                 " and vmove=" + std::to_string(i + 1) + ")";
    EXPECT_EQ(RunSqlite3(m_bookPath, count + ";"), std::to_string(keys.size()) + "\n");
}

TEST_F(BookSlotTest, AFailedStatementRollsTheOperationBackAndIsReported) {
    // The file refuses deleting or changing one move, as a locked or damaged file would.
    RunSqlite3(m_bookPath,
               "create trigger refuse_delete before delete on qvvyn when old.vmove=" + std::to_string(kMirrorMove) +
                   " begin select raise(abort, 'refused'); end;"
                   "create trigger refuse_update before update on qvvyn begin select raise(abort, 'refused'); end;");
    Store(kLowKey, kMove);
    Store(kLowMirror, kMirrorMove);
    EXPECT_FALSE(slot.DeleteMove(kLowKey, kMove, kLowMirror, kMirrorMove));
    // The first delete of the operation was undone with the second.
    EXPECT_EQ(MovesOf(slot, kLowKey), std::set<unsigned>{kMove});
    EXPECT_FALSE(slot.UpdateMove(kLowKey, BookRow(kMove, 77), kLowMirror, kMirrorMove));
    EXPECT_EQ(Query(slot, kLowKey)[0].nScore, 1);
    // The slot stays usable.
    EXPECT_TRUE(slot.InsertMove(kHighKey, BookRow(kMove), kHighMirror, kMirrorMove));
    EXPECT_EQ(MovesOf(slot, kHighKey), std::set<unsigned>{kMove});
}
