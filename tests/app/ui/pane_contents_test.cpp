// The program with its panes filled: the history and curve panes in their docks follow a record
// opened on the command line, and the board view's editing and turning commands reach the real
// control thread and the board.
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

#include <chrono>
#include <thread>

#include "app/chess_doc.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "app/ui/pane_contents.h"
#include "base/ctrl_states.h"
#include "base/setting_file.h"
#include "common/test_paths.h"
#include "platform/window_messages.h"
#include "play/ui/chess_curve_bar.h"
#include "shell_fixture.h"
#include "view/ui/board_edit_commands.h"
#include "view/ui/chess_view.h"
#include "view/ui/clock_display.h"
#include "view/ui/his_move_bar.h"
#include "view/ui/history_model.h"
#include "view/view_context_menus.h"

using namespace platform::command_ids;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace pane_contents_cases {

using shell_test::PumpUntil;

class PaneContentsTest : public ShellFixture {
protected:
    void OpenRecord() {
        Start(DataFolder() + "/pgn/chinese-notation-gbk.pgn");
        ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && app->Document()->Game().m_nLastPly > 1; }));
        app->Frame()->resize(1100, 760);
        CountPasses();
        QApplication::processEvents();
    }
    // Counts the control thread's passes by the status clearing each one posts to the view.
    void CountPasses() {
        app->View()->SetCommandHandler([this](unsigned id) {
            if (id == platform::ID_VIEW_CLEARSTATUS) ++clears;
            return app->Contents()->BoardEdit().OnViewCommand(id);
        });
    }
    int ReceivedClearStatus() const { return clears; }
    int clears = 0;
    CHisMoveBar* History() { return dynamic_cast<CHisMoveBar*>(app->Frame()->Pane(ID_PANE_HISTORY)->widget()); }
    CChessCurveBar* Curve() { return dynamic_cast<CChessCurveBar*>(app->Frame()->Pane(ID_PANE_CURVE)->widget()); }
};

TEST_F(PaneContentsTest, HistoryAndCurveFollowTheOpenedRecord) {
    OpenRecord();
    ASSERT_NE(History(), nullptr);
    ASSERT_NE(Curve(), nullptr);
    CChessGame& game = app->Document()->Game();
    for (int ply = 1; ply < game.m_nLastPly; ++ply) game.m_score[ply] = (ply % 2 ? 30 : -20) * ply;
    // What the move handler sends after a move, as the game now stands.
    platform::MessageBus& bus = platform::MainBus();
    const auto gameParam = reinterpret_cast<platform::WParam>(&game);
    EXPECT_EQ(bus.Send(app->Frame()->Pane(ID_PANE_CURVE), platform::UM_CURVE_UPDATE, gameParam, game.m_nPly),
              game.m_nLastPly - 1);
    EXPECT_EQ(bus.Send(app->Frame()->Pane(ID_PANE_HISTORY), platform::UM_HISMOVE_SHOW, gameParam, game.m_nPly), 1);
    app->Frame()->Pane(ID_PANE_HISTORY)->raise();
    QApplication::processEvents();
    SaveShot(app->Frame()->grab().toImage(), "frame_with_panes");
    EXPECT_EQ(History()->Model().index(1, 1).data().toString(), QString::fromUtf8("炮二平五"));
    EXPECT_EQ(Curve()->Count(), game.m_nLastPly - 1);
    EXPECT_EQ(History()->Grid().selectionModel()->currentIndex().row(), game.m_nPly - 1);
}

