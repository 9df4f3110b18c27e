// The view's command side of editing: "move now" raises its request only when an engine is to
// move, and the take-back request is refused at the first ply.
#include "view/ui/board_edit_commands.h"

#include <gtest/gtest.h>

#include <atomic>

#include "base/program_folder.h"
#include "base/request_codes.h"
#include "base/shared_words.h"
#include "common/test_folder.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/command_ids.h"
#include "platform/qt/qt_test_app.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {

TEST(BoardEditCommands, MoveNowAndTakeBackRequests) {
    platform::QtTestApp();
    platform::MainBus().SetGuiThread(std::this_thread::get_id());
    ResetSharedWords();
    TestFolder folder;
    SetProgramFolder(folder.path());
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, game.get()), 1);
    QWidget window;
    CChessView view(&window);
    view.SetGame(game.get());
    std::atomic<int> flip{0};
    BoardEditCommands commands(view, *game, flip, window, {});
    bool engineToMove = false;
    commands.SetMoveNowAllowed([&] { return engineToMove; });
    EXPECT_FALSE(commands.OnCommand(ID_ENGINE_MOVE_NOW));
    EXPECT_EQ(g_bMoveNow, 0);
    engineToMove = true;
    EXPECT_TRUE(commands.OnCommand(ID_ENGINE_MOVE_NOW));
    EXPECT_EQ(g_bMoveNow, 1);
    // At ply 1 there is nothing to take back.
    EXPECT_FALSE(commands.OnCommand(ID_GAME_TAKEBACK));
    EXPECT_EQ(g_nCtrlEvent, 0);
    ASSERT_EQ(SetPosition((std::string(START_FEN) + " moves h2e2").c_str(), game.get()), 1);
    view.Refresh();
    EXPECT_TRUE(commands.OnCommand(ID_GAME_TAKEBACK));
    EXPECT_EQ(g_nCtrlEvent, kRequestTakeBack);
    ResetSharedWords();
    SetProgramFolder("");
}

// 32931: with a piece selected and the thread idle, only that piece's moves are marked and the
// frame is asked for analysis mode; the turned view's square is the game's turned back.
TEST(BoardEditCommands, AnalysingOnePieceMarksItsMovesAndAsksForAnalysis) {
    platform::QtTestApp();
    platform::MainBus().SetGuiThread(std::this_thread::get_id());
    ResetSharedWords();
    TestFolder folder;
    SetProgramFolder(folder.path());
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, game.get()), 1);
    QWidget window;
    CChessView view(&window);
    view.SetGame(game.get());
    std::atomic<int> flip{0};
    int analysisAsked = 0;
    BoardEditor::Hooks hooks;
    hooks.analysisMode = [&] { ++analysisAsked; };
    BoardEditCommands commands(view, *game, flip, window, hooks);
    const int cannon = game->m_board[IccsToMove("h2e2") >> 8];
    EXPECT_FALSE(commands.OnCommand(ID_ENGINE_ANALYSE_PIECE)) << "no piece selected";
    ASSERT_TRUE(commands.OnCommand(ID_VIEW_ROTATE));  // the board turned: the view's squares are turned
    ASSERT_EQ(flip, 3);
    view.Shared().m_nSelPiece = cannon;
    g_bLeagueRunning = 1;
    EXPECT_FALSE(commands.OnCommand(ID_ENGINE_ANALYSE_PIECE)) << "not during a league";
    g_bLeagueRunning = 0;
    EXPECT_TRUE(commands.OnCommand(ID_ENGINE_ANALYSE_PIECE));
    EXPECT_EQ(analysisAsked, 1);
    EXPECT_EQ(game->m_bOnlyMarked, 12);
    for (int i = 0; i < game->m_nMoves; ++i)
        EXPECT_EQ((game->m_moves[i] & MF_MARKED) != 0, (game->m_moves[i] >> 8 & 0xFF) == (IccsToMove("h2e2") >> 8));
    ResetSharedWords();
    SetProgramFolder("");
}

}  // namespace
