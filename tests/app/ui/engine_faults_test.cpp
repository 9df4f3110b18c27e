// Engines that fail the user in the whole program: one that dies at every search is loaded again
// once, then left out with the failure in the caption, and the user plays on with another engine.
// Closing the window while the program waits for an engine that stalls, floods or ends takes
// effect at once, not when the wait's bound runs out, and leaves no engine process; a load given
// up by itself tells the user which engine did not answer.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/chess_doc.h"
#include "app/ui/main_frame.h"
#include "base/ctrl_states.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "common/child_pids.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_load_choice.h"
#include "platform/command_ids.h"
#include "platform/qt/gbk_qstring.h"
#include "shell_fixture.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {

using namespace std::chrono_literals;
using shell_test::PumpUntil;

// Identifies itself as a UCCI engine and dies at the first "go", as a crashing engine does.
const char* const kDiesAtGo =
    "on ucci\nsay id name Dier\nsay ucciok\n"
    "on isready\nsay readyok\n"
    "on-prefix go\ncrash\n";
const std::string kBlackReloadFailed = Gbk("黑方引擎重载失败!");
const std::string kRedReloadFailed = Gbk("红方引擎重载失败!");

class EngineFaultsTest : public ShellFixture {
protected:
    void SearchShallow() {
        Doc().Clocks().m_nTimeMode = TM_DEPTH;
        Doc().Clocks().m_nDepth = 3;
    }
    void GiveTheEngineBlack() {
        {
            std::lock_guard lock(g_csRequest);
            g_nEngineSideRequest = SIDE_BLACK;
        }
        ASSERT_TRUE(PumpUntil([&] { return g_nEngineSideRequest == 0 && Doc().Ctrl().m_nEngineSides == SIDE_BLACK; }));
    }
    std::string Caption() const { return platform::QStringToGbk(app->Frame()->windowTitle()); }
};

TEST_F(EngineFaultsTest, AnEngineThatDiesAtEverySearchIsLoadedAgainOnceThenLeftOutAndPlayGoesOn) {
    const std::string dier = folder.addFakeEngine("dier", kDiesAtGo);
    Start();
    ASSERT_GT(Doc().Ctrl().LoadEngine(SIDE_BLACK, 0, dier, nullptr), 0);
    SearchShallow();
    ASSERT_NO_FATAL_FAILURE(GiveTheEngineBlack());
    ASSERT_NO_FATAL_FAILURE(ClickMove(FirstListedMove()));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; })) << "the user's move was played";

    // It died at its search, was loaded again, and died again in the same position: the side
    // is left without engine, the caption says why, and the window is the user's again.
    ASSERT_TRUE(PumpUntil([&] { return Caption() == kBlackReloadFailed; }, 120s)) << Caption();
    ASSERT_TRUE(PumpUntil([&] { return app->Frame()->isEnabled() && Doc().Ctrl().IsEngineLoaded(0) == 0; }));
    const auto received = TestFolder::received(dier);
    EXPECT_EQ(
        std::count_if(received.begin(), received.end(), [](const std::string& l) { return l.rfind("go", 0) == 0; }), 2)
        << "one search before the reload and one after it";
    EXPECT_EQ(Doc().PlayedPly(), 2) << "nothing was played for black";

    // Past the failure: the user loads a sound engine for black, and it answers in that position.
    ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK));
    SearchShallow();
    ASSERT_NO_FATAL_FAILURE(GiveTheEngineBlack());
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 3 && g_bEngineThinking == 0; }, 120s))
        << "black's new engine answered";
    ASSERT_NO_FATAL_FAILURE(ClickMove(FirstListedMove()));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 5 && g_bEngineThinking == 0; }, 120s))
        << "and goes on answering";
}

