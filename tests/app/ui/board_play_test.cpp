// The board played with the mouse in the whole program (offscreen windows, the real control
// thread): a user plays a whole game against fairy-stockfish by clicking squares on the board
// view, and steps through the record with the navigation commands. The clicks are Qt's own mouse
// events delivered to the view.
#include <QDialog>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <thread>
#include <typeinfo>

#include "app/chess_doc.h"
#include "app/ui/board_play.h"
#include "app/ui/busy_window.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "book/book_file.h"
#include "book/book_slot.h"
#include "book/ui/edit_book_dialog.h"
#include "book/ui/vyn_sel_dialog.h"
#include "control/engine_wait.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/command_ids.h"
#include "platform/qt/gbk_qstring.h"
#include "play/ui/chess_curve_bar.h"
#include "shell_fixture.h"
#include "view/ui/chess_view.h"
#include "view/ui/his_move_bar.h"
#include "view/ui/history_model.h"

using namespace platform::command_ids;

namespace {

using shell_test::PumpUntil;

using namespace std::chrono_literals;

int SquareOf(MOVE move, bool to) { return to ? (move & 0xFF) : (move >> 8); }

// Keeps the show and hide events of the window it watches.
class ShowHideRecorder : public QObject {
public:
    std::vector<QEvent::Type> events;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) events.push_back(event->type());
        return false;
    }
};

class BoardPlayTest : public ShellFixture {
protected:
    // An engine loaded as at every start with the default engines; this one plays no side.
    void LoadAnEngine() { ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK)); }
    // Black's engine is fairy-stockfish searching to a small depth.
    void LetTheEnginePlayBlack() {
        CChessDoc& doc = Doc();
        ASSERT_NO_FATAL_FAILURE(LetFairyStockfishPlay(SIDE_BLACK));
        ASSERT_TRUE(PumpUntil([&] { return g_nEngineSideRequest == 0 && doc.Ctrl().m_nEngineSides == SIDE_BLACK; }));
    }
    bool ViewShowsTheGame() {
        const CChessGame& game = Doc().Game();
        const ViewCopy& copy = View().Copy();
        for (int row = 3; row <= 12; ++row)
            for (int column = 3; column <= 11; ++column)
                if (copy.board[row * 16 + column] != game.m_board[row * 16 + column]) return false;
        return copy.ply == game.m_nPly;
    }
    std::string Shown() {
        const CChessGame& game = Doc().Game();
        const ViewCopy& copy = View().Copy();
        std::string text = "view ply " + std::to_string(copy.ply) + " game ply " + std::to_string(game.m_nPly);
        for (int square = 0; square < 256; ++square)
            if (copy.board[square] != game.m_board[square])
                text += " " + std::to_string(square) + ":" + std::to_string(copy.board[square]) + "/" +
                        std::to_string(game.m_board[square]);
        return text;
    }
};

TEST_F(BoardPlayTest, AUserPlaysAWholeGameAgainstFairyStockfishByClicking) {
    Start();
    LetTheEnginePlayBlack();
    CChessDoc& doc = Doc();
    int userMoves = 0;
    while (userMoves < 150) {
        const int ply = doc.PlayedPly();
        ASSERT_EQ(ply % 2, 1) << "red, the user, is to move";
        const MOVE move = FirstListedMove();
        if (move == 0) break;  // red has no move left: the game is over on the board
        ClickMove(move);
        ++userMoves;
        ASSERT_TRUE(PumpUntil([&] {
            return g_nGameResult != 0 || (doc.PlayedPly() == ply + 2 && g_bEngineThinking == 0);
        })) << "the engine answered move "
            << userMoves << ": ply " << doc.PlayedPly() << " pending " << doc.Ctrl().m_nPendingMove << " state "
            << g_nCtrlState << " paused " << doc.Ctrl().m_bThreadPaused << " running " << doc.Ctrl().m_nRunning
            << " sel " << View().Shared().m_nSelPiece << " move " << move << " last " << doc.Game().m_nLastPly
            << " stopped " << doc.Ctrl().m_bGameStopped << " click " << g_nClickResult << " user "
            << doc.Ctrl().m_nUserMove << " sides " << doc.Ctrl().m_nEngineSides;
        ASSERT_EQ(doc.Game().m_history[ply] & 0xFFFF, move) << "the clicked move was played";
        if (g_nGameResult == 0) {
            ASSERT_TRUE(PumpUntil([&] { return ViewShowsTheGame(); })) << "the view shows the engine's answer";
            EXPECT_EQ(View().Shared().m_nMarkMove, static_cast<int>(doc.Game().m_history[ply + 1] & 0xFFFF));
        }
        if (userMoves == 1) SaveShot(View().grab().toImage(), "board_play_after_first_answer");
    }
    // The view is told of the last move by a post, as of every other: the end is shown with the
    // engine's last move marked.
    EXPECT_TRUE(PumpUntil([&] { return ViewShowsTheGame(); })) << Shown();
    const CChessGame& game = doc.Game();
    EXPECT_EQ(View().Shared().m_nMarkMove, static_cast<int>(game.m_history[game.m_nPly - 1] & 0xFFFF));
    SaveShot(View().grab().toImage(), "board_play_game_end");
    // A user who always takes the first listed move loses: the engine's last move left red
    // without a move.
    EXPECT_EQ(FirstListedMove(), 0) << game.GetFen(game.m_nPly);
    EXPECT_EQ(game.m_nSide, SIDE_RED);
    EXPECT_GT(userMoves, 3);
}

