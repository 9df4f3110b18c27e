// Adding engines: identification against fairy-stockfish and scripted fake engines.
#include "base/config_databases.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_timings.h"

#include "common/engine_fixture.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"

#include <gtest/gtest.h>

namespace {

using engine::EngineTimings;

TEST(EngineTimingsRecord, DefaultsAreTheProgramsValues) {
    EngineTimings t;
    EXPECT_EQ(t.startSettleMs, 100);
    EXPECT_EQ(t.bannerWaitMs, 500);
    EXPECT_EQ(t.initProgressWaitMs, 500);
    EXPECT_EQ(t.initProgressRounds, 120);
    EXPECT_EQ(t.handshakeGapMs, 10);
    EXPECT_EQ(t.idlePollMs, 100);
    EXPECT_EQ(t.roundMs, 10);
    EXPECT_EQ(t.handshakeRepeatPoll, 100);
    EXPECT_EQ(t.addIdleFailPolls, 151);
    EXPECT_EQ(t.loadIdleFailPolls, 301);
    EXPECT_EQ(t.identifyLimitMs, 33000);
    EXPECT_EQ(t.drainWaitMs, 100);
    EXPECT_EQ(t.drainRounds, 100);
    EXPECT_EQ(t.loadSettleMs, 100);
    EXPECT_EQ(t.lineRetryMs, 10);
    EXPECT_EQ(t.lineRetries, 11);
}

class AddEngineTest : public EngineFixture {};

TEST_F(AddEngineTest, FairyStockfishIsRecordedAsUcci) {
    // The engine lives outside the program folder: its path stays absolute.
    int index = -1;
    {
        CEngineCtrl ctrl(services());
        ASSERT_EQ(ctrl.AddEngine(FairyStockfishPath(), &index), 2);
        ASSERT_EQ(index, 0);
        ASSERT_EQ(ctrl.EngineCount(), 1);
        const CPlayer p = ctrl.EngineEntry(0);
        EXPECT_EQ(p.m_nType, PLAYER_ENGINE);
        EXPECT_EQ(p.m_nProtocol, 2);
        EXPECT_EQ(p.m_strPath, FairyStockfishPath());
        EXPECT_EQ(p.m_strUniqueName, "fairy-stockfish");
        EXPECT_EQ(p.m_strName, "fairy-stockfish");
        EXPECT_EQ(p.m_strIdName.rfind("Fairy-Stockfish", 0), 0u) << p.m_strIdName;
        EXPECT_NE(p.m_strAuthor.find("Fabian Fichter"), std::string::npos);
        EXPECT_EQ(p.m_strPositionCmd, "position fen");
        EXPECT_EQ(p.m_nElo, 2500);
        EXPECT_EQ(p.m_nK, 20);
        EXPECT_EQ(p.m_nPipeIndex, -1);
        EXPECT_EQ(p.m_nListIndex, 0);
        // The row is in the table at once, before any save.
        EXPECT_EQ(Sqlite3(folder.file("engines.db"),
                          "select vidx, vpath, vprot, vleag, vname, velo, vk, vwinc, vdrawc, vfailc, vscore, vconfig "
                          "from engines;"),
                  std::string("1|") + FairyStockfishPath() + "|2|0|fairy-stockfish|2500|20|0|0|0|0|position fen\n");
        EXPECT_NE(Sqlite3(folder.file("engines.db"), "select vauthor from engines;").find("Fabian Fichter"),
                  std::string::npos);
        // The same file twice is refused.
        EXPECT_EQ(ctrl.AddEngine(FairyStockfishPath(), &index), 0);
        EXPECT_EQ(ctrl.EngineCount(), 1);
    }
    // After the save at exit the list loads again as it was.
    CEngineCtrl again(services());
    ASSERT_EQ(again.EngineCount(), 1);
    EXPECT_EQ(again.EngineEntry(0).m_strName, "fairy-stockfish");
    EXPECT_EQ(again.EngineEntry(0).m_nProtocol, 2);
}

TEST_F(AddEngineTest, ScriptedUciEngine) {
    std::string engine = folder.addFakeEngine("engines/uci/Engine.EXE", kUciScript);
    CEngineCtrl ctrl(services());
    int index = -1;
    ASSERT_EQ(ctrl.AddEngine(engine, &index), 1);
    const CPlayer p = ctrl.EngineEntry(index);
    EXPECT_EQ(p.m_strPath, "engines/uci/Engine.EXE");
    EXPECT_EQ(p.m_strUniqueName, "engine");
    EXPECT_EQ(p.m_strIdName, "FakeUci 1.0");
    EXPECT_EQ(p.m_strAuthor, "Tester");
    // UCI engines take their positions as "position fen <FEN> moves ...".
    EXPECT_EQ(p.m_strPositionCmd, "position fen");
    EXPECT_EQ(TestFolder::received(engine), (Lines{"ucci", "uci", "isready", "quit", "quit"}));
    EXPECT_EQ(Sqlite3(folder.file("engines.db"), "select vpath, vprot, vname, vconfig from engines;"),
              "engines/uci/Engine.EXE|1|engine|position fen\n");

    // Another file of the same name gets a numbered unique name.
    std::string other = folder.addFakeEngine("other/engine", kUciScript);
    ASSERT_EQ(ctrl.AddEngine(other, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ctrl.EngineEntry(1).m_strUniqueName, "engine_01");
}

TEST_F(AddEngineTest, UcciEngineGetsMillisecondsBeforeItEnds) {
    std::string engine = folder.addFakeEngine("ucci", kUcciScript);
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.AddEngine(engine, nullptr), 2);
    EXPECT_EQ(TestFolder::received(engine),
              (Lines{"ucci", "uci", "isready", "setoption usemillisec true", "quit", "quit"}));
    EXPECT_EQ(ctrl.EngineEntry(0).m_strPositionCmd, "position fen");
}

// One that did not offer the option counts in seconds and is not told otherwise.
TEST_F(AddEngineTest, UcciEngineThatOffersNoMillisecondsIsNotToldOfThem) {
    std::string engine =
        folder.addFakeEngine("ucci-seconds", "on ucci\nsay id name Old\nsay ucciok\non isready\nsay readyok\n");
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.AddEngine(engine, nullptr), 2);
    EXPECT_EQ(TestFolder::received(engine), (Lines{"ucci", "uci", "isready", "quit", "quit"}));
}

