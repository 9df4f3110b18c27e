// The user moves through the record while the control thread runs: the view steps the game, or
// takes a move back while an engine plays a side; nothing moves during a link or online game
// unless it is being analysed. And an engine that waits for the user's move in the book plies
// works on the user's position when "Work" is on.
#include "control/control_fixture.h"

#include "base/ctrl_states.h"
#include "platform/ticks.h"

#include <optional>

namespace {

using namespace control_test;
using control::GotoPlyRequest;

class NavigationTest : public ControlTest {
protected:
    void AddWindows(CChessDoc::Windows& windows) override {
        windows.control.gotoPlyRequest = [this] { return request; };
        windows.control.gotoPly = [this](const control::GotoPlyRequest& r) { stepped = r; };
    }
    void PlayOpening() {
        CChessGame& game = doc->Game();
        for (const char* move : {"h2e2", "h9g7", "h0g2", "i9h9"}) game.MakeMove(IccsToMove(move));
        game.m_nLastPly = game.m_nPly;
    }

    control::GotoPlyRequest request;
    std::optional<control::GotoPlyRequest> stepped;
};

TEST_F(NavigationTest, TheViewStepsTheGameOnlyWhenNobodyElseDrivesIt) {
    struct Case {
        const char* name;
        int sides, ply, link, analyzing;
        bool steps, takesBack;
    };
    const Case cases[] = {
        {"no engine plays", 0, 3, 0, 0, true, false},
        {"the shown ply", 0, 5, 0, 0, false, false},
        {"an engine plays black", SIDE_BLACK, 3, 0, 0, false, true},
        {"a linked game", 0, 3, 1, 0, false, false},
        {"a linked game being analysed", 0, 3, 1, 1, true, false},
    };
    Load(SIDE_RED, Fake(""));
    PlayOpening();
    doc->StartControlThread();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->Ctrl().m_nEngineSides = c.sides;
        g_bLinkActive = c.link;
        g_bManualPlay = c.analyzing;
        request = {c.ply, 1, 0};
        stepped.reset();
        const int takeBacks = Commands(view, platform::ID_VIEW_TAKEBACK);
        Request(g_bUserNavigate, 1);
        ASSERT_TRUE(PumpUntil([] { return g_bUserNavigate == 0; }));
        EXPECT_EQ(stepped.has_value(), c.steps);
        if (stepped) {
            EXPECT_EQ(stepped->ply, c.ply);
        }
        EXPECT_EQ(Commands(view, platform::ID_VIEW_TAKEBACK) - takeBacks, c.takesBack ? 1 : 0);
    }
    g_bLinkActive = 0;
    g_bManualPlay = 0;
}

TEST_F(NavigationTest, InTheBookPliesTheWaitingEngineWorksWithWorkOn) {
    // The engine plays black; red, the user, is to move. Pondering is on but has no move to
    // ponder on, so only "Work" in the book plies makes the engine search meanwhile.
    for (int bookPly : {0, 120}) {
        SCOPED_TRACE(bookPly);
        const std::string path = Fake("on-prefix go\nsay info depth 1 score 3 pv h9g7\non stop\nsay bestmove h9g7\n");
        Load(SIDE_BLACK, path);
        CEngineCtrl& ctrl = doc->Ctrl();
        ctrl.m_bookSet.Work = 1;
        ctrl.m_bookSet.use.BookPly = bookPly;
        ctrl.m_bPonder = 1;
        ctrl.m_bDePonder = 0;
        ctrl.m_nEngineSides = SIDE_BLACK;
        const int passesBefore = Commands(view, platform::ID_VIEW_CLEARSTATUS);
        doc->StartControlThread();
        if (bookPly > 0) {
            ASSERT_TRUE(PumpUntil([&] { return ReceivedStarting(path, "go"); }));
            EXPECT_TRUE(Received(path, "go infinite"));
        } else {
            // Past the book plies the engine rests until the user has moved: two whole passes of
            // the thread (each ends by clearing the view's status) start no search.
            ASSERT_TRUE(PumpUntil([&] { return Commands(view, platform::ID_VIEW_CLEARSTATUS) >= passesBefore + 2; }));
            EXPECT_FALSE(ReceivedStarting(path, "go"));
        }
        EndDocument();
        RecreateDocument();
    }
}

}  // namespace