TEST_F(BoardPlayTest, SelectionShowsOnTheBoardAndAnIllegalTargetKeepsIt) {
    Start();
    LoadAnEngine();
    const int cannon = (12 - 2) * 16 + (7 + 3);  // h2
    ClickSquare(cannon);
    EXPECT_EQ(View().Shared().m_nSelPiece, Doc().Game().m_board[cannon]);
    PumpUntil([] { return false; }, 0s);
    SaveShot(View().grab().toImage(), "board_play_selected_h2");
    const int diagonal = (12 - 4) * 16 + (6 + 3);  // g4
    ClickSquare(diagonal);
    EXPECT_EQ(View().Shared().m_nSelPiece, Doc().Game().m_board[cannon]);
    EXPECT_EQ(Doc().PlayedPly(), 1);
    ClickSquare((12 - 2) * 16 + (4 + 3));  // e2: the central cannon
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2 && ViewShowsTheGame(); }, 20s)) << Shown();
    EXPECT_EQ(View().Shared().m_nSelPiece, 0);
    EXPECT_EQ(View().Shared().m_nMarkMove, IccsToMove("h2e2"));
}

// A user with no engine (none in the program folder yet, or all unloaded) enters a game by
// clicking: each move is played and shown, red's and black's alike.
TEST_F(BoardPlayTest, WithoutAnyEngineTheUsersMovesArePlayed) {
    Start();
    ASSERT_EQ(Doc().Ctrl().IsEngineLoaded(0), 0);
    ASSERT_EQ(Doc().Ctrl().IsEngineLoaded(1), 0);
    for (int ply = 2; ply <= 4; ++ply) {
        ASSERT_NO_FATAL_FAILURE(ClickMove(FirstListedMove()));
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == ply && ViewShowsTheGame(); }, 20s)) << Shown();
    }
    EXPECT_EQ(Doc().Game().m_nLastPly, 4);
}

// The control thread pauses between its passes; the view's click and the move the click hands
// over each end that pause. With a pause of an hour only those wakes can have the moves played
// (and only the shutdown's can end the thread).
TEST_F(BoardPlayTest, ClicksOnTheBoardWakeTheControlThreadOutOfItsPause) {
    struct PauseOfAnHour {
        PauseOfAnHour() { control::waitTimings().passPeriodMs = 3'600'000; }
        ~PauseOfAnHour() { control::waitTimings() = saved; }
        const control::WaitTimings saved = control::waitTimings();
    } pause;
    Start();
    for (int ply = 2; ply <= 4; ++ply) {
        ASSERT_NO_FATAL_FAILURE(ClickMove(FirstListedMove()));
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == ply && ViewShowsTheGame(); }, 20s)) << Shown();
    }
    Stop();
}

// The plies of the board's paints, as the view's copy stood when each was painted.
class PaintedPlies : public QObject {
public:
    explicit PaintedPlies(CChessView& view) : m_view(view) { view.installEventFilter(this); }
    bool Painted(int ply) const { return std::find(m_plies.begin(), m_plies.end(), ply) != m_plies.end(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) m_plies.push_back(m_view.Copy().ply);
        return false;
    }

private:
    CChessView& m_view;
    std::vector<int> m_plies;
};

