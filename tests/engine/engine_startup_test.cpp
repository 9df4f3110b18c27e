// Loading engines for play: the lines each protocol is sent, the log, and engines that die.
#include "base/shared_words.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_text_log.h"
#include "engine/option_command.h"
#include "platform/recording_target.h"
#include "platform/window_messages.h"

#include "common/engine_fixture.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace {

const std::string kStartFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

class LoadEngineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        settings["EngingSet/HashSize"] = "3";
        settings["EngingSet/MultiThreads"] = "1";
        g_bLeagueRunning = 0;
        g_bBlackEngineLost = 0;
        g_bRedEngineLost = 0;
    }
    void TearDown() override {
        g_bLeagueRunning = 0;
        EngineFixture::TearDown();
    }
    static int pidOf(const std::string& engine) {
        std::ifstream in(engine + ".pid");
        int pid = 0;
        in >> pid;
        return pid;
    }
};

TEST_F(LoadEngineTest, UciEngineIsIdentifiedConfiguredAnnouncedAndUnloaded) {
    std::string engine = folder.addFakeEngine("engines/fake-uci", kUciScript);
    CEngineCtrl ctrl(services());
    ctrl.NewGame();  // the first new game after start announces nothing
    int index = -1;
    ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, 0, engine, &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ctrl.IsEngineLoaded(1), 1);
    EXPECT_EQ(ctrl.IsEngineLoaded(0), 0);
    EXPECT_EQ(ctrl.m_nRunning, 2);
    EXPECT_EQ(ctrl.m_pipeUser[1], 0);
    EXPECT_EQ(ctrl.m_cur[1].m_nType, PLAYER_ENGINE);
    EXPECT_EQ(ctrl.m_cur[1].m_nPipeIndex, 1);
    EXPECT_EQ(ctrl.m_cur[1].m_nListIndex, 0);
    EXPECT_EQ(ctrl.m_cur[1].m_strIdName, "FakeUci 1.0");
    EXPECT_EQ(ctrl.EngineEntry(0).m_nPipeIndex, 1);
    EXPECT_EQ(ctrl.EngineCount(), 1);

    ctrl.NewGame();
    EXPECT_EQ(ctrl.QuitEngine(SIDE_RED), 1);
    EXPECT_EQ(ctrl.IsEngineLoaded(1), 0);
    EXPECT_EQ(ctrl.m_cur[1].m_nType, PLAYER_HUMAN);
    EXPECT_EQ(ctrl.m_cur[1].m_strPath, "");
    EXPECT_EQ(ctrl.m_pipeUser[1], -1);
    expectReaped(engine);
    // Both handshakes, then the chosen one again, the options, the new game and the quit.
    EXPECT_EQ(TestFolder::received(engine),
              (Lines{"ucci", "uci", "isready", "uci", "setoption name OwnBook value true",
                     "setoption name Threads value 2", "setoption name Hash value 256", "ucinewgame", "isready",
                     "position fen " + kStartFen + " - - 0 1", "setoption name OwnBook value true", "quit", "quit"}));
    EXPECT_EQ(ctrl.QuitEngine(SIDE_RED), 1);  // nothing loaded: nothing happens
}

// Every start loads the engine again, and every load identifies it: a known engine keeps the
// rating and K factor its entry holds, in the list and in engines.db, session after session.
TEST_F(LoadEngineTest, AKnownEngineKeepsItsRatingAndKFactorAcrossLoadsAndRestarts) {
    std::string engine = folder.addFakeEngine("engines/fake-uci", kUciScript);
    {
        CEngineCtrl ctrl(services());
        int index = -1;
        ASSERT_EQ(ctrl.LoadEngine(SIDE_BLACK, 0, engine, &index), 1);
        EXPECT_EQ(ctrl.EngineEntry(index).m_nK, 20) << "a new engine";
        ctrl.ChangeEngineList([index](CEngineCtrl::EngineListWords list) {
            list.players[static_cast<std::size_t>(index)].m_nK = 16;
            list.players[static_cast<std::size_t>(index)].m_nElo = 2530;
        });
        ctrl.SaveEngineList();
    }
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        CEngineCtrl ctrl(services());
        int index = -1;
        ASSERT_EQ(ctrl.LoadEngine(session == 0 ? SIDE_RED : SIDE_BLACK, 0, engine, &index), 1);
        EXPECT_EQ(ctrl.EngineCount(), 1);
        EXPECT_EQ(ctrl.EngineEntry(index).m_nK, 16);
        EXPECT_EQ(ctrl.EngineEntry(index).m_nElo, 2530);
    }
    EXPECT_EQ(Sqlite3(folder.file("engines.db"), "select velo, vk from engines;"), "2530|16\n");
}

