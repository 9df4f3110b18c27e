// The engine's arrows on the board in the whole program (offscreen windows, the real control
// thread, fairy-stockfish): the "棋步提示" toggle, its saved setting and the start-up read drive the
// word the control thread looks at, so the best move and the expected reply are drawn while the
// engine analyses and after it has played, turned with the board, and gone with a new game.
#include <QApplication>

#include "app/chess_doc.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "common/test_paths.h"
#include "engine/engine_output.h"
#include "engine/ui/analysis_model.h"
#include "engine/ui/engine_info_bar.h"
#include "platform/window_messages.h"
#include "shell_fixture.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {

using shell_test::PumpUntil;

constexpr unsigned kArrowToggle = ID_BOARD_DRAW_ARROWS;
constexpr unsigned kAnalysisMode = ID_ENGINE_ANALYSIS;
constexpr unsigned kNewGame = ID_FILE_NEW;

class EngineArrowsTest : public ShellFixture {
protected:
    // Red's engine is fairy-stockfish, spoken to in UCCI, loaded by start-up; "DrawArrow" as given.
    void StartWithEngine(int drawArrow) {
        folder.write("setting.ini", "[OTHER]\r\nVer=20160710\r\n");
        SettingFile settings;
        settings.WriteSettingString("Engines", "RedEnginePathName", FairyStockfishPath());
        settings.WriteSettingInt("Engines", "RedProtocol", 2);
        settings.WriteSettingInt("Image", "DrawArrow", drawArrow);
        Start();
        ASSERT_NE(Doc().Ctrl().m_nRunning.load(), 0);
        app->Frame()->resize(1000, 800);
        QApplication::processEvents();
    }
    bool BothArrows() const {
        const auto [first, second] = app->View()->ArrowMoves();
        return first != 0 && second != 0;
    }
    // The piece on an arrow's from-square as the board shows it (view coordinates, like the arrows).
    int PieceOnArrowStart(MOVE move) { return View().Copy().board[move >> 8]; }
    static bool IsRed(int piece) { return (piece & 32) != 0; }
    static bool IsBlack(int piece) { return (piece & 16) != 0; }
    int StoredToggle() const { return SettingFile().ReadSettingInt("Image", "DrawArrow", -1); }
};

TEST_F(EngineArrowsTest, AnalysisDrawsTheBestMoveAndTheReplyWhileTheToggleIsOn) {
    ASSERT_NO_FATAL_FAILURE(StartWithEngine(1));
    EXPECT_EQ(g_bDrawArrow.load(), 1) << "the saved setting is read at start-up";
    CMainFrame& frame = *app->Frame();

    frame.OnCommand(kAnalysisMode);
    ASSERT_TRUE(PumpUntil([&] { return BothArrows(); })) << "the analysis lines reach the board";
    auto [best, reply] = View().ArrowMoves();
    EXPECT_TRUE(IsRed(PieceOnArrowStart(best))) << "red to move: the best move is red's, " << best;
    EXPECT_TRUE(IsBlack(PieceOnArrowStart(reply))) << "the reply is black's, " << reply;
    QApplication::processEvents();
    SaveShot(frame.grab().toImage(), "engine_arrows_analysis");

    // Turned by 180 degrees, the arrows follow the pieces.
    View().SetBoardFlip(2);
    View().SetArrowMoves(0, 0);
    ASSERT_TRUE(PumpUntil([&] { return BothArrows(); })) << "the next analysis line";
    std::tie(best, reply) = View().ArrowMoves();
    EXPECT_TRUE(IsRed(PieceOnArrowStart(best))) << best;
    EXPECT_TRUE(IsBlack(PieceOnArrowStart(reply))) << reply;
    QApplication::processEvents();
    SaveShot(View().grab().toImage(), "engine_arrows_turned");
    View().SetBoardFlip(0);

    // Off: the word the control thread reads is off, the arrows go, the setting is kept, and a line
    // that still comes is not drawn.
    frame.OnCommand(kArrowToggle);
    EXPECT_EQ(g_bDrawArrow.load(), 0);
    EXPECT_EQ(StoredToggle(), 0);
    EXPECT_EQ(View().ArrowMoves(), (std::pair<MOVE, MOVE>{0, 0}));
    ENGINE_LINE line;
    line.moves[0] = best;
    line.moves[1] = reply;
    platform::MainBus().Send(&frame, platform::UM_ENGINEBESTLINE, 0, 0, line);
    EXPECT_EQ(View().ArrowMoves(), (std::pair<MOVE, MOVE>{0, 0}));

    // On again: the control thread sends its lines again.
    frame.OnCommand(kArrowToggle);
    EXPECT_EQ(g_bDrawArrow.load(), 1);
    EXPECT_EQ(StoredToggle(), 1);
    ASSERT_TRUE(PumpUntil([&] { return BothArrows(); }));

    // A new game takes the old game's arrows away.
    frame.OnCommand(kNewGame);
    ASSERT_TRUE(PumpUntil([&] { return !Doc().Ctrl().m_bAnalysis; }));
    EXPECT_TRUE(PumpUntil([&] { return View().ArrowMoves() == std::pair<MOVE, MOVE>{0, 0}; }));
    EXPECT_EQ(g_bDrawArrow.load(), 1) << "the option outlives the game";
}

TEST_F(EngineArrowsTest, AfterTheEnginesMoveTheExpectedReplyIsShown) {
    ASSERT_NO_FATAL_FAILURE(StartWithEngine(1));
    Doc().Clocks().m_nTimeMode = TM_DEPTH;
    Doc().Clocks().m_nDepth = 6;
    {
        std::lock_guard lock(g_csRequest);
        g_nEngineSideRequest = SIDE_RED;
    }
    ASSERT_TRUE(PumpUntil([&] { return Doc().Game().m_nPly == 2 && View().Copy().ply == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return BothArrows(); }));
    const auto [played, reply] = View().ArrowMoves();
    EXPECT_EQ(played, View().Shared().m_nMarkMove) << "the first arrow is the move the engine played";
    EXPECT_EQ(PieceOnArrowStart(played), 0) << "its piece has left: only the reply is drawn";
    EXPECT_TRUE(IsBlack(PieceOnArrowStart(reply))) << reply;
    QApplication::processEvents();
    SaveShot(View().grab().toImage(), "engine_arrows_reply");
}

TEST_F(EngineArrowsTest, OffAtFirstNothingIsDrawn) {
    ASSERT_NO_FATAL_FAILURE(StartWithEngine(0));
    EXPECT_EQ(g_bDrawArrow.load(), 0);
    app->Frame()->OnCommand(kAnalysisMode);
    const auto* pane = static_cast<CEngineInfoBar*>(app->Frame()->Pane(ID_PANE_ANALYSIS)->widget());
    ASSERT_TRUE(PumpUntil([&] { return pane->Model().Rows().Shown() >= 3; })) << "the engine analyses";
    EXPECT_EQ(View().ArrowMoves(), (std::pair<MOVE, MOVE>{0, 0}));
    app->Frame()->OnCommand(kArrowToggle);
    EXPECT_EQ(g_bDrawArrow.load(), 1) << "the toggle reaches the word at once";
    EXPECT_TRUE(PumpUntil([&] { return BothArrows(); }));
    app->Frame()->OnCommand(kNewGame);
    ASSERT_TRUE(PumpUntil([&] { return !Doc().Ctrl().m_bAnalysis; }));
}

}  // namespace
