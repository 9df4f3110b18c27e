// The control thread's move handler and the rest of the program share one set of words: what
// another party writes while a move is being played (the interface, the screen link's poll, the
// online session) is what the handler reads during the move and what the control thread and the
// controller read after it.
#include "app/chess_doc.h"

#include "base/setting_file.h"
#include "base/shared_words.h"
#include "core/notation.h"
#include "platform/recording_target.h"
#include "platform/scripted_prompter.h"

#include "common/engine_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

// Stands for another thread that writes while the move is being played: the handler rebuilds the
// book lists after it has made the move and before it judges it.
class WriterDuringMove : public play::PlayNeighbours {
public:
    std::function<void()> write;
    void RebuildBookLists(CChessGame&) override {
        if (write) write();
    }
};

class PlayMoveWordsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetSharedWords();
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::MainBus().Attach(frame);
        platform::InstallPrompter(&prompter);
        prompter.SetFallback(platform::Answer::Yes);
        // The program judges the games (draw offers among them).
        SettingFile().WriteSettingInt("ChessRule", "AutoRule", 1);
        CChessDoc::Windows windows;
        windows.play.frame = &frame;
        doc = std::make_unique<CChessDoc>(windows, folder.path() + "LOG/", EngineServices{}, &writer);
        doc->NewGame();
        // No clock that could end these games on time.
        doc->Clocks().m_nTimeMode = TM_DEPTH;
        doc->Clocks().m_nDepth = 3;
    }
    void TearDown() override {
        doc.reset();
        platform::MainBus().Detach(frame);
        platform::InstallPrompter(nullptr);
        ResetSharedWords();
        EngineFixture::TearDown();
    }
    int Play(const char* iccs) { return doc->Control().PlayMove(IccsToMove(iccs), 0, false); }

    platform::RecordingTarget frame;
    platform::ScriptedPrompter prompter{platform::MainBus()};
    WriterDuringMove writer;
    std::unique_ptr<CChessDoc> doc;
};

TEST_F(PlayMoveWordsTest, WordsWrittenDuringAMoveAreOneStateForHandlerAndController) {
    CEngineCtrl& ctrl = doc->Ctrl();

    // The user switches black's engine on and the link poll takes over a ply while red's move is
    // played; the handler clears the user's navigation request. Nothing is lost afterwards.
    g_bUserNavigate = 1;
    writer.write = [&] {
        ctrl.m_nEngineSides = SIDE_BLACK;
        g_nSyncPly = 5;
    };
    EXPECT_EQ(Play("h2e2"), RESULT_NONE);
    EXPECT_EQ(ctrl.m_nEngineSides, SIDE_BLACK);
    EXPECT_EQ(g_nSyncPly, 5);
    EXPECT_EQ(g_bUserNavigate, 0);

    // A draw agreed while black's move is played is judged by that very move, and the game's end
    // is what the control thread reads.
    writer.write = [] { g_nDrawResign = SIDE_BOTH; };
    EXPECT_EQ(Play("h9g7"), RESULT_DRAW);
    EXPECT_EQ(g_nGameResult, RESULT_DRAW);
    EXPECT_EQ(g_nDrawResign, 0);
    EXPECT_EQ(ctrl.m_nEngineSides, 0);

    // The league's force-draw request is used up by the move it ends, so it cannot end the next
    // league game too.
    writer.write = nullptr;
    doc->NewGame();
    g_bLeagueRunning = 1;
    ctrl.m_bForceDraw = 1;
    EXPECT_EQ(Play("h2e2"), RESULT_DRAW);
    EXPECT_EQ(ctrl.m_bForceDraw, 0);
}

}  // namespace
