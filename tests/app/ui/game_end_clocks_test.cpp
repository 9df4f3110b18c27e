// The clocks at a game's end and after it, in the whole program (offscreen windows, the real control
// thread, fairy-stockfish): they stop at the end and stay stopped while the user looks at the
// finished game, showing its end; a move played on from the end starts the clocks of the game that
// goes on.
#include <QApplication>
#include <QClipboard>

#include <fstream>

#include "app/chess_doc.h"
#include "app/ui/game_verdict_display.h"
#include "app/ui/main_frame.h"
#include "app/ui/pane_contents.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "platform/command_ids.h"
#include "shell_fixture.h"
#include "view/ui/clock_display.h"

namespace {
namespace game_end_clocks_test {

using shell_test::PumpUntil;

// Black's king alone on d9; red's rook b7 to b9 mates (a8 holds rank 8, the kings face on e).
constexpr const char* kMateInOne = "3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1";
constexpr int kBlackKingSquare = 0x36;  // d9
constexpr int kResignCommand = platform::ID_GAME_RESIGN;

class GameEndClocksTest : public ShellFixture {
protected:
    void StartWithoutBoxes() {
        SettingFile().WriteSettingInt("ChessRule", "AutoRule", 0);
        Start();
    }
    bool VerdictShown() { return !app->Verdict()->Shown().isEmpty(); }
};

TEST_F(GameEndClocksTest, TheMatedSideTouchingItsKingStartsNoClock) {
    ASSERT_NO_FATAL_FAILURE(StartWithoutBoxes());
    QApplication::clipboard()->setText(QString::fromLatin1(kMateInOne));
    app->Frame()->OnCommand(platform::ID_EDIT_PASTE);
    ASSERT_EQ(Doc().Game().GetFen(Doc().Game().m_nPly).rfind("3k5/R8/1R7/9/", 0), 0u);
    ASSERT_NO_FATAL_FAILURE(LetFairyStockfishPlay(SIDE_RED));
    ASSERT_TRUE(PumpUntil([&] { return VerdictShown(); })) << "ply " << Doc().PlayedPly();
    ASSERT_EQ(g_nGameResult, RESULT_REDWIN);
    EXPECT_FALSE(Doc().Clocks().IsClockRunning()) << "stopped at the mate";

    ASSERT_EQ(Doc().Game().m_board[kBlackKingSquare], 16) << "black's king on d9";
    ASSERT_NO_FATAL_FAILURE(ClickSquare(kBlackKingSquare));
    EXPECT_EQ(View().Shared().m_nSelPiece, 16) << "the king is picked up";
    EXPECT_FALSE(Doc().Clocks().IsClockRunning()) << "a side with no move has no clock to run";
    EXPECT_TRUE(VerdictShown());
}

TEST_F(GameEndClocksTest, AMovePlayedOnAfterAResignationGoesOnWithRunningClocks) {
    ASSERT_NO_FATAL_FAILURE(StartWithoutBoxes());
    // The control thread plays the user's moves only while an engine is loaded; this one plays
    // no side.
    ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK));
    // Red gives up; the give-up is judged when red next moves.
    app->Frame()->OnCommand(kResignCommand);
    ASSERT_EQ(g_nDrawResign, SIDE_RED);
    ASSERT_NO_FATAL_FAILURE(ClickMove(FirstListedMove()));
    ASSERT_TRUE(PumpUntil([&] { return VerdictShown(); }));
    ASSERT_EQ(g_nGameResult, RESULT_BLACKWIN);
    ASSERT_EQ(Doc().PlayedPly(), 1) << "the give-up plays no move";
    EXPECT_FALSE(Doc().Clocks().IsClockRunning());

    // Picking a piece up at the end of the finished game starts no clock.
    const MOVE onward = FirstListedMove();
    ASSERT_NO_FATAL_FAILURE(ClickSquare(onward >> 8));
    EXPECT_NE(View().Shared().m_nSelPiece, 0);
    EXPECT_FALSE(Doc().Clocks().IsClockRunning());

    // The move itself goes on with the game: its verdict goes and black's clock runs.
    ASSERT_NO_FATAL_FAILURE(ClickSquare(onward & 0xFF));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2 && !VerdictShown(); }))
        << app->Verdict()->Shown().toStdString();
    EXPECT_EQ(g_nGameResult, RESULT_NONE);
    EXPECT_FALSE(app->Frame()->windowTitle().contains(QString::fromUtf8("认输")))
        << app->Frame()->windowTitle().toStdString();
    EXPECT_TRUE(Doc().Clocks().IsClockRunning()) << "the game goes on under its clocks";
}

// A person who lets the clock run out has lost on time: the clocks under the board go on showing
// the end (black's run out, red's what it had left) through a new layout of the window, and the
// next game's show the full time.
TEST_F(GameEndClocksTest, AfterALossOnTimeTheClocksShowTheEndUntilTheNextGame) {
    ASSERT_NO_FATAL_FAILURE(StartWithoutBoxes());
    CTimeCtrl& clocks = Doc().Clocks();
    ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_RED));
    clocks.m_nTimeMode = TM_BASE;
    clocks.m_nBaseTime = 8000;  // room for the engine's first move on a loaded machine
    clocks.m_nByoTime = clocks.m_nStepTime = clocks.m_nIncrement = 0;
    clocks.m_nDelayTime = 0;
    clocks.m_bAskForTimeOut = 1;
    clocks.ResetGameClocks();
    {
        std::lock_guard lock(g_csRequest);
        g_nEngineSideRequest = SIDE_RED;
    }
    const auto shown = [&](int index) { return app->Contents()->Clock(index)->ShownText(); };
    ASSERT_TRUE(PumpUntil([&] { return g_nGameResult != RESULT_NONE; }, std::chrono::seconds(90)));
    ASSERT_EQ(g_nGameResult, RESULT_REDWIN) << "black, the person, ran out of time";
    ASSERT_EQ(Doc().PlayedPly(), 2);
    // The displays look at their clocks a few times a second.
    ASSERT_TRUE(PumpUntil([&] { return shown(0) == "00:00:00"; })) << shown(0).toStdString();
    const QString red = shown(1);
    EXPECT_NE(red, "00:00:08") << "red's engine took its time";

    app->Frame()->resize(app->Frame()->width() - 40, app->Frame()->height() - 30);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(shown(0), "00:00:00");
    EXPECT_EQ(shown(1), red);
    SaveShot(app->Frame()->grab().toImage(), "clocks_after_a_loss_on_time");

    app->Frame()->OnCommand(platform::ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && shown(0) == "00:00:08" && shown(1) == "00:00:08"; }))
        << shown(0).toStdString() << " " << shown(1).toStdString();
}

}  // namespace game_end_clocks_test
}  // namespace
