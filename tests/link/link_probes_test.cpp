// The platform probes on painted fake windows: request panels found and refused with the right
// clicks, move marks that confirm a move, the dark mark, and a confirmed move held back while the
// board is still changing.
#include "link/link_probes.h"

#include <gtest/gtest.h>

#include "base/shared_words.h"
#include "common/gbk_text.h"
#include "link/link_poll.h"
#include "link_host_fakes.h"
#include "platform/fake_windows.h"
#include "platform/timings.h"

namespace {

using platform::MouseAction;
using platform::ScreenPoint;
using Record = platform::FakeWindows::MouseRecord;

const std::string kMobile = Gbk("移动中国象棋");
const std::string kBoke = Gbk("波克");

struct Rgb {
    std::uint8_t r, g, b;
};

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetLinkState();
        picture.width = 1000;
        picture.height = 800;
        picture.bgrx.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0x80);
        platform::FakeWindows::Window w;
        w.title = "board";
        w.windowClass = {"board", "Board"};
        w.geometry = {0, 0, picture.width, picture.height};
        w.picture = picture;
        target = windows.Add(w);
        scheme.vx = 40;
        scheme.vy = 40;
        scheme.vw = 50;
    }
    void TearDown() override {
        ResetSharedWords();
        ResetLinkState();
    }

    // A pixel of the rectangle at (left, top), addressed from its bottom as the clients' image kit does.
    void PaintFromBottom(int left, int top, int height, int x, int y, Rgb c) {
        std::uint8_t* p = picture.Pixel(left + x, top + height - 1 - y);
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        windows.SetPicture(target, picture);
    }

    platform::FakeWindows windows;
    platform::PixelImage picture;
    platform::WindowHandle target = 0;
    ConnScheme scheme;
};

TEST_F(ProbeTest, RequestProbesRunOnlyForTheirPlatformAndSchemeWord) {
    EXPECT_TRUE(HasRequestProbe(4, kBoke));
    EXPECT_FALSE(HasRequestProbe(4, "other"));
    EXPECT_TRUE(HasRequestProbe(12, kMobile));
    EXPECT_FALSE(HasRequestProbe(12, "other"));
    EXPECT_FALSE(HasRequestProbe(4181, "other"));
    EXPECT_TRUE(HasRequestProbe(9011, ""));
    EXPECT_FALSE(HasRequestProbe(3, kMobile));
    scheme.vname = "other";
    EXPECT_FALSE(RefuseRequest(windows, 12, scheme, target, 0));
    EXPECT_TRUE(windows.MouseLog().empty());
}

// The panel's two buttons: a mark in the left column presses the left one, a mark in the right
// column only the right one.
TEST_F(ProbeTest, TheMobileClientsPanelIsRefusedOnTheSideWhereItsMarkIs) {
    scheme.vname = kMobile;
    const int left = 40 + 100, top = 40 + 150, height = 150;
    EXPECT_FALSE(RefuseRequest(windows, 12, scheme, target, 0));
    PaintFromBottom(left, top, height, 99, 7, {212, 115, 118});  // right column, k = 7
    ASSERT_TRUE(RefuseRequest(windows, 12, scheme, target, 0));
    const ScreenPoint right{left + 100, top + 105};
    EXPECT_EQ(windows.MouseLog(), (std::vector<Record>{{target, MouseAction::Move, {right.x - 5, right.y}},
                                                       {target, MouseAction::Move, right},
                                                       {target, MouseAction::Press, right},
                                                       {target, MouseAction::Release, right}}));
    // For each k the left column comes first: a left mark at k = 3 wins over the right one at 7.
    PaintFromBottom(left, top, height, 0, height - 1 - 3, {206, 195, 189});
    ASSERT_TRUE(RefuseRequest(windows, 12, scheme, target, 0));
    EXPECT_EQ(windows.MouseLog()[5].at, (ScreenPoint{left, top + 25}));
}

TEST_F(ProbeTest, TheCompanionClientsPanelEdgeIsFoundAndItsButtonClicked) {
    const int left = 40 + 250, top = 40 + 5 * 47;
    EXPECT_FALSE(RefuseRequest(windows, 9011, scheme, target, 0));
    PaintFromBottom(left, top, 30, 0, 29 - 12, {140, 90, 40});
    PaintFromBottom(left, top, 30, 0, 28 - 12, {250, 200, 140});
    ASSERT_TRUE(RefuseRequest(windows, 9011, scheme, target, 0));
    EXPECT_EQ(windows.MouseLog().back(), (Record{target, MouseAction::Release, {left, top + 20}}));
}

