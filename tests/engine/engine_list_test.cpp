#include "base/config_databases.h"
#include "base/program_folder.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_grid_rows.h"

#include "common/gbk_text.h"
#include "common/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class EngineList : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(folder.path()); }
    void TearDown() override {
        CloseConfigDatabases();
        SetProgramFolder("");
    }

    void touch(const std::string& name) {
        std::filesystem::create_directories(std::filesystem::path(folder.file(name)).parent_path());
        std::ofstream(folder.file(name)) << "engine";
    }
    // Creates engines.db with its table and runs the given statements on it.
    void seed(const std::string& sql) {
        OpenConfigDatabases(folder.path());
        CloseConfigDatabases();
        std::string out = Sqlite3(folder.file("engines.db"), sql);
        ASSERT_EQ(out, "");
    }
    std::string rows(const std::string& columns) {
        return Sqlite3(folder.file("engines.db"), "select " + columns + " from engines order by vidx;");
    }

    TestFolder folder;
};

TEST_F(EngineList, RowsLoadWithTheirPathNameAndNumbers) {
    touch("engines/a/alpha");
    touch("engines/b/beta");
    touch("engines/c/gamma");
    touch("engines/d/delta");
    seed(
        "insert into engines values (NULL,1,'engines/a/alpha',2,1,'Alpha "
        "[x]@@old','(c)','Au','U',2600,20,3,4,5,6,'position fen');"
        "insert into engines values (NULL,2,'" +
        folder.file("engines/b/beta") +
        "',1,0,'Alpha [x]',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'fen');"
        "insert into engines values (NULL,3,'engines/missing',1,0,'Missing',NULL,NULL,NULL,1,1,1,1,1,1,'fen');"
        "insert into engines values (NULL,4,'" +
        folder.file("engines/a/alpha") +
        "',1,0,'Again',NULL,NULL,NULL,1,1,1,1,1,1,'fen');"
        "insert into engines values (NULL,5,'engines/c/gamma',3,NULL,'@@Gamma',NULL,NULL,NULL,1,1,1,1,1,1,'fen');"
        "insert into engines values (NULL,6,'engines/d/delta',1,7,'中',NULL,NULL,NULL,1,1,1,1,1,1,'fen');");
    CEngineCtrl ctrl;
    ASSERT_EQ(ctrl.EngineCount(), 4);
    EXPECT_EQ(ctrl.LeaguePlayerCount(), 2);

    const CPlayer a = ctrl.EngineEntry(0);
    EXPECT_EQ(a.m_nType, PLAYER_ENGINE);
    EXPECT_EQ(a.m_strPath, "engines/a/alpha");
    EXPECT_EQ(a.m_nProtocol, 2);
    EXPECT_EQ(a.m_bLeague, 1);
    EXPECT_EQ(a.m_strName, "Alpha (x)");
    EXPECT_EQ(a.m_strUniqueName, "Alpha (x)");
    EXPECT_EQ(a.m_strCopyright, "(c)");
    EXPECT_EQ(a.m_strAuthor, "Au");
    EXPECT_EQ(a.m_strUser, "U");
    EXPECT_EQ(a.m_nElo, 2600);
    EXPECT_EQ(a.m_nK, 20);
    EXPECT_EQ(a.m_nWins, 3);
    EXPECT_EQ(a.m_nDraws, 4);
    EXPECT_EQ(a.m_nLosses, 5);
    EXPECT_EQ(a.m_nScore, 6);
    EXPECT_EQ(a.m_strPositionCmd, "position fen");

    // An absolute path inside the program folder is kept relative; the same name gets _01.
    const CPlayer b = ctrl.EngineEntry(1);
    EXPECT_EQ(b.m_strPath, "engines/b/beta");
    EXPECT_EQ(b.m_strUniqueName, "Alpha (x)_01");
    EXPECT_EQ(b.m_strAuthor, "");
    EXPECT_EQ(b.m_nElo, 0);
    // A UCI engine stored with the bare "fen" prefix, which UCI engines ignore, gets "position fen".
    EXPECT_EQ(b.m_strPositionCmd, "position fen");

    // The missing file and the second row of alpha's file are skipped; protocol 3 has no
    // position command; a name that starts with "@@" keeps it.
    const CPlayer c = ctrl.EngineEntry(2);
    EXPECT_EQ(c.m_strPath, "engines/c/gamma");
    EXPECT_EQ(c.m_strName, "@@Gamma");
    EXPECT_EQ(c.m_strPositionCmd, "");
    EXPECT_EQ(c.m_bLeague, 0);
    // Database text is UTF-8, the program's text GBK.
    EXPECT_EQ(ctrl.EngineEntry(3).m_strName, Gbk("中"));
    EXPECT_EQ(ctrl.EngineEntry(3).m_bLeague, 1);
}