// An engine that dies at every analysis is left out as well, and the board is the user's again:
// the analysis switch is off, so nothing waits for an engine that is gone, and the user's moves
// are played.
TEST_F(EngineFaultsTest, AnAnalysingEngineThatDiesForGoodLeavesTheBoardToTheUser) {
    const std::string dier = folder.addFakeEngine("dier", kDiesAtGo);
    Start();
    ASSERT_GT(Doc().Ctrl().LoadEngine(SIDE_RED, 0, dier, nullptr), 0);
    app->Frame()->OnCommand(ID_ENGINE_ANALYSIS);  // 分析模式
    ASSERT_TRUE(PumpUntil([&] { return Caption() == kRedReloadFailed; }, 120s)) << Caption();
    ASSERT_TRUE(PumpUntil([&] { return app->Frame()->isEnabled() && Doc().Ctrl().IsEngineLoaded(1) == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return Doc().Ctrl().m_bAnalysis == 0 && g_nCtrlState == kStateIdle; }))
        << "analysis " << Doc().Ctrl().m_bAnalysis << ", state " << g_nCtrlState;
    QAction* analysis = app->Frame()->Action(ID_ENGINE_ANALYSIS);
    emit app->Frame()->MenuOf(ID_ENGINE_ANALYSIS)->aboutToShow();
    EXPECT_FALSE(analysis->isChecked());

    ASSERT_NO_FATAL_FAILURE(ClickMove(FirstListedMove()));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; }, 30s)) << "the user's move was played";
    ASSERT_NO_FATAL_FAILURE(ClickMove(FirstListedMove()));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 3; }, 30s)) << "and the next one";
}

}  // namespace

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace engine_wait_close {

using namespace std::chrono_literals;
using shell_test::PumpUntil;
using Clock = std::chrono::steady_clock;

// Each wait is given this bound here: a close that waited for it would come far too late.
constexpr std::chrono::milliseconds kWaitBound = 90s;

const char* const kNeverReady = "on uci\nsay id name Stall\nsay uciok\n";
const char* const kFloodsOptions =
    "on uci\nsay id name Flood\nflood 200000 option name Switch type check default false\nsay uciok\n";
const char* const kEndsAtIsReady = "on uci\nsay id name Ender\nsay uciok\non isready\nexit 0\n";
// Ready at its load; a new game's set-up holds it for an hour, and a search gets no answer.
const char* const kStallsAtNewGame =
    "on uci\nsay id name Sleeper\nsay uciok\non isready\nsay readyok\non ucinewgame\nsleep 3600000\n";
const char* const kNeverAnswers = "on uci\nsay id name Thinker\nsay uciok\non isready\nsay readyok\n";

bool Heard(const std::string& engine, const std::string& line) {
    const std::vector<std::string> heard = TestFolder::received(engine);
    return std::find(heard.begin(), heard.end(), line) != heard.end();
}

class EngineWaitCloseTest : public ShellFixture {
protected:
    EngineWaitCloseTest() {
        engine::EngineTimings& t = engine::engineTimings();
        t.identifyLimitMs = static_cast<int>(kWaitBound.count());
        t.loadIdleFailPolls = 1000000;
        t.readyWaitMs = static_cast<int>(kWaitBound.count());
    }

    // The user closes the main window as soon as the condition holds, also while start-up runs.
    void CloseWhen(std::function<bool()> condition) {
        poll = std::make_unique<QTimer>();
        poll->setInterval(5);
        QObject::connect(poll.get(), &QTimer::timeout, [this, condition] {
            if (!app || !app->Frame() || !app->Frame()->windowHandle() || !condition()) return;
            poll->stop();
            closedAt = Clock::now();
            // As the window manager's close button asks it.
            app->Frame()->windowHandle()->close();
        });
        poll->start();
    }
    // The close took effect long before the wait's bound, the program is down and every engine
    // process with it.
    void ExpectClosedAtOnce(const std::string& wait) {
        ASSERT_TRUE(
            PumpUntil([&] { return app->ShutDown(); }, std::chrono::duration_cast<std::chrono::seconds>(kWaitBound)))
            << "the close never took effect";
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closedAt);
        RecordProperty("close_ms_" + wait, static_cast<int>(took.count()));
        EXPECT_LT(took, kWaitBound / 3) << "the close waited for the engine";
        EXPECT_TRUE(ChildPids().empty()) << "an engine process was left behind";
        EXPECT_EQ(g_pDoc, nullptr);
        app.reset();
    }
    // What the user was told of an engine whose load was given up; empty when nothing.
    std::string ToldOfAnEngineGivenUp() const {
        const std::string words = Gbk("没有应答");
        for (const platform::Question& question : prompter.Asked())
            if (question.text.find(words) != std::string::npos) return question.text;
        return {};
    }
    void ConfigureRedEngine(const std::string& path) {
        SettingFile settings;
        settings.WriteSettingString("Engines", "RedEnginePathName", path);
        settings.WriteSettingInt("Engines", "RedProtocol", PROTOCOL_UCI);
    }

    std::unique_ptr<QTimer> poll;
    Clock::time_point closedAt;
};