struct ProtocolCase {
    const char* title;
    int protocol;  // given to LoadEngine
    std::string script;
    int expected;
    Lines lines;  // everything the engine receives up to and including the new game's book options
};

TEST_F(LoadEngineTest, EachProtocolReceivesItsOptionAndNewGameLines) {
    const ProtocolCase cases[] = {
        {"UCCI found out",
         0,
         kUcciScript,
         2,
         {"ucci", "uci", "isready", "ucci", "setoption usemillisec true", "setoption usebook true",
          "setoption useegtb true", "setoption threads 2", "setoption hashsize 256", "setoption newgame", "isready",
          "position fen " + kStartFen + " - - 0 1", "setoption usebook true", "setoption useegtb true"}},
        {"UCCI given",
         2,
         kUcciScript,
         2,
         {"ucci", "isready", "setoption usemillisec true", "setoption usebook true", "setoption useegtb true",
          "setoption threads 2", "setoption hashsize 256", "setoption newgame", "isready",
          "position fen " + kStartFen + " - - 0 1", "setoption usebook true", "setoption useegtb true"}},
        {"UCI given",
         1,
         kUciScript,
         1,
         {"uci", "isready", "setoption name OwnBook value true", "setoption name Threads value 2",
          "setoption name Hash value 256", "ucinewgame", "isready", "position fen " + kStartFen + " - - 0 1",
          "setoption name OwnBook value true"}},
        {"third protocol given",
         3,
         "say Initializing multiple threads\nsay readyok\n",
         3,
         {"book on", "smpmt=2", "hash=256M", "hashp=32M", "exit", "new", "setboard " + kStartFen, "FEN " + kStartFen,
          "book on"}},
    };
    int n = 0;
    for (const ProtocolCase& c : cases) {
        SCOPED_TRACE(c.title);
        std::string engine = folder.addFakeEngine("p" + std::to_string(n++) + "/engine", c.script);
        CEngineCtrl ctrl(services());
        ctrl.NewGame();
        ASSERT_EQ(ctrl.LoadEngine(SIDE_BLACK, c.protocol, engine, nullptr), c.expected);
        EXPECT_EQ(ctrl.m_cur[0].m_nProtocol, c.expected);
        ctrl.NewGame();
        ctrl.QuitEngine(SIDE_BLACK);
        Lines expected = c.lines;
        expected.push_back("quit");
        expected.push_back("quit");
        EXPECT_EQ(TestFolder::received(engine), expected);
        if (c.expected == 3) {
            EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(engine).parent_path() / "LOG"));
        }
    }
}

// The program's own setting, which the other tests turn off: an engine searches at the lowest
// priority.
TEST_F(LoadEngineTest, AnEngineRunsAtTheLowestPriority) {
    engine::engineTimings().lowPriority = true;
    std::string engine = folder.addFakeEngine("low", kUciScript);
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.LoadEngine(SIDE_BLACK, 1, engine, nullptr), 1);
    errno = 0;
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(pidOf(engine))), 19);
    EXPECT_EQ(errno, 0);
    ctrl.QuitEngine(SIDE_BLACK);
}

TEST_F(LoadEngineTest, ThirdProtocolIsRecognisedByItsBanner) {
    // The banner phase reads the first two lines; the engine prints three at once, so the
    // finishing line waits for the answer loop. The long banner wait leaves a busy machine
    // ample time to start the engine.
    engine::engineTimings().bannerWaitMs = 2000;
    std::string engine =
        folder.addFakeEngine("wb/engine", "say Initializing multiple threads\nsay 2 threads\nsay readyok\n");
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, 0, engine, nullptr), 3);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("wb/LOG")));
    ctrl.QuitEngine(SIDE_RED);
    EXPECT_EQ(TestFolder::received(engine), (Lines{"book on", "smpmt=2", "hash=256M", "hashp=32M", "quit", "quit"}));
}