TEST_F(EngineList, AGeneratedNameIsCheckedAgain) {
    touch("e1");
    touch("e2");
    touch("e3");
    seed(
        "insert into engines(vidx,vpath,vprot,vname) values (1,'e1',1,'eng_02');"
        "insert into engines(vidx,vpath,vprot,vname) values (2,'e2',1,'eng');"
        "insert into engines(vidx,vpath,vprot,vname) values (3,'e3',1,'eng');");
    CEngineCtrl ctrl;
    ASSERT_EQ(ctrl.EngineCount(), 3);
    EXPECT_EQ(ctrl.EngineEntry(2).m_strUniqueName, "eng_03");
}

TEST_F(EngineList, AtMost64EnginesLoad) {
    std::string sql;
    for (int i = 1; i <= 70; ++i) {
        touch("e" + std::to_string(i));
        sql += "insert into engines(vidx,vpath,vprot,vname) values (" + std::to_string(i) + ",'e" + std::to_string(i) +
               "',1,'n" + std::to_string(i) + "');";
    }
    seed(sql);
    CEngineCtrl ctrl;
    EXPECT_EQ(ctrl.EngineCount(), 64);
    EXPECT_EQ(ctrl.EngineEntry(63).m_strName, "n64");
}

// UCI rows stored with the bare "fen" prefix are written back with the corrected one.
TEST_F(EngineList, SavingRenumbersDropsRepeatedNamesAndKeepsEveryText) {
    for (const char* e : {"e1", "e2", "e3", "e4"}) touch(e);
    seed(
        "insert into engines values (NULL,1,'e1',1,0,'one','c1','a1','u1',2500,20,1,2,3,4,'fen');"
        "insert into engines values (NULL,2,'e2',2,1,'two','c2','a2','u2',2400,10,0,0,0,0,'position fen');"
        "insert into engines values (NULL,3,'e3',1,0,'three',NULL,NULL,NULL,0,0,0,0,0,0,'fen');"
        "insert into engines values (NULL,4,'e4',1,0,'four',NULL,NULL,NULL,0,0,0,0,0,0,'fen');");
    {
        CEngineCtrl ctrl;
        ASSERT_EQ(ctrl.EngineCount(), 4);
        ctrl.m_cur[1].m_nListIndex = 3;  // red plays "four"
        ctrl.ChangeEngineList([](CEngineCtrl::EngineListWords list) {
            list.players[1].m_strName = "two [b]@@x";
            list.players[2].m_strUniqueName = "ONE";
        });
        ctrl.SaveEngineList();
        EXPECT_EQ(ctrl.EngineCount(), 3);
        EXPECT_EQ(ctrl.EngineEntry(1).m_strName, "two (b)");
        EXPECT_EQ(ctrl.EngineEntry(2).m_strName, "four");
        EXPECT_EQ(ctrl.EngineEntry(3).m_nType, PLAYER_FREE);
        EXPECT_EQ(ctrl.m_cur[1].m_nListIndex, 2);
    }  // the destructor saves once more, with the same result
    EXPECT_EQ(rows("vidx, vpath, vprot, vleag, vname, vcopyr, vauthor, vuser, velo, vk, vwinc, vdrawc, vfailc, vscore, "
                   "vconfig"),
              "1|e1|1|0|one|c1|a1|u1|2500|20|1|2|3|4|position fen\n"
              "2|e2|2|1|two (b)|c2|a2|u2|2400|10|0|0|0|0|position fen\n"
              "3|e4|1|0|four||||0|0|0|0|0|0|position fen\n");
}