// Each clicked move is painted on the board, and the panes, told after the board, still hear of
// every move: the curve marks each new ply, the history lists the moves in the order played.
TEST_F(BoardPlayTest, EachClickedMoveIsPaintedOnTheBoardAndReachesThePanes) {
    Start();
    auto* history = dynamic_cast<CHisMoveBar*>(app->Frame()->Pane(ID_PANE_HISTORY)->widget());
    auto* curve = dynamic_cast<CChessCurveBar*>(app->Frame()->Pane(ID_PANE_CURVE)->widget());
    ASSERT_NE(history, nullptr);
    ASSERT_NE(curve, nullptr);
    PaintedPlies painted(View());
    for (int ply = 2; ply <= 9; ++ply) {
        SCOPED_TRACE(ply);
        ASSERT_NO_FATAL_FAILURE(ClickMove(FirstListedMove()));
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == ply && ViewShowsTheGame(); }, 20s)) << Shown();
        ASSERT_TRUE(PumpUntil([&] { return painted.Painted(ply); }, 20s)) << "the board was painted with the move";
        ASSERT_TRUE(PumpUntil([&] { return curve->MarkerPly() == ply && history->Model().rowCount() > ply - 1; }, 20s))
            << "curve at " << curve->MarkerPly() << ", history rows " << history->Model().rowCount();
    }
    const CChessGame& game = Doc().Game();
    for (int ply = 1; ply <= 8; ++ply)
        EXPECT_EQ(history->Model().index(ply, 1).data().toString(), platform::GbkToQString(game.NotationAt(ply)))
            << "move " << ply;
    SaveShot(app->Frame()->grab().toImage(), "board_play_eight_clicked_moves");
    Stop();
}

// A book or cloud row hands its move to the board, which clicks the move's piece as a user would.
TEST_F(BoardPlayTest, APanesMoveSelectsItsPieceOnTheBoard) {
    Start();
    LoadAnEngine();
    EXPECT_EQ(View().SelectMoveSource(0), 0);
    EXPECT_EQ(g_nCtrlEvent, 0);
    const int cannon = (12 - 2) * 16 + (7 + 3);  // h2
    ASSERT_EQ(View().SelectMoveSource(IccsToMove("h2e2")), 1);
    // Served at once, or waiting for the control thread's next poll.
    EXPECT_TRUE(g_nCtrlEvent == kRequestBoardClick || g_nCtrlEvent == 0) << g_nCtrlEvent;
    ASSERT_TRUE(PumpUntil([] { return g_nCtrlEvent == 0; }));
    EXPECT_EQ(View().Shared().m_nSelPiece, Doc().Game().m_board[cannon]);
}

TEST_F(BoardPlayTest, NavigationCommandsStepThroughTheRecord) {
    Start();
    LoadAnEngine();
    for (const char* iccs : {"h2e2", "h9g7", "h0g2", "i9h9"}) {
        const MOVE move = IccsToMove(iccs);
        const int ply = Doc().PlayedPly();
        ClickMove(move);
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == ply + 1; })) << iccs;
    }
    ASSERT_TRUE(PumpUntil([&] { return ViewShowsTheGame(); }));
    struct Step {
        unsigned command;
        int ply;
    };
    for (const Step step : {Step{ID_GAME_PREVIOUS, 4}, Step{ID_GAME_PREVIOUS, 3}, Step{ID_GAME_FIRST, 1},
                            Step{ID_GAME_NEXT, 2}, Step{ID_GAME_LAST, 5}}) {
        SCOPED_TRACE(step.command);
        app->Frame()->OnCommand(step.command);
        ASSERT_TRUE(
            PumpUntil([&] { return g_bUserNavigate == 0 && Doc().PlayedPly() == step.ply && ViewShowsTheGame(); }));
        const MOVE last = step.ply > 1 ? static_cast<MOVE>(Doc().Game().m_history[step.ply - 1] & 0xFFFF) : 0;
        EXPECT_EQ(View().Shared().m_nMarkMove, last);
        EXPECT_EQ(Doc().Game().m_nLastPly, 5);
        // The menu items and toolbar buttons follow: back only after ply 1, forward only before
        // the last ply.
        auto enabled = [&](unsigned id) { return app->Frame()->Action(id)->isEnabled(); };
        const bool back = step.ply > 1, forward = step.ply < 5;
        EXPECT_TRUE(PumpUntil([&] {
            return enabled(ID_GAME_FIRST) == back && enabled(ID_GAME_PREVIOUS) == back &&
                   enabled(ID_GAME_NEXT) == forward && enabled(ID_GAME_LAST) == forward;
        })) << step.ply;
    }
    // The keys the menu items name do the same.
    const struct {
        const char* key;
        int ply;
    } keys[] = {{"Ctrl+S", 1}, {"Ctrl+R", 2}, {"Ctrl+E", 5}, {"Ctrl+U", 4}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.key);
        QShortcut* shortcut = nullptr;
        for (QShortcut* candidate : app->Frame()->findChildren<QShortcut*>())
            if (candidate->key() == QKeySequence(QString::fromLatin1(key.key))) shortcut = candidate;
        ASSERT_NE(shortcut, nullptr);
        emit shortcut->activated();
        EXPECT_TRUE(
            PumpUntil([&] { return g_bUserNavigate == 0 && Doc().PlayedPly() == key.ply && ViewShowsTheGame(); }));
    }
}