TEST_F(LoadEngineTest, TournamentRulesDisabledOptionsAndEngineFamilies) {
    struct Case {
        const char* title;
        bool league;
        bool disabled;
        int protocol;
        std::string script;
        Lines afterHandshake;
    };
    const std::string ggChess = Gbk("on uci\nsay id name 佳佳\n") + kUciOptions + "say uciok\n";
    const std::string deepsky =
        "say deepsky 9 by Team\non uci\n" + kUciOptions + "say uciok\non isready\nsay readyok\n";
    const std::string deepskyUcci =
        "say deepsky 9 by Team\non ucci\n" + kUcciOptions + "say ucciok\non isready\nsay readyok\n";
    const Case cases[] = {
        {"UCCI in a tournament",
         true,
         false,
         2,
         kUcciScript,
         {"isready", "setoption usemillisec true", "setoption repetition asianrule", "setoption drawmoves 120",
          "setoption usebook true", "setoption useegtb true", "setoption threads 4", "setoption hashsize 256"}},
        {"options disabled", false, true, 2, kUcciScript, {"isready", "setoption usemillisec true"}},
        {"ggChess family",
         false,
         false,
         1,
         ggChess,
         {"setoption OwnBook value true", "setoption Threads value 2", "setoptionuci Threads value 2",
          "setoption Hash value 256"}},
        {"deepsky family",
         false,
         false,
         1,
         deepsky,
         {"isready", "setoption name OwnBook value true", "setoption name Threads value 2",
          "setoption name hash value 256"}},
        // The lower-case spelling is a UCI option name; the UCCI line must stay intact.
        {"deepsky family speaking UCCI",
         false,
         false,
         2,
         deepskyUcci,
         {"isready", "setoption usemillisec true", "setoption usebook true", "setoption useegtb true",
          "setoption threads 2", "setoption hashsize 256"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        g_bLeagueRunning = c.league ? 1 : 0;
        settings["LeagueMatch/ThreadsIndex"] = "3";
        settings["EngingSet/Disabled"] = c.disabled ? "1" : "0";
        EngineServices s = services();
        s.ruleSet = [] { return 1; };
        s.naturalMoveLimit = [] { return 120; };
        std::string engine = folder.addFakeEngine("f" + std::to_string(n++), c.script);
        CEngineCtrl ctrl(s);
        const int protocol = c.protocol;
        ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, protocol, engine, nullptr), protocol);
        ctrl.QuitEngine(SIDE_RED);
        Lines expected{protocol == 2 ? "ucci" : "uci"};
        expected.insert(expected.end(), c.afterHandshake.begin(), c.afterHandshake.end());
        expected.push_back("quit");
        expected.push_back("quit");
        EXPECT_EQ(TestFolder::received(engine), expected);
    }
}

TEST_F(LoadEngineTest, SameEngineOnBothSidesIsAnnouncedOnce) {
    std::string engine = folder.addFakeEngine("both", kUcciScript);
    CEngineCtrl ctrl(services());
    ctrl.NewGame();
    ASSERT_EQ(ctrl.LoadEngine(SIDE_BLACK, 2, engine, nullptr), 2);
    ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, 2, engine, nullptr), 2);
    EXPECT_EQ(ctrl.m_cur[0].m_nListIndex, ctrl.m_cur[1].m_nListIndex);
    EXPECT_EQ(ctrl.EngineCount(), 1);
    ctrl.NewGame();
    ctrl.QuitEngine(SIDE_BLACK);
    ctrl.QuitEngine(SIDE_RED);
    int newGames = 0;
    for (const std::string& line : TestFolder::received(engine)) newGames += line == "setoption newgame";
    EXPECT_EQ(newGames, 1);
}

