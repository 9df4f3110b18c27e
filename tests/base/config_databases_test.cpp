#include "base/config_databases.h"

#include "common/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const char* const kConnSql =
    "CREATE TABLE conn([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vname] TEXT, [vtitle] TEXT, [vx] INTEGER, "
    "[vy] INTEGER, [vfx] INTEGER, [vfy] INTEGER, [vw] INTEGER, [vr] INTEGER, [vrk] INTEGER, [vra] INTEGER, "
    "[vrb] INTEGER, [vrn] INTEGER, [vrr] INTEGER, [vrc] INTEGER, [vrp] INTEGER, [vbk] INTEGER, [vba] INTEGER, "
    "[vbb] INTEGER, [vbn] INTEGER, [vbr] INTEGER, [vbc] INTEGER, [vbp] INTEGER)\n";
const char* const kConnexSql =
    "CREATE TABLE connex([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vname] TEXT, [vtitle] TEXT, [vx] INTEGER, "
    "[vy] INTEGER, [vfx] INTEGER, [vfy] INTEGER, [vw] INTEGER, [vh] INTEGER, [vr] INTEGER, [vmt] INTEGER, "
    "[vbt] INTEGER, [vpic] BLOB)\n";
const char* const kEnginesSql =
    "CREATE TABLE engines([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vidx] INTEGER, [vpath] TEXT, [vprot] INTEGER, "
    "[vleag] INTEGER, [vname] TEXT, [vcopyr] TEXT, [vauthor] TEXT, [vuser] TEXT, [velo] INTEGER, [vk] INTEGER, "
    "[vwinc] INTEGER, [vdrawc] INTEGER, [vfailc] INTEGER, [vscore] INTEGER, [vconfig] TEXT)\n";
const char* const kVynsSql =
    "CREATE TABLE vyns([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vidx] INTEGER, [vname] TEXT, [vpath] TEXT, "
    "[vtype] INTEGER, [vside] INTEGER, [vuse] INTEGER)\n";
const char* const kAccountSql =
    "CREATE TABLE account([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vname] TEXT, [vpass] TEXT)\n";

std::string TableSql(const TestFolder& folder, const std::string& db, const std::string& table) {
    return Sqlite3(folder.file(db), "select sql from sqlite_master where type='table' and name='" + table + "';");
}

class ConfigDatabases : public ::testing::Test {
protected:
    void TearDown() override { CloseConfigDatabases(); }
    TestFolder folder;
};

TEST_F(ConfigDatabases, FirstStartCreatesTheFourFilesWithTheirSchemas) {
    OpenConfigDatabases(folder.path());
    EXPECT_TRUE(g_dbConnect.isOpen() && g_dbEngines.isOpen() && g_dbVyns.isOpen() && g_dbAccount.isOpen());
    CloseConfigDatabases();

    EXPECT_EQ(TableSql(folder, "connect.db", "conn"), kConnSql);
    EXPECT_EQ(TableSql(folder, "connect.db", "connex"), kConnexSql);
    EXPECT_EQ(TableSql(folder, "engines.db", "engines"), kEnginesSql);
    EXPECT_EQ(TableSql(folder, "vyns.db", "vyns"), kVynsSql);
    EXPECT_EQ(TableSql(folder, "account.db", "account"), kAccountSql);
    // Only connect.db gets the page settings. Its page size is SQLite's default as well, but
    // the cache size it suggests is kept in the file's header for every later connection.
    EXPECT_EQ(Sqlite3(folder.file("connect.db"), "pragma page_size;"), "4096\n");
    EXPECT_EQ(Sqlite3(folder.file("connect.db"), "pragma default_cache_size;"), "8000\n");
    EXPECT_NE(Sqlite3(folder.file("engines.db"), "pragma default_cache_size;"), "8000\n");
    EXPECT_EQ(Sqlite3(folder.file("engines.db"), "select count(*) from engines;"), "0\n");
}

TEST_F(ConfigDatabases, OpeningAgainChangesNothing) {
    OpenConfigDatabases(folder.path());
    g_dbEngines.exec("insert into engines(vidx, vname) values (1, 'kept');");
    CloseConfigDatabases();
    const char* files[] = {"connect.db", "engines.db", "vyns.db", "account.db"};
    std::string before[4];
    for (int i = 0; i < 4; ++i) before[i] = folder.read(files[i]);

    OpenConfigDatabases(folder.path());
    OpenConfigDatabases(folder.path());  // with the connections open: only the checks run
    CloseConfigDatabases();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(folder.read(files[i]), before[i]) << files[i];
}

TEST_F(ConfigDatabases, OnlyTheMissingTableIsCreated) {
    Sqlite3(folder.file("connect.db"), "create table conn(a); insert into conn values (7);");
    OpenConfigDatabases(folder.path());
    CloseConfigDatabases();
    EXPECT_EQ(Sqlite3(folder.file("connect.db"), "select a from conn;"), "7\n");
    EXPECT_EQ(TableSql(folder, "connect.db", "connex"), kConnexSql);
}

TEST_F(ConfigDatabases, ACorruptFileIsLeftAloneAndTheOthersWork) {
    const std::string garbage(8192, 'x');
    folder.write("engines.db", "SQLite format 3" + garbage);
    EXPECT_NO_THROW(OpenConfigDatabases(folder.path()));
    EXPECT_FALSE(g_dbEngines.tableExists("engines"));
    EXPECT_TRUE(g_dbEngines.query("select * from engines").eof());
    EXPECT_TRUE(g_dbVyns.tableExists("vyns"));
    CloseConfigDatabases();
    EXPECT_EQ(folder.read("engines.db"), "SQLite format 3" + garbage);
}

TEST_F(ConfigDatabases, AFileThatCannotBeOpenedIsTriedAgainLater) {
    std::filesystem::create_directory(folder.file("account.db"));  // a folder in its place
    OpenConfigDatabases(folder.path());
    EXPECT_FALSE(g_dbAccount.isOpen());
    EXPECT_TRUE(g_dbConnect.isOpen());
    std::filesystem::remove(folder.file("account.db"));
    OpenConfigDatabases(folder.path());
    EXPECT_TRUE(g_dbAccount.isOpen());
    EXPECT_TRUE(g_dbAccount.tableExists("account"));
}

}  // namespace
