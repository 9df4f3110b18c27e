// The large and merge modes' batches: whatever their size, the rows come out as merging the
// occurrences one at a time writes them (values, orientation, ids, keys SQLite stores as one
// value), a merge that fails is raised, and the finished book has the indexes it had.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "book/book_merge_queue.h"
#include "book/book_writer.h"
#include "builder_fixture.h"
#include "common/test_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr BookKey kUpperHalf = BookKey{1} << 63;

struct Place {
    BookKey key, mirrorKey;
};

// Positions of a small book, each with its mirror image's key. Keys of the upper half are stored
// as a REAL, so keys a few units apart are one stored value: here two positions share one, and a
// third's key shares one with the first's mirror key.
std::vector<Place> Places() {
    std::vector<Place> places;
    for (BookKey i = 0; i < 12; ++i) places.push_back({1000 + i * 7919, 900000 + i * 7919});
    for (BookKey i = 0; i < 3; ++i) places.push_back({5000000 + i, 5000000 + i});  // symmetric
    const BookKey a = kUpperHalf + (BookKey{1} << 40), b = kUpperHalf + (BookKey{1} << 41);
    places.push_back({a + 1, b + 1});
    places.push_back({a + 2, b + 700});
    places.push_back({b + 3, a + 5});
    places.push_back({~BookKey{0} - 3, kUpperHalf + 77});  // rounds up to 2^64
    return places;
}

std::vector<BookOccurrence> RandomOccurrences(int count, unsigned seed) {
    const std::vector<Place> places = Places();
    const std::uint16_t moves[] = {0x3534, 0x4443, 0x2726, 0x6665, 0x1817};
    std::mt19937 random(seed);
    std::vector<BookOccurrence> occurrences;
    for (int i = 0; i < count; ++i) {
        const Place& p = places[random() % places.size()];
        const std::uint16_t move = moves[random() % 5];
        const bool mirrored = random() % 2 == 0;
        occurrences.push_back({mirrored ? p.mirrorKey : p.key, mirrored ? p.key : p.mirrorKey, move,
                               static_cast<std::uint16_t>(move ^ 0x0F0F),
                               static_cast<std::int16_t>(static_cast<int>(random() % 3) - 1),
                               static_cast<std::int16_t>(1 + random() % 40)});
    }
    return occurrences;
}

class BookMergeBatchTest : public ::testing::Test {
protected:
    // A book of the builder's own making, then rows no merge writes: two rows of one move, a
    // row under a mirror key, and a last id given and deleted (the next id comes after it).
    void MakeSeedBook(const BookRowRules& rules) {
        fs::remove(m_seed);
        CBookWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Prepare(m_seed.string(), /*merge=*/false, /*gatherFirst=*/false, &error)) << error;
        for (const BookOccurrence& o : RandomOccurrences(200, 7)) writer.MergeMove(o, rules);
        writer.Commit();
        ASSERT_TRUE(writer.PutInPlace([] {}, [] {}, &error)) << error;
        Sqlite3(m_seed.string(),
                "insert into qvvyn values(NULL,1000,13620,5,2,1,0,1,NULL,3);"
                "insert into qvvyn values(NULL,1000,13620,9,4,0,0,1,NULL,3);"
                "insert into qvvyn values(NULL,907919,100,1,0,1,0,1,NULL,2);"
                "insert into qvvyn values(NULL,1,1,1,1,1,1,1,NULL,1);"
                "delete from qvvyn where vkey=1 and vmove=1;");
    }

    // The seed book with the occurrences merged in batches of `batch`.
    fs::path MergedInBatches(const std::vector<BookOccurrence>& occurrences, const BookRowRules& rules,
                             std::size_t batch) {
        const fs::path book = m_folder / ("batch" + std::to_string(batch) + ".vyn");
        fs::copy_file(m_seed, book, fs::copy_options::overwrite_existing);
        SqliteDb db;
        db.open(book.string(), /*create=*/false);
        db.exec("begin transaction;");
        {
            BookMergeQueue queue(db, batch);
            for (const BookOccurrence& o : occurrences) queue.Add(o, rules);
            queue.Finish();
        }
        db.exec("commit transaction;");
        return book;
    }
    // Every row, then the last id given.
    static std::string Rows(const fs::path& book) {
        return Sqlite3(book.string(), "select * from qvvyn order by id; select * from sqlite_sequence;");
    }

    TempFolder m_folder;
    fs::path m_seed = m_folder / "seed.vyn";
};