TEST_F(LoadEngineTest, LogAndOutputPaneGetEveryLineButSearchProgress) {
    settings["EngingSet/SaveEngineLog"] = "1";
    settings["EngingSet/EngineLogFile"] = "EngineLog.htm";
    std::string engine = folder.addFakeEngine("logged", kUciScript);
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, 1, engine, nullptr), 1);
    platform::RecordingTarget pane;
    platform::MainBus().Attach(pane);
    ctrl.m_hNotify[CEngineCtrl::NOTIFY_ENGINE_OUTPUT] = &pane;
    ctrl.m_nCmdSide = SIDE_RED;
    ctrl.SendCommand("go depth 1 <b>");
    std::string line;
    Lines read;
    for (int i = 0; i < 1000 && (read.empty() || read.back() != "bestmove h2e2"); ++i)
        if (ReadEngineLineWait(ctrl, line)) read.push_back(line);
    ASSERT_EQ(read.size(), 4u);
    platform::MainBus().DispatchPending();
    std::vector<std::pair<std::string, long>> shown;
    for (const auto& record : pane.Records()) {
        EXPECT_EQ(record.message.id, platform::UM_ENGINETEXT);
        for (const std::string& text : std::any_cast<EngineTextLines>(record.message.payload))
            shown.emplace_back(text, record.message.lparam);
    }
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, long>>{{"info depth 2 score 12 pv h2e2 h9g7", 1},
                                                                {"bestmove h2e2", 1}}));
    platform::MainBus().Detach(pane);
    ctrl.QuitEngine(SIDE_RED);

    std::string log = folder.read("EngineLog.htm");
    auto entries = [&](const std::string& colour) {
        Lines found;
        std::string open = "<font color=\"#" + colour + "\">";
        for (size_t at = 0; (at = log.find(open, at)) != std::string::npos;) {
            at += open.size();
            found.push_back(log.substr(at, log.find("</font><br>", at) - at));
        }
        return found;
    };
    EXPECT_EQ(entries("FF00FF"),
              (Lines{"uci", "isready", "setoption name OwnBook value true", "setoption name Threads value 2",
                     "setoption name Hash value 256", "go depth 1 &lt;b&gt;", "quit", "quit"}));
    EXPECT_EQ(
        entries("FF0000"),
        (Lines{"id name FakeUci 1.0", "id author Tester", "option name Hash type spin default 16 min 1 max 1024",
               "option name Threads type spin default 1 min 1 max 512", "option name Ponder type check default false",
               "option name OwnBook type check default false", "option name BookFile type string default book.bin",
               "option name NalimovPath type string default egtb",
               "option name MultiPV type spin default 1 min 1 max 500", "uciok", "readyok",
               "info depth 2 score 12 pv h2e2 h9g7", "bestmove h2e2"}));
    Lines sections = entries("008000");
    ASSERT_EQ(sections.size(), 5u);  // the four header entries and the end of the load
    EXPECT_EQ(sections[4], "----------------------------------------\n\n");
    EXPECT_TRUE(entries("000080").empty());
}

TEST_F(LoadEngineTest, EngineKilledFromOutsideIsReportedLostAndReaped) {
    std::string engine = folder.addFakeEngine("victim", kUciScript);
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, 1, engine, nullptr), 1);
    ASSERT_EQ(::kill(pidOf(engine), SIGKILL), 0);

    ctrl.m_nCmdSide = SIDE_RED;
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + kEngineHang;
    while (!g_bRedEngineLost && std::chrono::steady_clock::now() < deadline) ctrl.ReadLine(line);
    EXPECT_EQ(g_bRedEngineLost, 1);
    EXPECT_EQ(g_bBlackEngineLost, 0);
    EXPECT_EQ(ctrl.IsEngineLoaded(1), 0);
    EXPECT_EQ(ctrl.m_nRunning & 2, 0);
    EXPECT_EQ(ctrl.m_pipeUser[1], -1);
    EXPECT_EQ(ctrl.m_cur[1].m_nPipeIndex, -1);
    EXPECT_EQ(ctrl.m_cur[1].m_nListIndex, -1);
    // The player keeps its name and protocol; the list keeps the engine.
    EXPECT_EQ(ctrl.m_cur[1].m_nProtocol, 1);
    EXPECT_EQ(ctrl.EngineCount(), 1);
    expectReaped(engine);
    EXPECT_EQ(ctrl.ReadLine(line), 0);
    ctrl.SendCommand("isready");  // no engine on the side: nothing is written, nothing breaks
}

