// Engines that fail the user in the whole program: one that dies at every search is loaded again
// once, then left out with the failure in the caption, and the user plays on with another engine.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "app/chess_doc.h"
#include "app/ui/main_frame.h"
#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "engine/engine_ctrl.h"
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