TEST_F(PaneContentsTest, EditingGoesThroughTheControlThread) {
    OpenRecord();
    app->Frame()->resize(560, 700);
    QApplication::processEvents();
    ASSERT_TRUE(app->Frame()->OnCommand(ID_EDIT_BOARD));
    ASSERT_TRUE(PumpUntil([] { return g_nCtrlState == kStateEditing; }));
    EXPECT_EQ(app->Frame()->width(), 690);
    // The menu as it opens: the item renamed and checked, the editing commands enabled.
    emit app->Frame()->MenuOf(ID_EDIT_BOARD)->aboutToShow();
    EXPECT_EQ(app->Frame()->Action(ID_EDIT_BOARD)->text(), QString::fromUtf8("结束编辑(&E)"));
    EXPECT_TRUE(app->Frame()->Action(ID_EDIT_BOARD)->isChecked());
    EXPECT_TRUE(app->Frame()->Action(ID_EDIT_CLEAR_BOARD)->isEnabled());
    ASSERT_TRUE(app->Frame()->OnCommand(ID_EDIT_CLEAR_BOARD));  // clear the board
    // The control thread's passes go on meanwhile: the edit board stays as the user left it.
    const int passes = ReceivedClearStatus();
    ASSERT_TRUE(PumpUntil([&] { return ReceivedClearStatus() > passes + 3; }));
    for (int id = 16; id < 48; ++id) EXPECT_EQ(app->View()->Copy().pieceSquare[id], 0);
    ASSERT_TRUE(app->Frame()->OnCommand(ID_EDIT_INITIAL_BOARD));  // the start position
    ASSERT_TRUE(app->Frame()->OnCommand(ID_EDIT_BLACK_FIRST));    // black to move
    ASSERT_TRUE(app->Frame()->OnCommand(ID_EDIT_BOARD));
    ASSERT_TRUE(PumpUntil([] { return g_nCtrlState == kStateIdle; }));
    EXPECT_EQ(app->Frame()->width(), 560);
    emit app->Frame()->MenuOf(ID_EDIT_BOARD)->aboutToShow();
    EXPECT_EQ(app->Frame()->Action(ID_EDIT_BOARD)->text(), QString::fromUtf8("编辑棋局(&E)"));
    EXPECT_FALSE(app->Frame()->Action(ID_EDIT_CLEAR_BOARD)->isEnabled());
    EXPECT_EQ(app->Document()->Game().GetFen(1),
              "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1");
    EXPECT_EQ(app->Document()->Game().m_nLastPly, 1);
}