TEST_F(ProbeTest, ConfirmationMarksAreLookedForAroundTheTurnedSquareWithBlackAtTheBottom) {
    const int square = IccsToMove("e1e1") >> 8;  // index row 8, column 4 with red at the bottom
    // A green mark on the diagonal of the 25 x 25 rectangle below-right of the point.
    EXPECT_EQ(MoveConfirmed(windows, 9011, scheme, target, square, 1), false);
    const int col = 4, row = 1;  // e1 drawn turned: (8 - 4, 9 - 8)
    PaintFromBottom(40 + col * 50 + 10, 40 + row * 50 + 10, 25, 6, 18, {10, 250, 10});
    EXPECT_EQ(MoveConfirmed(windows, 9011, scheme, target, square, 1), false) << "red at the bottom looks elsewhere";
    EXPECT_EQ(MoveConfirmed(windows, 9011, scheme, target, square, 0), true);
    EXPECT_EQ(MoveConfirmed(windows, 3, scheme, target, square, 0), true) << "no probe: confirmed";
    windows.Remove(target);
    EXPECT_EQ(MoveConfirmed(windows, 9011, scheme, target, square, 0), std::nullopt);
}

TEST_F(ProbeTest, ARedFrameConfirmsTheMoveForItsClient) {
    const int square = IccsToMove("e5e5") >> 8;  // index row 4, column 4
    const int left = 40 + 4 * 50 - 55, top = 40 + 4 * 49 - 55;
    EXPECT_EQ(MoveConfirmed(windows, 8, scheme, target, square, 1), false);
    PaintFromBottom(left, top, 110, 30, 10, {255, 0, 0});
    PaintFromBottom(left, top, 110, 30, 64, {255, 0, 0});
    EXPECT_EQ(MoveConfirmed(windows, 8, scheme, target, square, 1), true);
}

TEST_F(ProbeTest, TheDarkMarkNeedsMoreThan298DarkPixels) {
    const int square = IccsToMove("a9a9") >> 8;
    EXPECT_EQ(DarkMarkCovers(windows, target, scheme, square, 1), false);
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 24; ++x) {
            if (y * 24 + x < 299) PaintFromBottom(40 - 17, 40 - 13, 36, x, y, {5, 5, 5});
        }
    }
    EXPECT_EQ(DarkMarkCovers(windows, target, scheme, square, 1), true);
}

// The companion client's move is handed over only once its mark shows and the board has stayed
// the same over the wait.
TEST_F(ProbeTest, AConfirmedMoveIsHeldBackWhileTheBoardStillChanges) {
    RecordingHost host;
    ScriptedReader reader;
    LinkPoll poll({windows, host, reader.Reader(), nullptr});
    g_hwndLinkTarget = target;
    g_connScheme.Set(scheme);
    g_nLinkPlatform = 9011;
    g_bLinkActive = 1;
    g_nLinkSide = 1;
    g_bRelayMoves = 1;
    host.SetGame(START_FEN, {"h2e2"});
    const MainGameView game = host.Game();
    g_nSyncPly = game.ply;
    g_linkBoardExpected.Set(game.BoardCopy());
    const std::string after = "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w";
    reader.ShowFen(after);
    poll.Tick();
    EXPECT_TRUE(host.PendingMoves().empty()) << "no mark yet";
    // The mark at g7 (column 6, row 2).
    PaintFromBottom(40 + 6 * 50 + 10, 40 + 2 * 50 + 10, 25, 3, 21, {0, 255, 0});
    int readings = 0;
    reader.beforeReading = [&] {
        if (++readings == 2) reader.ShowFen("rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABN1 w");
    };
    poll.Tick();
    EXPECT_TRUE(host.PendingMoves().empty()) << "the board changed during the wait";
    reader.beforeReading = nullptr;
    reader.ShowFen(after);
    poll.Tick();
    EXPECT_EQ(host.PendingMoves(), (std::vector<RecordingHost::Pending>{{IccsToMove("h9g7"), 1}}));
}

}  // namespace