TEST_F(LoadEngineTest, WritingToAnEngineThatEndedFailsCleanly) {
    std::string engine = folder.addFakeEngine("quitter", kUciScript + "on stop\nexit 0\n");
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.LoadEngine(SIDE_BLACK, 1, engine, nullptr), 1);
    ctrl.m_nCmdSide = SIDE_BLACK;
    ctrl.SendCommand("stop");  // the engine exits
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + kEngineHang;
    while (!g_bBlackEngineLost && std::chrono::steady_clock::now() < deadline) {
        ctrl.SendCommand("isready");
        ctrl.ReadLine(line);
    }
    EXPECT_EQ(g_bBlackEngineLost, 1);
    EXPECT_EQ(ctrl.IsEngineLoaded(0), 0);
    expectReaped(engine);
}

TEST_F(LoadEngineTest, SilentEngineIsNotLoadedAndTheSideStaysFree) {
    shortSilence();
    std::string engine = folder.addFakeEngine("mute", "# answers nothing\n");
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, 0, engine, nullptr), 0);
    EXPECT_EQ(ctrl.IsEngineLoaded(1), 0);
    EXPECT_EQ(ctrl.m_nRunning, 0);
    EXPECT_EQ(ctrl.m_cur[1].m_nPipeIndex, -1);
    EXPECT_EQ(ctrl.EngineCount(), 0);
    expectReaped(engine);
    EXPECT_EQ(TestFolder::received(engine), (Lines{"ucci", "uci", "ucci", "uci"}));
    // A missing file is refused before anything is touched.
    EXPECT_EQ(ctrl.LoadEngine(SIDE_RED, 0, folder.file("missing"), nullptr), 0);
    // cat answers every line with itself: it is no engine, and the side stays free for the next.
    ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, 0, "/bin/cat", nullptr), 0);
    EXPECT_EQ(ctrl.IsEngineLoaded(1), 0);
    EXPECT_EQ(ctrl.m_nRunning, 0);
    EXPECT_EQ(ctrl.EngineCount(), 0);
    patientAgain();
    EXPECT_EQ(ctrl.LoadEngine(SIDE_RED, 0, FairyStockfishPath(), nullptr), 2);
    EXPECT_EQ(ctrl.IsEngineLoaded(1), 1);
}

TEST_F(LoadEngineTest, FairyStockfishPlaysInTheProtocolThatWasChosen) {
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, 0, FairyStockfishPath(), nullptr), 2);
    ctrl.m_nCmdSide = SIDE_RED;
    ctrl.SendCommand("position fen " + kStartFen + " - - 0 1");
    ctrl.SendCommand("go depth 3");
    std::string line;
    std::string best;
    auto deadline = std::chrono::steady_clock::now() + kEngineHang;
    while (best.empty() && std::chrono::steady_clock::now() < deadline)
        if (ctrl.ReadLine(line) && line.rfind("bestmove ", 0) == 0) best = line;
    ctrl.QuitEngine(SIDE_RED);
    // Xiangqi coordinates with ranks 0 to 9: the engine was put back into UCCI after "uci".
    ASSERT_GE(best.size(), 13u) << best;
    std::string move = best.substr(9, 4);
    EXPECT_TRUE(move[0] >= 'a' && move[0] <= 'i' && move[1] >= '0' && move[1] <= '9') << best;
    EXPECT_TRUE(move[2] >= 'a' && move[2] <= 'i' && move[3] >= '0' && move[3] <= '9') << best;
}

TEST_F(LoadEngineTest, FloodsAndSplitLinesLoseNothing) {
    // 5000 lines in one burst, far more than a pipe holds, then a line written in two parts.
    std::string script = kUciScript;
    script.replace(script.find("on-prefix go\n"), std::string::npos,
                   "on-prefix go\n"
                   "flood 5000 info depth 9 score 1 pv h2e2 h9g7 b0c2 b9c7 a0b0 a9b9 b2b6 h7h3\n"
                   "sayraw bestm\n"
                   "sleep 50\n"
                   "say ove h2e2\n");
    std::string engine = folder.addFakeEngine("flood", script);
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.LoadEngine(SIDE_BLACK, 1, engine, nullptr), 1);
    ctrl.m_nCmdSide = SIDE_BLACK;
    ctrl.SendCommand("go depth 9");
    std::string line;
    int infos = 0;
    std::string last;
    auto deadline = std::chrono::steady_clock::now() + kEngineHang;
    while (last.rfind("bestmove", 0) != 0 && std::chrono::steady_clock::now() < deadline) {
        if (!ctrl.ReadLine(line)) continue;
        last = line;
        infos += line == "info depth 9 score 1 pv h2e2 h9g7 b0c2 b9c7 a0b0 a9b9 b2b6 h7h3";
    }
    EXPECT_EQ(infos, 5000);
    EXPECT_EQ(last, "bestmove h2e2");
    ctrl.QuitEngine(SIDE_BLACK);
}