// A folder of engines that is not mounted yet when the program starts, or goes away while it
// runs, costs the user nothing: the engine is not offered meanwhile, and once its file is back
// the next start lists it again with its rating and record.
TEST_F(EngineList, AnEngineWhoseFileIsAwayKeepsItsRowUntilItIsBack) {
    for (const char* e : {"e1", "e3"}) touch(e);
    seed(
        "insert into engines values (NULL,1,'e1',1,0,'one',NULL,NULL,NULL,2500,20,1,2,3,4,'fen');"
        "insert into engines values (NULL,2,'mnt/e2',2,1,'two','c2','a2','u2',2400,10,5,6,7,8,'position fen');"
        "insert into engines values (NULL,3,'e3',1,0,'three',NULL,NULL,NULL,0,0,0,0,0,0,'fen');");
    {
        CEngineCtrl ctrl;
        ASSERT_EQ(ctrl.EngineCount(), 2);
        EXPECT_EQ(ctrl.EngineEntry(1).m_strName, "three");
        std::filesystem::remove(folder.file("e3"));  // away while the program runs
        ctrl.SaveEngineList();
        EXPECT_EQ(ctrl.EngineCount(), 2);
    }
    EXPECT_EQ(rows("vidx, vpath, vprot, vleag, vname, vcopyr, vauthor, vuser, velo, vk, vwinc, vdrawc, vfailc, vscore, "
                   "vconfig"),
              "1|e1|1|0|one||||2500|20|1|2|3|4|position fen\n"
              "2|e3|1|0|three||||0|0|0|0|0|0|position fen\n"
              "3|mnt/e2|2|1|two|c2|a2|u2|2400|10|5|6|7|8|position fen\n");

    touch("mnt/e2");
    touch("e3");
    CloseConfigDatabases();
    CEngineCtrl back;
    ASSERT_EQ(back.EngineCount(), 3);
    const CPlayer two = back.EngineEntry(2);
    EXPECT_EQ(two.m_strName, "two");
    EXPECT_EQ(two.m_bLeague, 1);
    EXPECT_EQ(two.m_nElo, 2400);
    EXPECT_EQ(two.m_nScore, 8);
    EXPECT_EQ(back.LeaguePlayerCount(), 1);
}

// The engine manager writes the table from its grid; an engine that was away when the list was
// read is kept by that too, unless the grid lists the same file again.
TEST_F(EngineList, TheManagersSaveKeepsTheEnginesThatAreAway) {
    touch("e1");
    seed(
        "insert into engines(vidx,vpath,vprot,vname,velo) values (1,'e1',1,'one',2500);"
        "insert into engines(vidx,vpath,vprot,vname,velo) values (2,'mnt/e2',2,'two',2400);"
        "insert into engines(vidx,vpath,vprot,vname,velo) values (3,'mnt/e3',2,'three',2300);");
    CEngineCtrl ctrl;
    ASSERT_EQ(ctrl.EngineCount(), 1);
    EngineGrid grid;
    grid[0] = RowOfPlayer(ctrl.EngineEntry(0), false);
    grid[1] = {false, "three again", "", "UCCI", "2000", "20", "0", "0", "0", "0", "", "mnt/e3"};
    ASSERT_TRUE(SaveEngineGrid(folder.path(), grid, ctrl.AbsentEngines()));
    EXPECT_EQ(rows("vidx, vpath, vname, velo"),
              "1|e1|one|2500\n"
              "2|mnt/e3|three again|2000\n"
              "3|mnt/e2|two|2400\n");
}

