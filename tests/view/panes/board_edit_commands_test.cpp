// The view's command side of editing: "move now" raises its request only when an engine is to
// move, and the take-back request is refused at the first ply.
#include "view/ui/board_edit_commands.h"

#include <gtest/gtest.h>

#include "base/program_folder.h"
#include "base/request_codes.h"
#include "base/shared_words.h"
#include "common/test_folder.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "platform/qt/qt_test_app.h"
#include "view/ui/chess_view.h"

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
    BoardEditCommands commands(view, *game, window, {});
    bool engineToMove = false;
    commands.SetMoveNowAllowed([&] { return engineToMove; });
    EXPECT_FALSE(commands.OnCommand(32809));
    EXPECT_EQ(g_bMoveNow, 0);
    engineToMove = true;
    EXPECT_TRUE(commands.OnCommand(32809));
    EXPECT_EQ(g_bMoveNow, 1);
    // At ply 1 there is nothing to take back.
    EXPECT_FALSE(commands.OnCommand(32853));
    EXPECT_EQ(g_nCtrlEvent, 0);
    ASSERT_EQ(SetPosition((std::string(START_FEN) + " moves h2e2").c_str(), game.get()), 1);
    view.Refresh();
    EXPECT_TRUE(commands.OnCommand(32853));
    EXPECT_EQ(g_nCtrlEvent, kRequestTakeBack);
    ResetSharedWords();
    SetProgramFolder("");
}

}  // namespace
