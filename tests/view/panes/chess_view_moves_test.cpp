// The board view told of moves: a move's message carries the game as it stood after the move, and
// the control thread goes on with the live game without waiting for the window. The view shows
// each move's game, never the live one the control thread is writing meanwhile.
#include "view/ui/chess_view.h"

#include <gtest/gtest.h>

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

}  // namespace
