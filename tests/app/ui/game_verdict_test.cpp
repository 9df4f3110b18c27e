// A finished game is announced in the whole program (offscreen windows, the real control thread,
// fairy-stockfish): from a position one move from mate the engine mates as red; the verdict stands
// in the status bar and before the window's title whatever "AutoRule" says (the box comes only with
// it on) and stays until the next game starts.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/chess_doc.h"
#include "app/ui/game_verdict_display.h"
#include "app/ui/main_frame.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "core/notation.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "shell_fixture.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {

using shell_test::PumpUntil;

using namespace std::chrono_literals;

// Black's king alone on d9; red's rook b7 to b9 mates (a8 holds rank 8, the kings face on e).
constexpr const char* kMateInOne = "3k5/R8/1R7/9/9/9/9/9/9/4K4 w - - 0 1";
const QString kMated = QString::fromUtf8("黑方被将死");

class GameVerdictTest : public ShellFixture, public ::testing::WithParamInterface<int> {
protected:
    QLabel* VerdictPane() { return app->Frame()->statusBar()->findChild<QLabel*>("GameVerdict"); }

    void StartFromMateInOne() {
        SettingFile().WriteSettingInt("ChessRule", "AutoRule", GetParam());
        const std::string record = folder.file("mate.fen");
        std::ofstream(record) << kMateInOne << "\r\n";
        Start(record);
        // The control thread reads the record after start-up; an engine asked to play before that
        // would lose its side to the record's new game.
        ASSERT_TRUE(PumpUntil([&] {
            return g_bDocOpened == 0 && Doc().Game().GetFen(Doc().Game().m_nPly).rfind("3k5/R8/1R7/9/", 0) == 0;
        }));
        ASSERT_EQ(Doc().Game().m_nSide, SIDE_RED);
    }
    int BoxesTelling(const QString& verdict) {
        int boxes = 0;
        for (const platform::Question& question : prompter.Asked())
            if (platform::GbkToQString(question.text).contains(verdict)) ++boxes;
        return boxes;
    }
};

TEST_P(GameVerdictTest, TheVerdictStaysInSightUntilTheNextGame) {
    StartFromMateInOne();
    EXPECT_TRUE(app->Verdict()->Shown().isEmpty());
    EXPECT_TRUE(VerdictPane()->isHidden());
    ASSERT_NO_FATAL_FAILURE(LetFairyStockfishPlay(SIDE_RED));
    ASSERT_TRUE(PumpUntil([&] { return !app->Verdict()->Shown().isEmpty(); })) << "ply " << Doc().PlayedPly();

    const QString verdict = app->Verdict()->Shown();
    EXPECT_TRUE(verdict.contains(kMated)) << verdict.toStdString();
    EXPECT_EQ(Doc().PlayedPly(), 2);
    EXPECT_EQ(verdict, platform::GbkToQString(Doc().Game().m_comments[1]).split('\r').front().trimmed())
        << "the first line of the last move's comment";
    EXPECT_FALSE(VerdictPane()->isHidden());
    EXPECT_EQ(VerdictPane()->text(), verdict);
    EXPECT_TRUE(VerdictPane()->toolTip().contains(verdict));
    // The verdict stands before the caption the window had.
    const QString shownTitle = app->Frame()->windowTitle();
    EXPECT_TRUE(shownTitle.startsWith(verdict + " - ")) << shownTitle.toStdString();
    EXPECT_GT(shownTitle.size(), verdict.size() + 3) << shownTitle.toStdString();
    EXPECT_EQ(BoxesTelling(kMated), GetParam()) << "the box only with AutoRule on";
    SaveShot(app->Frame()->grab().toImage(), "game_verdict_autorule_" + std::to_string(GetParam()));
    // The pane stays inside the status bar at every window width, its text ending in "…" when
    // the window is too narrow for all of it.
    QStatusBar* bar = app->Frame()->statusBar();
    for (int width : {1100, 800, 680}) {
        SCOPED_TRACE(width);
        app->Frame()->resize(width, app->Frame()->height());
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        const QRect pane(VerdictPane()->mapTo(bar, QPoint(0, 0)), VerdictPane()->size());
        EXPECT_TRUE(bar->rect().contains(pane)) << pane.left() << "+" << pane.width() << " in " << bar->width();
        EXPECT_EQ(VerdictPane()->text(), verdict);
    }
    SaveShot(bar->grab().toImage(), "game_verdict_narrow_" + std::to_string(GetParam()));

    // A caption set while the verdict stands keeps the verdict before it.
    platform::MainBus().Post(g_pMainFrame, platform::WM_SETTEXT, 0, 0, std::string("caption"));
    ASSERT_TRUE(PumpUntil([&] { return app->Frame()->windowTitle().endsWith("caption"); }));
    EXPECT_TRUE(app->Frame()->windowTitle().startsWith(verdict));

    // The next game starts: the verdict goes, the title is the caption again.
    app->Frame()->OnCommand(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return app->Verdict()->Shown().isEmpty(); }));
    EXPECT_TRUE(VerdictPane()->isHidden());
    EXPECT_FALSE(app->Frame()->windowTitle().contains(kMated)) << app->Frame()->windowTitle().toStdString();
    EXPECT_EQ(Doc().PlayedPly(), 1);
}