struct FamilyCase {
    const char* title;
    std::string script;
    int protocol;
    std::string idName;
    const char* author;
    const char* positionCmd;
};

TEST_F(AddEngineTest, EngineFamiliesAreRecognisedByTheirOutput) {
    const std::string answerUci = "on uci\nsay uciok\non isready\nsay readyok\n";
    const FamilyCase cases[] = {
        {"Gorse banner", "say Gorse 1.05 beta 2 by Someone Else\n" + answerUci, 1, "Gorse 1.05 beta 2", "Someone Else",
         "position fen"},
        {"Gorse version line", "say info version 3.1\n" + answerUci, 1, "Gorse 3.1", "Gorse authors", "position fen"},
        {"deepsky banner", "say deepsky 2 by Deep Team\n" + answerUci, 1, "deepsky 2", "Deep Team", "position fen"},
        {"js200 by id name", "on uci\nsay id name JS200 pro\nsay uciok\non isready\nsay readyok\n", 1, "JS200 pro",
         "unknown", "position fen"},
        // "佳佳" in the name marks the ggChess family: identified at "uciok" without "isready".
        {"ggChess by id name", Gbk("on uci\nsay id name 佳佳 7\nsay uciok\n"), 1, Gbk("ggChess佳佳 7"),
         "ggChess authors", "position fen"},
        {"ggChess line", "on ucci\nsay ggChess-2.5 ready\nsay ucciok\non isready\nsay readyok\n", 1,
         "ggChess-2.5 ready", "ggChess authors", "position fen"},
        {"slow start-up", "say engine init\nsleep 300\nsay init ok\n" + answerUci, 1, "", "unknown", "position fen"},
        {"identified without a protocol", "on uci\nsay id name Slow\nsay info initend\n", 0, "", "", ""},
        {"id protocol", "on ucci\nsay id protocol ucci\nsay id name P\nsay readyok\n", 2, "P", "unknown",
         "position fen"},
    };
    int n = 0;
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.title);
        std::string engine = folder.addFakeEngine("family" + std::to_string(n++), c.script);
        CEngineCtrl ctrl(services());
        int index = -1;
        int players = ctrl.EngineCount();
        ASSERT_EQ(ctrl.AddEngine(engine, &index), c.protocol);
        if (c.protocol == 0) {
            EXPECT_EQ(ctrl.EngineCount(), players);
            continue;
        }
        const CPlayer p = ctrl.EngineEntry(index);
        EXPECT_EQ(p.m_strIdName, c.idName);
        EXPECT_EQ(p.m_strAuthor, c.author);
        EXPECT_EQ(p.m_strPositionCmd, c.positionCmd);
    }
}

// Engines that never identify themselves: nothing is recorded and no process stays behind.
TEST_F(AddEngineTest, EnginesThatNeverIdentifyAreNotRecordedAndAreReaped) {
    shortSilence();
    const struct {
        const char* name;
        std::string script;
        Lines received;
    } cases[] = {
        // The handshake was repeated at the 100th silent poll, then the engine was ended at the 151st.
        {"silent", "# answers nothing\n", {"ucci", "uci", "ucci", "uci", "quit", "quit"}},
        // It died at the first line it was sent.
        {"crash", "on ucci\nsay id name Crashy\ncrash\n", {"ucci"}},
        // A program that only echoes what it is sent is as silent as the first.
        {"echo", "on ucci\nsay ucci\non uci\nsay uci\n", {"ucci", "uci", "ucci", "uci", "quit", "quit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string engine = folder.addFakeEngine(c.name, c.script);
        CEngineCtrl ctrl(services());
        ASSERT_EQ(ctrl.AddEngine(engine, nullptr), 0);
        EXPECT_EQ(ctrl.EngineCount(), 0);
        expectReaped(engine);
        EXPECT_EQ(TestFolder::received(engine), c.received);
        EXPECT_EQ(Sqlite3(folder.file("engines.db"), "select count(*) from engines;"), "0\n");
    }
}

TEST_F(AddEngineTest, EngineThatTalksWithoutEverIdentifyingFailsWhenItsTimeIsUp) {
    engine::engineTimings().identifyLimitMs = 1000;
    std::string engine = folder.addFakeEngine("chatter", "flood 2000 info string still starting\n");
    CEngineCtrl ctrl(services());
    EXPECT_EQ(ctrl.AddEngine(engine, nullptr), 0);
    EXPECT_EQ(ctrl.EngineCount(), 0);
    expectReaped(engine);
}

TEST_F(AddEngineTest, RefusalsTouchNothing) {
    CEngineCtrl ctrl(services());
    EXPECT_EQ(ctrl.AddEngine(folder.file("no-such-engine"), nullptr), 0);
    EXPECT_EQ(ctrl.AddEngine(folder.path(), nullptr), 0);  // a folder, not a file
    folder.write("not-executable", "text");
    EXPECT_EQ(ctrl.AddEngine(folder.file("not-executable"), nullptr), 0);
    EXPECT_EQ(ctrl.EngineCount(), 0);
}

}  // namespace