// The engine configured for red loads at start-up, the window already shown.
TEST_F(EngineWaitCloseTest, ClosedWhileStartUpLoadsAnEngine) {
    struct Case {
        const char* name;
        const char* script;
        const char* closeAtLine;
        bool endsByItself;
    };
    for (const Case& c :
         {Case{"never-ready", kNeverReady, "isready", false}, Case{"floods-options", kFloodsOptions, "uci", false},
          Case{"ends-at-isready", kEndsAtIsReady, "isready", true}}) {
        SCOPED_TRACE(c.name);
        const std::string engine = folder.addFakeEngine(std::string("engines/") + c.name, c.script);
        ConfigureRedEngine(engine);
        const std::size_t asked = prompter.Asked().size();
        CloseWhen([engine, line = std::string(c.closeAtLine)] { return Heard(engine, line); });
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(ExpectClosedAtOnce(c.name));
        // An engine that ended may have been given up before the close: then the user was told.
        if (!c.endsByItself) {
            EXPECT_EQ(prompter.Asked().size(), asked) << "a close is no failure to report";
        }
        EndMainLoop();
        ResetSharedWords();
    }
}

// Without a close, a configured engine that never gets ready is given up at its bound, and the
// user is told which one.
TEST_F(EngineWaitCloseTest, AStartUpLoadGivenUpNamesTheEngine) {
    engine::engineTimings().identifyLimitMs = 500;
    const std::string engine = folder.addFakeEngine("engines/never-ready", kNeverReady);
    ConfigureRedEngine(engine);
    Start();
    const std::string told = ToldOfAnEngineGivenUp();
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.find(engine), std::string::npos) << told;
    EXPECT_NE(told.find(Gbk("红方")), std::string::npos) << told;
    EXPECT_FALSE(Doc().Ctrl().IsEngineLoaded(1));
}

// The loading dialog's OK loads on the window thread, which serves the window meanwhile.
TEST_F(EngineWaitCloseTest, ClosedWhileTheChosenEngineLoads) {
    const std::string engine = folder.addFakeEngine("engines/never-ready", kNeverReady);
    Start();
    const std::size_t asked = prompter.Asked().size();
    CloseWhen([engine] { return Heard(engine, "isready"); });
    EngineChoice choice;
    choice.redPath = engine;
    choice.redProtocol = PROTOCOL_UCI;
    EXPECT_FALSE(LoadChosenEngines(app->Document()->Ctrl(), choice));
    EXPECT_EQ(prompter.Asked().size(), asked) << "a close is no failure to report";
    ASSERT_NO_FATAL_FAILURE(ExpectClosedAtOnce("chosen"));
}

// The control thread waits for the engine: for the "readyok" of a new game before its first
// search, and for the answer of a search the engine never gives.
TEST_F(EngineWaitCloseTest, ClosedWhileTheControlThreadWaitsForTheEngine) {
    struct Case {
        const char* name;
        const char* script;
        bool newGameFirst;
    };
    for (const Case& c : {Case{"ready", kStallsAtNewGame, true}, Case{"answer", kNeverAnswers, false}}) {
        SCOPED_TRACE(c.name);
        const std::string engine = folder.addFakeEngine(std::string("engines/") + c.name, c.script);
        Start();
        ASSERT_GT(Doc().Ctrl().LoadEngine(SIDE_RED, PROTOCOL_UCI, engine, nullptr), 0);
        if (c.newGameFirst) {
            app->Frame()->OnCommand(ID_FILE_NEW);
            ASSERT_TRUE(PumpUntil([&] { return Heard(engine, "ucinewgame"); }));
        }
        Doc().Clocks().m_nTimeMode = TM_DEPTH;
        Doc().Clocks().m_nDepth = 3;
        {
            std::lock_guard lock(g_csRequest);
            g_nEngineSideRequest = SIDE_RED;
        }
        ASSERT_TRUE(PumpUntil([&] { return g_nEngineSideRequest == 0 && Doc().Ctrl().m_nEngineSides == SIDE_RED; }));
        if (!c.newGameFirst) {
            ASSERT_TRUE(PumpUntil([] { return g_bEngineThinking != 0; }));
        }
        CloseWhen([] { return true; });
        ASSERT_NO_FATAL_FAILURE(ExpectClosedAtOnce(c.name));
        EndMainLoop();
        ResetSharedWords();
    }
}

}  // namespace engine_wait_close
}  // namespace
