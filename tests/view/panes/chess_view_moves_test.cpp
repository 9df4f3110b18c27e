// The board view told of moves: a move's message carries the game as it stood after the move, and
// the control thread goes on with the live game without waiting for the window. The view shows
// each move's game, never the live one the control thread is writing meanwhile.
#include "view/ui/chess_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "base/program_folder.h"
#include "base/shared_words.h"
#include "common/test_folder.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/game_snapshot.h"
#include "core/notation.h"
#include "platform/qt/qt_test_app.h"
#include "platform/window_messages.h"
#include "view/view_copy.h"

namespace {

TEST(ChessViewMoves, EachMovesMessageShowsItsGameWhileTheLiveGameHasGoneOn) {
    platform::QtTestApp();
    platform::MainBus().SetGuiThread(std::this_thread::get_id());
    ResetSharedWords();
    TestFolder folder;
    SetProgramFolder(folder.path());
    auto live = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, live.get()), 1);
    QWidget window;
    CChessView view(&window);
    view.SetGame(live.get());
    std::vector<int> shownPlies;
    view.SetShownListener([&](const CChessGame& game) { shownPlies.push_back(game.m_nPly); });
    std::vector<int> countedPlies;
    view.SetNonCaptureSource([&](const CChessGame& game) {
        countedPlies.push_back(game.m_nPly);
        return std::nullopt;
    });

    // The control thread plays a move, posts the view its game and is on its next move by the
    // time the window gets to the message.
    auto play = [&live](const char* text) {
        const int ply = live->m_nPly;
        live->MakeMove(IccsToMove(text));
        live->m_nLastPly = live->m_nPly;
        return live->m_nPly == ply + 1;
    };
    const char* const moves[] = {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0", "b9c7"};
    ASSERT_TRUE(play(moves[0]));
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(moves[i - 1]);
        const int ply = live->m_nPly;
        const GameSnapshot snapshot = std::make_shared<const CChessGame>(*live);
        ASSERT_TRUE(platform::MainBus().Post(&view, platform::UM_SHOWMOVE,
                                             reinterpret_cast<platform::WParam>(&snapshot->m_history[ply - 1]), 1,
                                             snapshot));
        ASSERT_TRUE(play(moves[i]));
        shownPlies.clear();
        countedPlies.clear();
        platform::MainBus().DispatchPending();

        ViewCopy expected;
        expected.Load(*snapshot, false);
        EXPECT_EQ(view.Copy().ply, ply);
        EXPECT_EQ(view.Copy().lastPly, ply);
        EXPECT_EQ(view.Copy().board, expected.board);
        EXPECT_EQ(view.Shared().m_nMarkMove, IccsToMove(moves[i - 1])) << "the move is marked";
        EXPECT_EQ(shownPlies, std::vector<int>{ply}) << "the link is told of the game shown";
        EXPECT_EQ(countedPlies, std::vector<int>{ply}) << "the plies without capture are counted in it";
    }

    // The navigation's message carries no game: the control thread waits while the view copies
    // the live game.
    platform::MainBus().Send(&view, platform::UM_SHOWMOVE, 0, 0);
    EXPECT_EQ(view.Copy().ply, 7);
    EXPECT_EQ(view.Shared().m_nMarkMove, IccsToMove(moves[5]));
    SetProgramFolder("");
}

// The plies of the board's paints, as the view's copy stood when each was painted.
class PaintedPlies : public QObject {
public:
    explicit PaintedPlies(CChessView& view) : m_view(view) { view.installEventFilter(this); }
    std::vector<int> plies;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) plies.push_back(m_view.Copy().ply);
        return false;
    }

private:
    CChessView& m_view;
};

// Stands for the panes, whose messages the move handler posts behind the board's: it notes which
// plies the board had painted by the time the window thread reached it.
class PaneProbe : public platform::MessageTarget {
public:
    explicit PaneProbe(const PaintedPlies& painted) : m_painted(painted) { platform::MainBus().Attach(*this); }
    ~PaneProbe() override { platform::MainBus().Detach(*this); }
    platform::LResult OnMessage(platform::Message&) override {
        paintedWhenReached.push_back(m_painted.plies);
        return 0;
    }
    std::vector<std::vector<int>> paintedWhenReached;

private:
    const PaintedPlies& m_painted;
};

// A move reaches the screen when the window thread reads its message, not at the event loop's
// next paint: the panes' messages queued behind it, and the painting of the panes they change,
// come after the board.
TEST(ChessViewMoves, AMoveIsPaintedBeforeTheMessagesBehindItAreRead) {
    platform::QtTestApp();
    platform::MainBus().SetGuiThread(std::this_thread::get_id());
    ResetSharedWords();
    TestFolder folder;
    SetProgramFolder(folder.path());
    auto live = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, live.get()), 1);
    QWidget window;
    window.resize(620, 700);
    CChessView view(&window);
    view.resize(600, 680);
    view.SetGame(live.get());
    window.show();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(window.windowHandle()->isExposed());
    QCoreApplication::processEvents();

    PaintedPlies painted(view);
    PaneProbe pane(painted);
    for (const char* move : {"h2e2", "h9g7", "h0g2", "i9h9"}) {
        SCOPED_TRACE(move);
        live->MakeMove(IccsToMove(move));
        live->m_nLastPly = live->m_nPly;
        const int ply = live->m_nPly;
        const GameSnapshot snapshot = std::make_shared<const CChessGame>(*live);
        ASSERT_TRUE(platform::MainBus().Post(&view, platform::UM_SHOWMOVE,
                                             reinterpret_cast<platform::WParam>(&snapshot->m_history[ply - 1]), 1,
                                             snapshot));
        ASSERT_TRUE(platform::MainBus().Post(&pane, platform::UM_CURVE_UPDATE, 0, ply));
        // The window thread reads both messages in one go, with no turn of the event loop between.
        platform::MainBus().DispatchPending();
        ASSERT_FALSE(pane.paintedWhenReached.empty());
        const std::vector<int>& before = pane.paintedWhenReached.back();
        EXPECT_NE(std::find(before.begin(), before.end(), ply), before.end())
            << "the board had not painted ply " << ply << " when the next message was read";
        EXPECT_EQ(view.Copy().ply, ply);
    }
    SetProgramFolder("");
}

}  // namespace