// Clicks as the user makes them: a left click goes to the control thread's click routine, a
// right click is edited at once.
void ClickView(CChessView& view, ViewPoint at, Qt::MouseButton button) {
    const QPointF where = view.WidgetPoint(at);
    QMouseEvent press(QEvent::MouseButtonPress, where, view.mapToGlobal(where), button, button, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    if (button == Qt::LeftButton) {
        ASSERT_TRUE(PumpUntil([] { return g_nCtrlEvent == 0; }));
    }
}

TEST_F(PaneContentsTest, EditClicksMovePiecesBetweenThePaletteAndTheBoard) {
    OpenRecord();
    CChessView& view = *app->View();
    ASSERT_TRUE(app->Frame()->OnCommand(ID_EDIT_BOARD));
    ASSERT_TRUE(PumpUntil([] { return g_nCtrlState == kStateEditing; }));
    ASSERT_TRUE(app->Frame()->OnCommand(ID_EDIT_CLEAR_BOARD));  // clear the board
    QApplication::processEvents();
    const ViewGeometry& g = view.Geometry();
    const auto cell = [&](int piece) {
        const ViewPoint corner = PaletteCellCorner(g, PaletteCell(piece));
        return ViewPoint{corner.x + g.m_nPieceW / 2, corner.y + g.m_nPieceH / 2};
    };
    // Both kings and a red rook from the palette onto the board.
    for (const auto& [piece, square] : {std::pair{32, 0xC7}, {16, 0x36}, {33, 0x73}}) {
        ClickView(view, cell(piece), Qt::LeftButton);
        EXPECT_EQ(view.EditMarks().piece, piece);
        ClickView(view, g.SquareCentre(square), Qt::LeftButton);
        EXPECT_EQ(view.Copy().board[square], piece);
    }
    // A black rook placed and taken back with the right button.
    ClickView(view, cell(17), Qt::LeftButton);
    ClickView(view, g.SquareCentre(0x55), Qt::LeftButton);
    ClickView(view, cell(18), Qt::LeftButton);
    SaveShot(app->Frame()->grab().toImage(), "board_edit_palette");
    std::vector<int> menus;
    view.SetContextMenuHandler([&](int menu, QPoint) { menus.push_back(menu); });
    const auto contextMenu = [&](ViewPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, view.WidgetPoint(at), view.mapToGlobal(view.WidgetPoint(at)));
        QApplication::sendEvent(&view, &event);
    };
    ClickView(view, g.SquareCentre(0x55), Qt::RightButton);
    contextMenu(g.SquareCentre(0x55));
    EXPECT_TRUE(menus.empty()) << "the right click that edited the board opens no menu";
    EXPECT_EQ(view.Copy().board[0x55], 0);
    EXPECT_EQ(view.Copy().pieceSquare[17], 0);
    // The right click was the second of a picked piece: nothing is picked up now.
    EXPECT_EQ(view.EditMarks().piece, 0);
    contextMenu(g.SquareCentre(0x55));
    contextMenu({g.m_rcBoard.right + 5, g.m_rcBoard.bottom - 5});
    EXPECT_EQ(menus, (std::vector<int>{177, 176}));
    // A turn of the board drops the piece picked up.
    ClickView(view, cell(18), Qt::LeftButton);
    ASSERT_EQ(view.EditMarks().piece, 18);
    ASSERT_TRUE(app->Frame()->OnCommand(ID_VIEW_ROTATE));
    EXPECT_EQ(view.EditMarks().piece, 0);
    EXPECT_EQ(view.EditMarks().mark, (ViewPoint{}));
    ASSERT_TRUE(app->Frame()->OnCommand(ID_VIEW_ROTATE));
    for (int menu : {175, 176, 177})
        for (unsigned id : ContextMenuCommands(menu)) EXPECT_NE(app->Frame()->Action(id), nullptr) << id;
    ASSERT_TRUE(app->Frame()->OnCommand(ID_EDIT_BOARD));
    ASSERT_TRUE(PumpUntil([] { return g_nCtrlState == kStateIdle; }));
    EXPECT_EQ(app->Document()->Game().GetFen(1), "3k5/9/9/9/R8/9/9/9/9/4K4 w - - 0 1");
}

TEST_F(PaneContentsTest, RotationTurnsTheBoardAndTakeBackCutsTheRecord) {
    OpenRecord();
    CChessGame& game = app->Document()->Game();
    const int last = game.m_nLastPly;
    const int redKing = game.m_pieceSquare[32];
    const QRect blackClock = app->Contents()->Clock(0)->geometry(), redClock = app->Contents()->Clock(1)->geometry();
    ASSERT_TRUE(app->Frame()->OnCommand(ID_VIEW_ROTATE));
    const int passes = ReceivedClearStatus();
    ASSERT_TRUE(PumpUntil([&] { return ReceivedClearStatus() > passes + 3; }));
    EXPECT_EQ(app->View()->Copy().pieceSquare[32], 254 - redKing);
    EXPECT_EQ(app->Document()->BoardFlip(), 3) << "one orientation word for the editor and the play";
    // Under the board each clock keeps its place; beside it they change places with the board.
    EXPECT_EQ(app->Contents()->Clock(0)->geometry(), blackClock);
    EXPECT_EQ(app->Contents()->Clock(1)->geometry(), redClock);
    ASSERT_TRUE(app->Frame()->OnCommand(ID_BOARD_BOTTOM_CLOCK));
    const QRect upper = app->Contents()->Clock(1)->geometry(), lower = app->Contents()->Clock(0)->geometry();
    EXPECT_LT(upper.top(), lower.top()) << "red's clock above black's on the turned board";
    ASSERT_TRUE(app->Frame()->OnCommand(ID_VIEW_ROTATE));
    EXPECT_EQ(app->Contents()->Clock(0)->geometry(), upper);
    EXPECT_EQ(app->Contents()->Clock(1)->geometry(), lower);
    ASSERT_TRUE(app->Frame()->OnCommand(ID_GAME_TAKEBACK));  // take back: the control thread answers with 1785
    ASSERT_TRUE(PumpUntil([&] { return game.m_nLastPly == last - 1; }));
    EXPECT_EQ(game.m_nPly, last - 1);
    EXPECT_EQ(History()->Grid().selectionModel()->currentIndex().row(), last - 2);
}

