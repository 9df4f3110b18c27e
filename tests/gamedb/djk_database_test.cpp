#include "gamedb/djk_database.h"

#include <filesystem>

#include "base/program_folder.h"
#include "common/test_folder.h"
#include "djk_fixture.h"

TEST_F(DjkTest, OpensTheBuiltFileAndKeepsTheNameAsGiven) {
    CDjkDatabase djk;
    EXPECT_EQ(djk.Open(Database()), 1);
    EXPECT_TRUE(djk.IsOpen());
    EXPECT_EQ(djk.Path(), Database());
    djk.Close();
    EXPECT_FALSE(djk.IsOpen());
    EXPECT_EQ(djk.Path(), "");
    djk.Close();
    EXPECT_EQ(djk.Path(), "");
}

TEST_F(DjkTest, BareNameLiesInTheProgramFolder) {
    SetProgramFolder(m_folder.path().string());
    CDjkDatabase djk;
    EXPECT_EQ(djk.Open("djkall.db3"), 1);
    EXPECT_EQ(djk.Path(), "djkall.db3");
    SetProgramFolder("");
}

TEST_F(DjkTest, MissingFileIsNotCreated) {
    CDjkDatabase djk;
    const std::string missing = (m_folder / "none.db3").string();
    EXPECT_EQ(djk.Open(missing), 0);
    EXPECT_FALSE(djk.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(DjkTest, DatabaseWithoutPositionTableStaysOpenWithResultZero) {
    const std::string other = (m_folder / "other.db3").string();
    Sqlite3(other, "create table t(x);");
    CDjkDatabase djk;
    EXPECT_EQ(djk.Open(other), 0);
    EXPECT_TRUE(djk.IsOpen());
    djk.Close();
    EXPECT_FALSE(djk.IsOpen());
}
