#include "platform/sqlite_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <filesystem>

#include "common/gbk_text.h"

namespace fs = std::filesystem;

namespace {

class SqliteDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("sqlite_db_test_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        m_db.open((m_dir / "t.db").string());
        m_db.exec("create table t([id] INTEGER PRIMARY KEY AUTOINCREMENT, [name] TEXT, [n] INTEGER, [b] BLOB);");
    }
    void TearDown() override {
        m_db.close();
        fs::remove_all(m_dir);
    }
    int rowCount() { return m_db.execScalar("select count(*) from t;"); }

    fs::path m_dir;
    SqliteDb m_db;
};

TEST_F(SqliteDbTest, ReadingNeverRaisesAndGivesEmptyResults) {
    EXPECT_NO_THROW({
        SqliteQuery rows = m_db.query("select * from no_such_table;");
        EXPECT_TRUE(rows.eof());
        EXPECT_EQ(rows.getStringField(0), "");
        EXPECT_EQ(rows.getIntField(0), 0);
    });
    EXPECT_EQ(m_db.execScalar("select broken syntax"), 0);
    EXPECT_EQ(m_db.execScalar("select count(*) from t;"), 0);

    SqliteDb closed;
    EXPECT_FALSE(closed.isOpen());
    EXPECT_TRUE(closed.query("select 1;").eof());
    EXPECT_EQ(closed.execScalar("select 1;"), 0);
    EXPECT_FALSE(closed.tableExists("t"));
}

// A failed read ends like an empty one, but failed() tells them apart: a statement that does not
// prepare, one that fails while stepping (abs of the smallest integer overflows), and no connection.
TEST_F(SqliteDbTest, AFailedReadIsToldApartFromAnEmptyOne) {
    struct Case {
        const char* sql;
        bool failed;
    };
    for (const Case& c :
         {Case{"select count(*) from t where 0;", false}, Case{"select * from t;", false},
          Case{"select * from no_such_table;", true}, Case{"select abs(-9223372036854775807 - 1);", true}}) {
        SqliteQuery rows = m_db.query(c.sql);
        while (!rows.eof()) rows.nextRow();
        EXPECT_EQ(rows.failed(), c.failed) << c.sql;
        SqliteQuery moved = std::move(rows);
        EXPECT_EQ(moved.failed(), c.failed) << c.sql;
    }
    EXPECT_TRUE(SqliteDb().query("select 1;").failed());
}

// A kept statement runs again and again with new parameters; a read left half-way does not block
// its next use, a failing step is reported and leaves it usable, and closing drops it.
TEST_F(SqliteDbTest, CachedStatementsRunAgainWithNewParameters) {
    for (int i = 1; i <= 3; ++i) {
        SqliteStatement& insert = m_db.cachedStatement("insert into t values(NULL,?1,?2,NULL);");
        insert.bind(1, "row" + std::to_string(i));
        insert.bind(2, std::int64_t{i});
        EXPECT_EQ(insert.execDML(), 1);
    }
    SqliteStatement& select = m_db.cachedStatement("select name from t where n>=?1 order by n;");
    select.bind(1, std::int64_t{2});
    {
        SqliteQuery rows = select.query();
        ASSERT_FALSE(rows.eof());
        EXPECT_EQ(rows.getStringField(0), "row2");  // left before its second row
    }
    SqliteStatement& again = m_db.cachedStatement("select name from t where n>=?1 order by n;");
    EXPECT_EQ(&again, &select);
    again.bind(1, std::int64_t{3});
    {
        SqliteQuery rows = again.query();
        EXPECT_EQ(rows.getStringField(0), "row3");
        rows.nextRow();
        EXPECT_TRUE(rows.eof());
        EXPECT_FALSE(rows.failed());
    }

    SqliteStatement& overflow = m_db.cachedStatement("select abs(?1 - 1);");
    overflow.bind(1, std::int64_t{-9223372036854775807});
    {
        SqliteQuery failing = overflow.query();
        EXPECT_TRUE(failing.eof());
        EXPECT_TRUE(failing.failed());
    }
    overflow.bind(1, std::int64_t{-5});
    EXPECT_EQ(overflow.query().getIntField(0), 6);

    EXPECT_THROW(m_db.cachedStatement("select * from no_such_table;"), SqliteError);
    m_db.close();
    EXPECT_THROW(m_db.cachedStatement("select name from t;"), SqliteError);
    m_db.open((m_dir / "t.db").string());
    EXPECT_EQ(m_db.cachedStatement("select count(*) from t;").query().getIntField(0), 3);
}