// Past the end: the user steps back before the mating move and plays another one. The mate is cut
// from the record, the game goes on, and its verdict goes from the status bar and the title.
TEST_P(GameVerdictTest, AnotherMoveBeforeTheEndTakesTheVerdictAway) {
    // A game of the program's own (a loaded record refuses other moves): the position pasted.
    SettingFile().WriteSettingInt("ChessRule", "AutoRule", GetParam());
    Start();
    QApplication::clipboard()->setText(QString::fromLatin1(kMateInOne));
    app->Frame()->OnCommand(ID_EDIT_PASTE);
    ASSERT_EQ(Doc().Game().GetFen(Doc().Game().m_nPly).rfind("3k5/R8/1R7/9/", 0), 0u);
    ASSERT_NO_FATAL_FAILURE(LetFairyStockfishPlay(SIDE_RED));
    ASSERT_TRUE(PumpUntil([&] { return !app->Verdict()->Shown().isEmpty(); })) << "ply " << Doc().PlayedPly();
    app->Frame()->OnCommand(ID_GAME_PREVIOUS);  // one step back: red to move again
    ASSERT_TRUE(PumpUntil([&] { return g_bUserNavigate == 0 && Doc().PlayedPly() == 1; }));
    EXPECT_FALSE(app->Verdict()->Shown().isEmpty()) << "looking back keeps the verdict";

    const MOVE other = IccsToMove("b7b6");
    for (int square : {other >> 8, other & 0xFF}) {
        const QPointF at = View().WidgetPoint(View().Geometry().SquareCentre(square));
        QMouseEvent press(QEvent::MouseButtonPress, at, View().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&View(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, View().mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(&View(), &release);
        ASSERT_TRUE(PumpUntil([] { return g_nCtrlEvent == 0; })) << "the click was served";
    }
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2 && app->Verdict()->Shown().isEmpty(); }))
        << app->Verdict()->Shown().toStdString();
    EXPECT_EQ(Doc().Game().m_history[1] & 0xFFFF, other);
    EXPECT_EQ(Doc().Game().m_nLastPly, 2) << "the mate is cut from the record";
    EXPECT_EQ(g_nGameResult, 0);
    EXPECT_TRUE(VerdictPane()->isHidden());
    EXPECT_FALSE(app->Frame()->windowTitle().contains(kMated)) << app->Frame()->windowTitle().toStdString();
    SaveShot(app->Frame()->grab().toImage(), "game_verdict_after_another_move_" + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(AutoRule, GameVerdictTest, ::testing::Values(0, 1));

}  // namespace