// An engine's own texts may be in any encoding: what is no GBK keeps its readable part, with "?"
// for each bad byte, instead of becoming empty in the file while memory keeps the original.
TEST_F(EngineList, AuthorAndCopyrightThatAreNoGbkKeepWhatALossyConversionKeeps) {
    touch("e1");
    seed("insert into engines values (NULL,1,'e1',1,0,'one','c1','a1','u1',2500,20,1,2,3,4,'fen');");
    {
        CEngineCtrl ctrl;
        ASSERT_EQ(ctrl.EngineCount(), 1);
        ctrl.ChangeEngineList([](CEngineCtrl::EngineListWords list) {
            list.players[0].m_strAuthor = "Li \xFF\xBA\xEC";          // a bad byte, then 红
            list.players[0].m_strCopyright = "(c) 2026 \x80 Li\xBA";  // a bad byte, a cut character
        });
        ctrl.SaveEngineList();
    }
    EXPECT_EQ(rows("vauthor, vcopyr"), "Li ?红|(c) 2026 ? Li?\n");
}

TEST_F(EngineList, FailedSaveLeavesTheTableAsItWas) {
    touch("e1");
    seed(
        "insert into engines(vidx,vpath,vprot,vname) values (1,'e1',1,'one');"
        "create trigger refuse before insert on engines begin select raise(abort, 'refused'); end;");
    {
        CEngineCtrl ctrl;
        ASSERT_EQ(ctrl.EngineCount(), 1);
        ctrl.ChangeEngineList([](CEngineCtrl::EngineListWords list) { list.players[0].m_strName = "renamed"; });
        ctrl.SaveEngineList();
    }
    EXPECT_EQ(rows("vidx, vname"), "1|one\n");
}

TEST_F(EngineList, ACorruptDatabaseGivesAnEmptyListAndIsNotOverwritten) {
    touch("e1");
    const std::string corrupt = "SQLite format 3" + std::string(4096, '\x7f');
    folder.write("engines.db", corrupt);
    {
        CEngineCtrl ctrl;
        EXPECT_EQ(ctrl.EngineCount(), 0);
        ctrl.ChangeEngineList([](CEngineCtrl::EngineListWords list) {
            list.players[0].m_nType = PLAYER_ENGINE;
            list.players[0].m_strPath = "e1";
            list.players[0].m_strName = "one";
        });
    }
    EXPECT_EQ(folder.read("engines.db"), corrupt);
}

TEST_F(EngineList, FindEngineIgnoresCaseAndChoosesTheWeakestSlot) {
    CEngineCtrl ctrl;
    ctrl.ChangeEngineList([](CEngineCtrl::EngineListWords list) {
        for (int i = 0; i < 64; ++i) {
            CPlayer& p = list.players[i];
            p.m_nType = i == 5 ? PLAYER_HUMAN : PLAYER_ENGINE;
            p.m_strUniqueName = "e" + std::to_string(i);
            p.m_nScore = i < 10 ? 0 : 5;
            p.m_nElo = 2500;
        }
        list.players[7].m_nElo = 2400;  // lowest score and lowest rating among engines
        list.players[8].m_nElo = 2400;
        list.count = 64;
    });
    EXPECT_EQ(ctrl.FindEngine("E12", 0), 12);
    EXPECT_EQ(ctrl.FindEngine("nobody", 0), -1);
    EXPECT_EQ(ctrl.FindEngine("nobody", 1), 7);
    EXPECT_EQ(ctrl.IsNewEngineName("E3"), 0);
    EXPECT_EQ(ctrl.IsNewEngineName("x"), 1);
    ctrl.ChangeEngineList([](CEngineCtrl::EngineListWords list) { list.players[40].m_nType = PLAYER_FREE; });
    EXPECT_EQ(ctrl.FindEngine("nobody", 1), 40);
    ctrl.ChangeEngineList([](CEngineCtrl::EngineListWords list) {  // keep the destructor's save empty
        for (CPlayer& p : list.players) p = CPlayer();
        list.count = 0;
    });
}

}  // namespace