TEST_F(SqliteDbTest, WritingRaisesItsOwnError) {
    EXPECT_THROW(m_db.exec("insert into no_such_table values (1);"), SqliteError);
    EXPECT_THROW(m_db.prepare("insert into"), SqliteError);
    SqliteDb closed;
    EXPECT_THROW(closed.exec("select 1;"), SqliteError);
    EXPECT_THROW(closed.prepare("select 1;"), SqliteError);
}

TEST_F(SqliteDbTest, NullColumnsReadAsEmptyTextAndZero) {
    m_db.exec("insert into t values (NULL, NULL, NULL, NULL);");
    SqliteQuery rows = m_db.query("select name, n, b from t;");
    ASSERT_FALSE(rows.eof());
    EXPECT_TRUE(rows.fieldIsNull(0));
    EXPECT_EQ(rows.getStringField(0), "");
    EXPECT_EQ(rows.getIntField(1), 0);
    EXPECT_TRUE(rows.getBlobField(2).empty());
    EXPECT_EQ(rows.getDoubleField(1), 0.0);
    EXPECT_FALSE(rows.fieldIsInteger(1));
    EXPECT_FALSE(rows.integerField(1));
    EXPECT_EQ(rows.fieldIndex("n"), 1);
    EXPECT_EQ(rows.fieldIndex("missing"), -1);
    rows.nextRow();
    EXPECT_TRUE(rows.eof());
}

// Numbers read as stored; a text that is no number reads as 0 instead of raising.
TEST_F(SqliteDbTest, TypedReads) {
    m_db.exec("insert into t values (NULL, 'x', 7, NULL); insert into t values (NULL, '2.5', 1.5, NULL);");
    SqliteQuery rows = m_db.query("select name, n, 1 << 40 from t order by id;");
    EXPECT_TRUE(rows.fieldIsInteger(1));
    EXPECT_FALSE(rows.fieldIsInteger(0));
    EXPECT_EQ(rows.integerField(1), 7);
    EXPECT_EQ(rows.integerField(2), std::int64_t{1} << 40);
    EXPECT_FALSE(rows.integerField(0));
    EXPECT_FALSE(rows.integerField(3));
    EXPECT_EQ(rows.getDoubleField(0), 0.0);
    EXPECT_EQ(rows.getDoubleField(1), 7.0);
    rows.nextRow();
    EXPECT_FALSE(rows.fieldIsInteger(1));
    EXPECT_FALSE(rows.integerField(1));  // 1.5
    EXPECT_FALSE(rows.integerField(0));  // '2.5'
    EXPECT_EQ(rows.getDoubleField(0), 2.5);
    EXPECT_EQ(rows.getDoubleField(1), 1.5);
    rows.nextRow();
    EXPECT_FALSE(rows.fieldIsInteger(1));
    EXPECT_FALSE(rows.integerField(1));
}

// What a keeper of rows read through a connection relies on: every change through the
// connection counts, and every opening gets a number of its own.
TEST_F(SqliteDbTest, ChangesAndOpeningsAreCounted) {
    const std::int64_t before = m_db.totalChanges();
    m_db.exec("insert into t(name) values ('a'); insert into t(name) values ('b'); update t set n=1;");
    EXPECT_EQ(m_db.totalChanges(), before + 4);
    const std::uint64_t first = m_db.serial();
    EXPECT_NE(first, 0u);
    m_db.open((m_dir / "t.db").string());
    EXPECT_NE(m_db.serial(), first);
    EXPECT_EQ(m_db.totalChanges(), 0);
    m_db.close();
    EXPECT_EQ(m_db.serial(), 0u);
}

TEST_F(SqliteDbTest, BoundTextIsStoredAsGivenEvenWithQuotes) {
    const std::string hostile = "x'); drop table t; --";
    const std::string utf8 = "引擎";  // two Chinese characters in UTF-8
    SqliteStatement insert = m_db.prepare("insert into t values (NULL, ?, ?, ?);");
    insert.bind(1, hostile);
    insert.bind(2, std::int64_t{7});
    const unsigned char blob[3] = {0, 1, 255};
    insert.bindBlob(3, blob, 3);
    EXPECT_EQ(insert.execDML(), 1);
    insert.reset();
    insert.bind(1, utf8);
    insert.bindNull(2);
    insert.bindNull(3);
    insert.execDML();

    ASSERT_TRUE(m_db.tableExists("t"));
    SqliteQuery rows = m_db.query("select name, n, b from t order by id;");
    EXPECT_EQ(rows.getStringField(0), hostile);
    EXPECT_EQ(rows.getIntField(1), 7);
    EXPECT_EQ(rows.getBlobField(2), (std::vector<unsigned char>{0, 1, 255}));
    rows.nextRow();
    EXPECT_EQ(rows.getStringField(0), utf8);
}