// CTRL and a click add the move to a book: with no book chosen the chooser asks which one, the
// entry dialog takes the row's values, and the row lands in the book file.
TEST_F(BoardPlayTest, ACtrlClickAsksForTheBookAndTheRowAndWritesIt) {
    std::filesystem::create_directories(folder.file("VYN"));
    const std::string book = folder.file("VYN/opening.vyn");
    ASSERT_TRUE(CreateBookFile(book));
    Sqlite3(folder.file("vyns.db"),
            "create table vyns([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vidx] INTEGER, [vname] TEXT, [vpath] TEXT, "
            "[vtype] INTEGER, [vside] INTEGER, [vuse] INTEGER);"
            "insert into vyns values(NULL,1,'opening','opening.vyn',0,3,1);");
    Start();
    LoadAnEngine();
    g_nMainBookSel = 0;
    g_nMainBookSlot = 0;
    // Each dialog is answered OK once its own event loop runs.
    std::vector<std::string> dialogs;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialogs.push_back(typeid(*dialog).name());
        dialog->accept();
    });
    answer.start(50);
    // The busy window shows over the board while the row is written, and goes afterwards.
    ShowHideRecorder busy;
    g_pRunWaitWnd->installEventFilter(&busy);
    const MOVE move = IccsToMove("h0g2");
    ClickSquare(SquareOf(move, false), Qt::ControlModifier);
    ClickSquare(SquareOf(move, true), Qt::ControlModifier);
    answer.stop();
    g_pRunWaitWnd->removeEventFilter(&busy);
    EXPECT_EQ(busy.events, (std::vector<QEvent::Type>{QEvent::Show, QEvent::Hide}));
    EXPECT_FALSE(g_pRunWaitWnd->isVisible());
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0], typeid(CVynSelDlg).name());
    EXPECT_EQ(dialogs[1], typeid(CEditBookDlg).name());
    EXPECT_EQ(Doc().PlayedPly(), 1) << "the move was added, not played";

    CBookSlot slot;
    slot.Open(book);
    auto start = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, start.get()), 1);
    start->ComputeKeys();
    BookMove rows[kMaxBookRows] = {};
    const int count = slot.QueryMoves(start->m_key, rows);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rows[0].wMove, move);
    EXPECT_EQ(rows[0].nWin, 1);
    EXPECT_EQ(rows[0].nScore, 1);
}

}  // namespace

namespace {

// The program's shutdown ends the frame, and the board view with it, before the board play. The
// view here lives in memory the test keeps, marked once the view has ended: a board play that
// still wrote to its view would change the marks (or crash on what it found there).
TEST(BoardPlayLifetimeTest, ABoardPlayEndedAfterItsViewLeavesTheViewsMemoryAlone) {
    ShellTestApp();
    constexpr unsigned char kMark = 0x5A;
    alignas(CChessView) unsigned char memory[sizeof(CChessView)];
    auto* view = new (memory) CChessView;
    {
        BoardPlay play(*view, {}, nullptr, {});
        view->~CChessView();
        std::memset(memory, kMark, sizeof memory);
    }
    EXPECT_TRUE(std::all_of(std::begin(memory), std::end(memory), [](unsigned char b) { return b == kMark; }));
}

}  // namespace