BookRowRules Capped() {
    BookRowRules rules;
    rules.rules = DefaultFilterRules();
    rules.weights = {2, 1, 3};
    rules.maxScore = true;
    rules.fixScore = true;
    rules.maxScoreValue = 5;
    rules.winRatio = 0.4f;
    return rules;
}

BookRowRules Plain() {
    BookRowRules rules;
    rules.rules = DefaultFilterRules();
    return rules;
}

}  // namespace

TEST_F(BookMergeBatchTest, BatchesOfAnySizeWriteTheRowsOfOneAtATime) {
    struct Case {
        const char* name;
        BookRowRules rules;
    };
    for (const Case& c : {Case{"plain weights", Plain()}, Case{"capped score, loss weight, win ratio", Capped()}}) {
        SCOPED_TRACE(c.name);
        MakeSeedBook(c.rules);
        const std::vector<BookOccurrence> occurrences = RandomOccurrences(1200, 11);
        const fs::path oneAtATime = MergedInBatches(occurrences, c.rules, 1);
        for (const std::size_t batch : {2u, 5u, 64u, 1000u, 5000u})
            EXPECT_EQ(Rows(MergedInBatches(occurrences, c.rules, batch)), Rows(oneAtATime)) << "batches of " << batch;
        // Keys stored as one REAL value are one position: no move gets a second row, but the
        // seed's doubled move keeps both, with the same values.
        EXPECT_EQ(Sqlite3(oneAtATime.string(), "select count(*) > 0 from qvvyn where typeof(vkey)='real';"), "1\n");
        EXPECT_EQ(Sqlite3(oneAtATime.string(),
                          "select vkey, vmove, count(distinct vscore || vwin || vdraw || vlost) "
                          "from qvvyn group by vkey, vmove having count(*) > 1;"),
                  "1000|13620|1\n");
    }
}

// The rows a merge adds take the ids AUTOINCREMENT gives: after the last id ever given, not after
// the highest id left.
TEST_F(BookMergeBatchTest, NewRowsContinueAfterTheLastIdGiven) {
    MakeSeedBook(Plain());
    const long long last = std::stoll(Sqlite3(m_seed.string(), "select seq from sqlite_sequence;"));
    ASSERT_EQ(Sqlite3(m_seed.string(), "select max(id) from qvvyn;"), std::to_string(last - 1) + "\n");
    const std::vector<BookOccurrence> fresh = {{424242, 424243, 0x3534, 0x3A3B, 1, 5},
                                               {424244, 424245, 0x3534, 0x3A3B, 0, 6}};
    for (const std::size_t batch : {1u, 64u}) {
        const fs::path book = MergedInBatches(fresh, Plain(), batch);
        EXPECT_EQ(Sqlite3(book.string(), "select id, vkey from qvvyn where vkey in (424242, 424244) order by id;"),
                  std::to_string(last + 1) + "|424242\n" + std::to_string(last + 2) + "|424244\n");
        EXPECT_EQ(Sqlite3(book.string(), "select seq from sqlite_sequence;"), std::to_string(last + 2) + "\n");
    }
}

// A book table of another program's making, without AUTOINCREMENT: new rows take ids after the
// highest present, as SQLite gives them.
TEST_F(BookMergeBatchTest, ATableWithoutAutoincrementTakesIdsAfterTheHighest) {
    Sqlite3(m_seed.string(),
            "create table qvvyn([id] INTEGER PRIMARY KEY, [vkey] INTEGER, [vmove] INTEGER, [vscore] INTEGER, "
            "[vwin] INTEGER, [vdraw] INTEGER, [vlost] INTEGER, [vvalid] INTEGER, [vmemo] BLOB, [vindex] INTEGER);"
            "create index idxkey on qvvyn(vkey);"
            "insert into qvvyn values(7,1000,13620,2,1,0,0,1,NULL,1);");
    const std::vector<BookOccurrence> occurrences = RandomOccurrences(300, 5);
    const fs::path oneAtATime = MergedInBatches(occurrences, Plain(), 1);
    EXPECT_EQ(Rows(MergedInBatches(occurrences, Plain(), 100)), Rows(oneAtATime));
    EXPECT_EQ(Sqlite3(oneAtATime.string(), "select min(id), max(id) = count(*) + 6 from qvvyn;"), "7|1\n");
}