// An engine that answers the handshake with "uciok" but never answers "isready": the load gives up
// once its one bound is spent, however often the engine answers the handshake said again, and the
// side stays free. A quitting program ends the load at once.
TEST_F(LoadEngineTest, AnEngineThatNeverGetsReadyIsGivenUpWithinTheLoadsBound) {
    const std::string script = "on uci\nsay id name NeverReady\nsay uciok\n";
    engine::EngineTimings& t = engine::engineTimings();
    t.idlePollMs = 5;
    t.roundMs = 1;
    t.handshakeRepeatPoll = 20;  // said again after some 120 ms of silence
    t.identifyLimitMs = 1000;
    const std::string engine = folder.addFakeEngine("engines/never-ready", script);
    {
        CEngineCtrl ctrl(services());
        EXPECT_EQ(ctrl.LoadEngine(SIDE_RED, PROTOCOL_UCI, engine, nullptr), 0);
        EXPECT_EQ(ctrl.IsEngineLoaded(1), 0);
        EXPECT_EQ(ctrl.m_nRunning, 0);
    }
    const Lines got = TestFolder::received(engine);
    const auto handshakes = std::count(got.begin(), got.end(), "uci");
    EXPECT_GE(handshakes, 2) << "the handshake was said again";
    EXPECT_LE(handshakes, 1000 / (20 * 6) + 1) << "no more often than the bound lets it";

    // With the program's own pauses and bound, a quit ends the load before the handshake is said
    // again.
    t = patient;
    t.identifyLimitMs = engine::EngineTimings{}.identifyLimitMs;
    const std::string second = folder.addFakeEngine("engines/never-ready-2", script);
    std::thread quitter([&] {
        const auto deadline = std::chrono::steady_clock::now() + kEngineHang;
        while (std::chrono::steady_clock::now() < deadline) {
            const Lines heard = TestFolder::received(second);
            if (std::find(heard.begin(), heard.end(), "isready") != heard.end()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        g_bQuit = 1;
    });
    {
        CEngineCtrl ctrl(services());
        EXPECT_EQ(ctrl.LoadEngine(SIDE_RED, PROTOCOL_UCI, second, nullptr), 0);
    }
    quitter.join();
    g_bQuit = 0;
    const Lines heard = TestFolder::received(second);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "uci"), 1);
}

// Runs the call on a thread of its own and waits for it as long as an engine may hang; a call
// still waiting then is ended as a quit ends it, and counts as one that did not end by itself.
bool EndsByItself(const std::function<void()>& call) {
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(kEngineHang) == std::future_status::ready) return true;
    g_bQuit = 1;
    done.wait();
    g_bQuit = 0;
    return false;
}

// An engine that ends while it is waited for is waited for no longer, however long the wait's own
// bound: one that exits at its load's "isready" is given up at once (the side stays free and the
// program does not take it for a lost engine to load again), and one that exits at a new game's
// "ucinewgame" ends the wait for that game's "readyok".
TEST_F(LoadEngineTest, AnEngineThatEndsIsWaitedForNoLonger) {
    engine::EngineTimings& t = engine::engineTimings();
    t.identifyLimitMs = 3600000;
    t.loadIdleFailPolls = 1000000;
    t.readyWaitMs = 3600000;
    const std::string atLoad =
        folder.addFakeEngine("engines/ends-at-load", "on uci\nsay id name Ender\nsay uciok\non isready\nexit 0\n");
    {
        CEngineCtrl ctrl(services());
        int loaded = -1;
        ASSERT_TRUE(EndsByItself([&] { loaded = ctrl.LoadEngine(SIDE_RED, PROTOCOL_UCI, atLoad, nullptr); }));
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(ctrl.IsEngineLoaded(1), 0);
        EXPECT_EQ(ctrl.m_nRunning, 0);
        EXPECT_EQ(g_bRedEngineLost, 0);
        expectReaped(atLoad);
    }

    const std::string atNewGame =
        folder.addFakeEngine("engines/ends-at-new-game",
                             "on uci\nsay id name Ender\nsay uciok\non isready\nsay readyok\non ucinewgame\nexit 0\n");
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.LoadEngine(SIDE_BLACK, PROTOCOL_UCI, atNewGame, nullptr), PROTOCOL_UCI);
    ctrl.NewGame();
    ctrl.NewGame();  // the first after start announces nothing; this one asks "isready"
    ctrl.m_nCmdSide = SIDE_BLACK;
    EXPECT_TRUE(EndsByItself([&] { ctrl.AwaitReady(); }));
    expectReaped(atNewGame);
}

