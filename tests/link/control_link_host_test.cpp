// The link's poll served by the program's control thread: it sees the game as the thread left it
// after each move, and the pondering engine's state, and its hand-over reaches the thread.
#include "link/control_link_host.h"
#include "control/control_fixture.h"
#include "link/link_requests.h"

namespace {

using namespace control_test;

class ControlLinkHostTest : public ControlTest {
protected:
    ControlLinkHost Host() { return ControlLinkHost(doc->Control(), doc->Ctrl(), doc->Flags(), &frame); }
};

// Black's engine answers the user's h2e2 with h9g7 and then ponders on h0g2: the poll must not
// hand over the user's next move before the ponder search runs.
TEST_F(ControlLinkHostTest, ThePollSeesTheGameAfterEachMoveAndThePonderSearch) {
    ControlLinkHost host = Host();
    EXPECT_EQ(host.Game().ply, 1);
    StartPonderingAfterH2e2(kPonderOnH0g2);
    ASSERT_TRUE(PumpUntil([&] { return host.Controller().ponderStarted == 1; }));
    const MainGameView game = host.Game();
    EXPECT_EQ(game.ply, 3);
    EXPECT_EQ(game.lastPly, 3);
    EXPECT_EQ(MoveToIccs(static_cast<MOVE>(game.Entry(1))), "h2e2");
    EXPECT_EQ(MoveToIccs(static_cast<MOVE>(game.LastMove())), "h9g7");
    EXPECT_EQ(game.Side(), SIDE_RED);
    const ControllerView controller = host.Controller();
    EXPECT_EQ(controller.ponder, 1);
    EXPECT_EQ(controller.ponderMove, IccsToMove("h0g2"));
    EXPECT_EQ(controller.ctrlState, kStatePondering);

    // The other board's move reaches the thread as the pending move; a command reaches the frame.
    host.SetPendingMove(IccsToMove("h0g2"), 1);
    ASSERT_TRUE(PumpUntil([&] { return host.Game().ply >= 4; }));
    EXPECT_EQ(MoveToIccs(static_cast<MOVE>(host.Game().Entry(3))), "h0g2");
    host.PostFrameCommand(ID_LINK_STOP_REQUEST);
    ASSERT_TRUE(PumpUntil([&] { return Commands(frame, ID_LINK_STOP_REQUEST) == 1; }));
}

}  // namespace