// A book of another program's making, its keys stored as integers and as REAL values (whole
// numbers below 2^63 too): every occurrence of a key it holds, or of a neighbour stored as the
// same REAL, updates its row, in batches of any size.
TEST_F(BookMergeBatchTest, OccurrencesFindTheRowsOfEveryStoredKeyType) {
    Sqlite3(m_seed.string(),
            "create table qvvyn([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vkey] INTEGER, [vmove] INTEGER, "
            "[vscore] INTEGER, [vwin] INTEGER, [vdraw] INTEGER, [vlost] INTEGER, [vvalid] INTEGER, [vmemo] BLOB, "
            "[vindex] INTEGER);"
            "create index idxkey on qvvyn(vkey);"
            "insert into qvvyn values(NULL,1000,13620,2,1,0,0,1,NULL,1);"
            "insert into qvvyn values(NULL,4.0e18,13620,2,1,0,0,1,NULL,1);"
            "insert into qvvyn values(NULL,12345678901234567890,13620,2,1,0,0,1,NULL,1);");
    const BookKey stored[] = {1000, 4000000000000000000ull, 12345678901234567890ull, 12345678901234567891ull};
    std::vector<BookOccurrence> occurrences;
    for (const BookKey key : stored) occurrences.push_back({key, key + 7, 13620, 0x3A3B, 1, 5});
    for (const std::size_t batch : {1u, 64u}) {
        SCOPED_TRACE(batch);
        EXPECT_EQ(
            Sqlite3(MergedInBatches(occurrences, Plain(), batch).string(), "select id, vwin from qvvyn order by id;"),
            "1|2\n2|2\n3|3\n");
    }
}

// A merge that fails on its thread (a trigger stands for a full disk) is raised by the batch
// after it or by Finish, and nothing is left running.
TEST_F(BookMergeBatchTest, AFailedMergeIsRaisedByTheNextBatchOrByFinish) {
    MakeSeedBook(Plain());
    Sqlite3(m_seed.string(),
            "create trigger full before insert on qvvyn begin select raise(abort, 'disk is full'); end;");
    std::vector<BookOccurrence> fresh;
    for (BookKey k = 0; k < 4; ++k) fresh.push_back({700000 + k, 800000 + k, 0x3534, 0x3A3B, 1, 5});
    SqliteDb db;
    db.open(m_seed.string(), /*create=*/false);
    db.exec("begin transaction;");
    {
        BookMergeQueue queue(db, 10);
        for (const BookOccurrence& o : fresh) queue.Add(o, Plain());
        EXPECT_THROW(queue.Finish(), SqliteError);
    }
    {
        BookMergeQueue queue(db, 2);
        queue.Add(fresh[0], Plain());
        queue.Add(fresh[1], Plain());  // the first batch goes to its thread and fails there
        queue.Add(fresh[2], Plain());
        EXPECT_THROW(queue.Add(fresh[3], Plain()), SqliteError);
        EXPECT_THROW(queue.Finish(), SqliteError);
    }
    db.exec("rollback transaction;");
}

// A merge run whose writes fail ends with the reason and leaves the book as it was; once the
// fault is gone the same merge runs through.
TEST_F(BuilderTest, FailedMergeLeavesTheBookAndTheNextMergeRuns) {
    MakeTree();
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    const std::string rows = Sql("select * from qvvyn order by id;");
    const std::string games = Sql("select sum(vwin + vdraw + vlost) from qvvyn;");
    Sql("create trigger full before update on qvvyn begin select raise(abort, 'disk is full'); end;");
    m_settings.m_bCombine = 1;
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(m_builder->Error().find("disk is full"), std::string::npos);
    EXPECT_NE(Utf8(m_builder->Log()).find("制作失败"), std::string::npos);
    EXPECT_EQ(Sql("select * from qvvyn order by id;"), rows);
    EXPECT_EQ(LeftBuildFiles(Book()), std::vector<std::string>{});

    Sql("drop trigger full;");
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    EXPECT_EQ(Sql("select sum(vwin + vdraw + vlost) from qvvyn;"), std::to_string(2 * std::stoi(games)) + "\n");
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");
}

// The large mode makes the move index at the end and a merge drops the target's for its run: the
// books keep the schema they would have had, and a target without a move index gets none.
TEST_F(BuilderTest, LargeAndMergeModesKeepTheBookSchema) {
    MakeTree();
    const std::string schema = "select type, name, sql from sqlite_master order by rowid;";
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    const std::string inMemory = Sql(schema);
    ASSERT_NE(inMemory.find("idxmv"), std::string::npos);
    std::filesystem::remove(Book());
    m_settings.m_bLarge = 1;
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    EXPECT_EQ(Sql(schema), inMemory);
    m_settings.m_bCombine = 1;
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    EXPECT_EQ(Sql(schema), inMemory);
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");

    Sql("drop index idxmv;");
    const std::string withoutMoveIndex = Sql(schema);
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    EXPECT_EQ(Sql(schema), withoutMoveIndex);
}