// An engine that lists 200,000 options before "uciok" is read at full speed and loaded.
TEST_F(LoadEngineTest, AnEngineListingOptionsWithoutEndIsReadAtFullSpeed) {
    engine::engineTimings().identifyLimitMs = engine::EngineTimings{}.identifyLimitMs;
    const std::string engine = folder.addFakeEngine("engines/many-options",
                                                    "on uci\nsay id name ManyOptions\n"
                                                    "flood 200000 option name Switch type check default false\n"
                                                    "say option name Hash type spin default 16 min 1 max 1024\n"
                                                    "say uciok\non isready\nsay readyok\n");
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, PROTOCOL_UCI, engine, nullptr), PROTOCOL_UCI);
    EXPECT_EQ(ctrl.m_cur[1].m_offeredOptions.size(), 200001u);
    ctrl.QuitEngine(SIDE_RED);
    // The option listed last was taken as offered.
    const Lines got = TestFolder::received(engine);
    EXPECT_NE(std::find(got.begin(), got.end(), "setoption name Hash value 256"), got.end());
}

// A UCI engine that plays many games is told to play xiangqi only when its list of games names
// xiangqi itself, wherever the name stands in the list, however long the list.
TEST_F(LoadEngineTest, TheVariantOptionIsMatchedByWholeNames) {
    std::string manyGames;
    for (int i = 0; manyGames.size() < 900000; ++i) manyGames += " var game" + std::to_string(i);
    const struct {
        const char* name;
        std::string values;
        bool xiangqi;
    } cases[] = {
        {"only_longer_names", "default chess var chess var xiangqihouse var minixiangqi", false},
        {"xiangqi_among_others", "default chess var chess var xiangqihouse var xiangqi var janggi", true},
        {"xiangqi_last_of_a_long_list", "default chess" + manyGames + " var xiangqi", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = kUciScript;
        script.insert(script.find("say uciok\n"), "say option name UCI_Variant type combo " + c.values + "\n");
        const std::string engine = folder.addFakeEngine(std::string("engines/variant-") + c.name, script);
        CEngineCtrl ctrl(services());
        ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, PROTOCOL_UCI, engine, nullptr), PROTOCOL_UCI);
        EXPECT_EQ(ctrl.m_cur[1].m_bRanksFromOne, c.xiangqi);
        ctrl.QuitEngine(SIDE_RED);
        const Lines got = TestFolder::received(engine);
        EXPECT_EQ(std::count(got.begin(), got.end(), "setoption name UCI_Variant value xiangqi"), c.xiangqi ? 1 : 0);
    }
}

TEST_F(LoadEngineTest, BlackEnginesLinesAreLoggedInTheirOwnColour) {
    settings["EngingSet/SaveEngineLog"] = "1";
    settings["EngingSet/EngineLogFile"] = folder.file("black.htm");
    std::string engine = folder.addFakeEngine("black", kUcciScript);
    {
        CEngineCtrl ctrl(services());
        ASSERT_EQ(ctrl.LoadEngine(SIDE_BLACK, 2, engine, nullptr), 2);
        ctrl.QuitEngine(SIDE_BLACK);
    }
    const std::string log = folder.read("black.htm");
    for (const char* line : {"id name FakeUcci", "id author Tester", "ucciok", "readyok"})
        EXPECT_NE(log.find(std::string("<font color=\"#000080\">") + line + "</font><br>"), std::string::npos) << line;
    EXPECT_EQ(log.find("#FF0000"), std::string::npos);
    EXPECT_NE(log.find("<font color=\"#FF00FF\">setoption usemillisec true</font><br>"), std::string::npos);
}

}  // namespace
