// Request 22 on the real control thread: the first enters the board editing mode (the window
// widens for the palette), the second leaves it with the edited position as the new game; the
// window work is done on the GUI thread while the control thread waits.
#include "control/control_fixture.h"

#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "view/board_editor.h"

namespace {

using namespace control_test;

class BoardEditRequestTest : public ControlTest {
protected:
    void AddWindows(CChessDoc::Windows& windows) override {
        windows.control.toggleBoardEdit = [this] { platform::MainBus().Send(&editTarget, 1); };
    }
    void SetUp() override {
        ControlTest::SetUp();
        platform::MainBus().Attach(editTarget);
        editTarget.SetReply([this](const platform::Message&) {
            guiThreadRan = std::this_thread::get_id() == guiThread;
            editor->ToggleBoardEdit();
            return 1;
        });
        BoardEditor::Hooks hooks;
        hooks.history = &history;
        hooks.windowRect = [this] { return window; };
        hooks.setWindowRect = [this](const board_edit::WindowRect& r) { window = r; };
        hooks.newGame = [this] { doc->NewGame(); };
        editor = std::make_unique<BoardEditor>(doc->Game(), copy, doc->Flags().boardFlip, hooks);
        copy.Load(doc->Game(), false);
    }
    void TearDown() override {
        EndDocument();
        platform::MainBus().Detach(editTarget);
        ControlTest::TearDown();
    }
    void AskControlThread() {
        Request(g_nCtrlEvent, kRequestBoardEdit);
        ASSERT_TRUE(PumpUntil([] { return g_nCtrlEvent == 0; }));
    }

    platform::RecordingTarget editTarget;
    ViewCopy copy;
    std::unique_ptr<BoardEditor> editor;
    board_edit::WindowRect window{100, 10, 570, 710};
    std::thread::id guiThread = std::this_thread::get_id();
    bool guiThreadRan = false;
};

TEST_F(BoardEditRequestTest, EntersAndLeavesTheEditingMode) {
    doc->StartControlThread();
    AskControlThread();
    EXPECT_EQ(g_nCtrlState, kStateEditing);
    EXPECT_TRUE(guiThreadRan);
    EXPECT_EQ(window.Width(), 600);
    // The user builds a position: kings and one red rook, black to move.
    board_edit::ClearEditBoard(copy);
    const int e0 = 12 * 16 + 7, d9 = 3 * 16 + 6, a4 = 8 * 16 + 3;
    copy.board[e0] = 32;  // red king
    copy.pieceSquare[32] = e0;
    copy.board[d9] = 16;  // black king
    copy.pieceSquare[16] = d9;
    copy.board[a4] = 33;  // a red rook
    copy.pieceSquare[33] = a4;
    copy.side = SIDE_BLACK;
    AskControlThread();
    EXPECT_EQ(g_nCtrlState, kStateIdle);
    EXPECT_EQ(window.Width(), 470);
    EXPECT_EQ(doc->Game().GetFen(1), "3k5/9/9/9/9/R8/9/9/9/4K4 b - - 0 1");
    EXPECT_EQ(doc->Game().m_nLastPly, 1);
}

}  // namespace