// Values bound in place are read where they lie when the statement runs; after the run, a
// failed one included, the statement holds none of them: a run without binding stores NULLs,
// not whatever lies there by then.
TEST_F(SqliteDbTest, ValuesBoundInPlaceAreLetGoAfterTheRun) {
    m_db.exec("create unique index one_name on t(name);");
    std::string name = "first";
    std::vector<unsigned char> blob = {0, 1, 255};
    SqliteStatement insert = m_db.prepare("insert into t(name, b) values (?, ?);");
    for (const bool refused : {false, true}) {
        insert.bindInPlace(1, name);
        insert.bindBlobInPlace(2, blob.data(), static_cast<int>(blob.size()));
        if (refused)
            EXPECT_THROW(insert.execDMLAndUnbind(), SqliteError);
        else
            EXPECT_EQ(insert.execDMLAndUnbind(), 1);
        name.assign("gone");
        blob.assign(3, 7);
        EXPECT_EQ(insert.execDMLAndUnbind(), 1);
        name.assign("first");
        blob.assign({0, 1, 255});
    }
    EXPECT_EQ(m_db.execScalar("select count(*) from t where name is null and b is null;"), 2);
    SqliteQuery first = m_db.query("select b from t where name = 'first';");
    EXPECT_EQ(first.getBlobField(0), (std::vector<unsigned char>{0, 1, 255}));
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(SqliteDbTest, TransactionRollsBackUnlessCommitted) {
    try {
        SqliteTransaction transaction(m_db);
        m_db.exec("insert into t(name) values ('a');");
        m_db.exec("insert into no_such_table values (1);");
        transaction.commit();
    } catch (const SqliteError&) {
    }
    EXPECT_EQ(rowCount(), 0);

    {
        SqliteTransaction transaction(m_db);
        m_db.exec("insert into t(name) values ('a');");
        transaction.commit();
    }
    EXPECT_EQ(rowCount(), 1);
}

// Alone a savepoint commits or rolls back like a transaction; inside one it undoes only its own
// writes, and what it released is kept or lost with the outer transaction.
TEST_F(SqliteDbTest, SavepointsNestInATransaction) {
    {
        SqliteSavepoint alone(m_db, "alone");
        m_db.exec("insert into t(name) values ('kept alone');");
        alone.release();
    }
    EXPECT_FALSE(m_db.inTransaction());
    {
        SqliteTransaction outer(m_db);
        {
            SqliteSavepoint released(m_db, "inner");
            m_db.exec("insert into t(name) values ('released');");
            released.release();
        }
        {
            SqliteSavepoint undone(m_db, "inner");
            m_db.exec("insert into t(name) values ('undone');");
        }
        EXPECT_TRUE(m_db.inTransaction());
        outer.commit();
    }
    {
        SqliteTransaction outer(m_db);
        SqliteSavepoint released(m_db, "inner");
        m_db.exec("insert into t(name) values ('lost with the transaction');");
        released.release();
    }
    SqliteQuery names = m_db.query("select group_concat(name, ',') from t;");
    EXPECT_EQ(names.getStringField(0), "kept alone,released");
}

// A reader beside the writing connection sees its commits and can never write itself; a missing
// file is not created.
TEST_F(SqliteDbTest, ReadOnlyConnectionReadsAndRefusesWrites) {
    m_db.exec("insert into t(name) values ('a');");
    SqliteDb reader;
    reader.openReadOnly((m_dir / "t.db").string());
    EXPECT_EQ(reader.execScalar("select count(*) from t;"), 1);
    EXPECT_THROW(reader.exec("insert into t(name) values ('b');"), SqliteError);
    m_db.exec("insert into t(name) values ('c');");
    EXPECT_EQ(reader.execScalar("select count(*) from t;"), 2);
    SqliteDb missing;
    EXPECT_THROW(missing.openReadOnly((m_dir / "none.db").string()), SqliteError);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(fs::exists(m_dir / "none.db"));
}

// A connection for one thread goes without SQLite's lock of the connection, and is otherwise an
// ordinary one: it creates its file, and another connection reads what it committed.
TEST_F(SqliteDbTest, AConnectionForOneThreadHasNoLockAndWritesLikeAnyOther) {
    EXPECT_NE(sqlite3_db_mutex(m_db.handle()), nullptr);
    SqliteDb own;
    own.openForOneThread((m_dir / "own.db").string());
    EXPECT_EQ(sqlite3_db_mutex(own.handle()), nullptr);
    own.exec("create table t(a); insert into t values (7);");
    SqliteDb reader;
    reader.openReadOnly((m_dir / "own.db").string());
    EXPECT_EQ(reader.execScalar("select a from t;"), 7);
    SqliteDb missing;
    EXPECT_THROW(missing.openForOneThread((m_dir / "none.db").string(), /*create=*/false), SqliteError);
    EXPECT_FALSE(fs::exists(m_dir / "none.db"));
}

TEST(SqliteDbOpen, FailureRaisesAndLeavesNoConnection) {
    SqliteDb db;
    EXPECT_THROW(db.open("/proc/no/such/folder/x.db"), SqliteError);
    EXPECT_FALSE(db.isOpen());
}

// Database names come as the program's GBK text: a path of 100 Chinese characters (300 bytes in
// UTF-8) opens under its whole name, and a name that is no GBK text creates no file at all.
TEST(SqliteDbOpen, GbkNamesOpenTheirWholeNameAndBadNamesNothing) {
    const fs::path root = fs::temp_directory_path() / ("sqlite_gbk_" + std::to_string(getpid()));
    std::string gbkFolder, utf8Folder;
    for (int i = 0; i < 100; ++i) {
        if (i == 50) gbkFolder += "/", utf8Folder += "/";
        gbkFolder += Gbk("中"), utf8Folder += "中";
    }
    fs::create_directories(root / utf8Folder);
    {
        SqliteDb db;
        db.open(root.string() + "/" + gbkFolder + Gbk("/棋谱.db"));
        db.exec("create table t(a);");
    }
    EXPECT_TRUE(fs::exists(root / utf8Folder / "棋谱.db"));
    for (const std::string& bad :
         {root.string() + "/book\xBA", root.string() + "/a.db" + std::string(1, '\0') + "b", std::string()}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        SqliteDb db;
        EXPECT_THROW(db.open(bad), SqliteError);
        EXPECT_FALSE(db.isOpen());
    }
    EXPECT_FALSE(fs::exists(root / "a.db"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
    fs::remove_all(root);
}

TEST(SqliteDbOpen, NonDatabaseFileIsReportedOnFirstUse) {
    fs::path file = fs::temp_directory_path() / ("not_a_db_" + std::to_string(getpid()) + ".db");
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fputs("this is not an SQLite file, just text long enough to fill a header......", f);
        std::fclose(f);
    }
    SqliteDb db;
    db.open(file.string());  // SQLite reads the header lazily
    EXPECT_FALSE(db.tableExists("t"));
    EXPECT_TRUE(db.query("select * from sqlite_master;").eof());
    EXPECT_THROW(db.exec("create table t(a);"), SqliteError);
    db.close();
    fs::remove(file);
}

}  // namespace

// A reader beside a connection reads the same file as committed, refuses to write, and cannot be
// opened beside a closed connection; inTransaction follows "begin" and its end.
TEST_F(SqliteDbTest, AReaderBesideReadsTheCommittedFileOnly) {
    m_db.exec("insert into t(name) values('a');");
    SqliteDb reader;
    reader.openReadOnlyBeside(m_db);
    EXPECT_EQ(reader.execScalar("select count(*) from t;"), 1);
    EXPECT_THROW(reader.exec("insert into t(name) values('b');"), SqliteError);

    EXPECT_FALSE(m_db.inTransaction());
    m_db.exec("begin; insert into t(name) values('c');");
    EXPECT_TRUE(m_db.inTransaction());
    EXPECT_EQ(reader.execScalar("select count(*) from t;"), 1);
    m_db.exec("commit;");
    EXPECT_FALSE(m_db.inTransaction());
    EXPECT_EQ(reader.execScalar("select count(*) from t;"), 2);

    SqliteDb closed;
    EXPECT_THROW(reader.openReadOnlyBeside(closed), SqliteError);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_FALSE(closed.inTransaction());
}