TEST_F(PaneContentsTest, AHistoryFilledBehindTheBookTabShowsTheMovesUpToTheChosenOneWhenItsTabComesUp) {
    OpenRecord();
    QTableView& grid = History()->Grid();
    const int chosen = grid.selectionModel()->currentIndex().row();
    ASSERT_EQ(chosen, app->Document()->Game().m_nPly - 1);
    app->Frame()->Pane(ID_PANE_HISTORY)->raise();
    auto top = [&] { return grid.rowAt(0); };
    auto bottom = [&] { return grid.rowAt(grid.viewport()->height() - 1); };
    // The chosen move near the bottom, the moves before it above, the move numbers in sight.
    EXPECT_TRUE(PumpUntil([&] { return bottom() - top() >= 5 && top() <= chosen - 5; }))
        << "rows " << top() << " to " << bottom() << ", chosen " << chosen;
    EXPECT_GE(chosen, top());
    EXPECT_LE(bottom(), chosen + 2);
    EXPECT_EQ(grid.columnAt(0), 0);
    SaveShot(app->Frame()->grab().toImage(), "history_tab_brought_up");
}

TEST_F(PaneContentsTest, ARowChosenInTheHistoryShowsItsPlyOnTheBoardAndPlayGoesOnFromThere) {
    OpenRecord();
    CChessGame& game = app->Document()->Game();
    const int last = game.m_nLastPly;
    ASSERT_EQ(game.m_nPly, last);
    app->Frame()->Pane(ID_PANE_HISTORY)->raise();
    QApplication::processEvents();
    QTableView& grid = History()->Grid();
    // A row is chosen once the control thread has carried out the choice before it.
    auto choose = [&](int row, int column = 1) {
        ASSERT_TRUE(PumpUntil([] { return g_bUserNavigate == 0; }));
        grid.setCurrentIndex(History()->Model().index(row, column));
        QApplication::processEvents();
    };
    // The third row holds the second move: the board shows the position after it.
    choose(2);
    ASSERT_TRUE(PumpUntil([&] { return game.m_nPly == 3 && app->View()->Copy().ply == 3; })) << game.m_nPly;
    EXPECT_EQ(game.m_nLastPly, last) << "a row chosen keeps the record";
    // The start row, then another cell of the row already shown: nothing more is stepped.
    choose(0);
    ASSERT_TRUE(PumpUntil([&] { return game.m_nPly == 1; }));
    choose(0, 0);
    EXPECT_EQ(g_bUserNavigate, 0);
    EXPECT_EQ(app->View()->Shared().m_nReqPly, 1);
    EXPECT_EQ(game.m_nPly, 1);
    // The next-ply command goes on from the chosen row, and the last row comes back to the end.
    ASSERT_TRUE(PumpUntil([] { return g_bUserNavigate == 0; }));
    ASSERT_TRUE(app->Frame()->OnCommand(ID_GAME_NEXT));
    ASSERT_TRUE(PumpUntil([&] { return game.m_nPly == 2; }));
    choose(last - 1);
    ASSERT_TRUE(PumpUntil([&] { return game.m_nPly == last; }));
    EXPECT_EQ(grid.selectionModel()->currentIndex().row(), last - 1);
}

}  // namespace pane_contents_cases
}  // namespace
