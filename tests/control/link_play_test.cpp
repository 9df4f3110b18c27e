// The control thread's side of a screen-linked game, with the real thread, the real move handler
// and fairy-stockfish: the engine's move and the other board's move advance the agreed ply, the
// link's hand-over mark is cleared once the move is dealt with, and the other board's empty move
// takes the game back to the agreed ply (stepped by the board's own navigation, the record cut).
#include "control/control_fixture.h"

#include "base/request_codes.h"

#include "common/test_paths.h"
#include "view/ply_navigation.h"
#include "view/record_cut.h"

namespace {

using namespace control_test;

class LinkPlay : public ControlTest {
protected:
    void AddWindows(CChessDoc::Windows& windows) override {
        windows.control.link.copyBoard = [this] { copied.push_back(doc->Game().m_nPly); };
        windows.control.gotoPly = [this](const control::GotoPlyRequest& r) {
            Navigator().GotoPly(r.ply, r.selectRow, r.setEngine, true);
        };
        windows.control.cutRecord = [this] {
            CutRecordAfterPly({doc->Game(), shared, doc->Flags().boardFlip, &history, nullptr});
        };
        ControlTest::AddWindows(windows);
    }
    PlyNavigator& Navigator() {
        if (!navigator) {
            NavigationWindows windows{&view, nullptr, nullptr, &curve, &history, &gameDb, &cloudPane};
            navigator = std::make_unique<PlyNavigator>(
                NavigationParts{doc->Game(), shared, doc->Flags(), doc->Books(), windows, nullptr, nullptr,
                                [this] { doc->Control().RebuildPositionCommand(); }});
        }
        return *navigator;
    }
    // The program's engine plays red on the linked board and relays its moves.
    void LinkRedEngine() {
        g_bLinkActive = 1;
        g_nLinkSide = 1;
        g_bRelayMoves = 1;
        g_nSyncPly = doc->Game().m_nPly;
    }
    // The other board's move, handed over as the link's poll does it.
    void HandOver(const char* iccs) {
        g_bLinkMovePending = 1;
        doc->Control().SetPendingMove(iccs ? IccsToMove(iccs) : 0, 1);
    }

    ViewSharedState shared;
    std::unique_ptr<PlyNavigator> navigator;
    std::vector<int> copied;  // the game's ply at each copy into the link's boards
};

// Only kings: red's engine has two king moves each time, black's d9d8 and d8d9 stay legal.
TEST_F(LinkPlay, TheEnginesMovesAndTheOtherBoardsMovesAdvanceTheAgreedPly) {
    Load(SIDE_RED, FairyStockfishPath(), PROTOCOL_UCCI);
    SetFen("3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1");
    LinkRedEngine();
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([] { return g_nSyncPly == 2; })) << "the engine's move is relayed";
    HandOver("d9d8");
    ASSERT_TRUE(PumpUntil([] { return g_nSyncPly == 4; })) << "taken over, answered and relayed";
    ASSERT_TRUE(PumpUntil([] { return g_bLinkMovePending == 0; }));
    doc->StopAll();
    EXPECT_EQ(doc->Game().m_nPly, 4);
    EXPECT_EQ(MoveToIccs(PlayedAt(2)), "d9d8");
    EXPECT_EQ(copied, std::vector<int>{3}) << "the other board's move is what the link compares with";
}

// The engine's answer is played but the other board moved meanwhile from the ply before it.
TEST_F(LinkPlay, AnEmptyMoveTakesTheGameBackToTheAgreedPlyAndCutsTheRecord) {
    Load(SIDE_RED, FairyStockfishPath(), PROTOCOL_UCCI);
    ASSERT_EQ(SetPosition("position fen 3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1 moves e0e1 d9d8 e1e0", &doc->Game()), 1);
    doc->Game().m_nLastPly = doc->Game().m_nPly;
    LinkRedEngine();
    g_nSyncPly = 3;
    doc->StartControlThread();
    HandOver(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3 && g_bLinkMovePending == 0; }));
    doc->StopAll();
    const CChessGame& game = doc->Game();
    EXPECT_EQ(game.m_nPly, 3);
    EXPECT_EQ(game.m_nLastPly, 3) << "the record ends at the agreed ply";
    EXPECT_EQ(game.m_history[3], 0u);
    EXPECT_EQ(doc->Ctrl().m_nPendingMove, 0);
    EXPECT_EQ(doc->Ctrl().m_bPendingFlag, 0);
    EXPECT_EQ(copied, std::vector<int>{3});
}

// Board synchronisation switched on (request 60) while the game stands three plies past the
// agreed ply, or at it: the game goes back there with the record cut, the link's boards take the
// main game's board, and only an observer's relaying is switched off again.
TEST_F(LinkPlay, BoardSynchronisationGoesBackToTheAgreedPlyAndCopiesTheBoard) {
    struct Case {
        int syncPly;
        bool observing;
        int relayAfter;
    };
    const Case cases[] = {{2, false, 1}, {2, true, 0}, {5, false, 1}, {5, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "agreed ply " << c.syncPly << (c.observing ? ", observing" : ""));
        EndDocument();
        navigator.reset();  // it holds the ended document's game
        RecreateDocument();
        copied.clear();
        Load(SIDE_RED, FairyStockfishPath(), PROTOCOL_UCCI);
        ASSERT_EQ(SetPosition("position fen 3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1 moves e0e1 d9d8 e1e0 d8d9", &doc->Game()),
                  1);
        doc->Game().m_nLastPly = doc->Game().m_nPly;
        LinkRedEngine();
        g_bLinkWatch = c.observing ? 1 : 0;
        g_nSyncPly = c.syncPly;
        doc->StartControlThread();
        Request(g_nCtrlEvent, kRequestRelayMove);
        ASSERT_TRUE(PumpUntil([&] { return g_nCtrlEvent == 0 && copied.size() == 1; }));
        doc->StopAll();
        const CChessGame& game = doc->Game();
        EXPECT_EQ(game.m_nPly, c.syncPly);
        EXPECT_EQ(game.m_nLastPly, c.syncPly) << "the record ends at the agreed ply";
        EXPECT_EQ(copied, std::vector<int>{c.syncPly});
        EXPECT_EQ(g_bRelayMoves, c.relayAfter);
        g_bLinkWatch = 0;
    }
}

// The user ends the link while the linked game's clock runs: the game is over for both boards, so
// the clock stops with it rather than running on under no game.
TEST_F(LinkPlay, EndingTheLinkStopsItsClock) {
    Load(SIDE_RED, FairyStockfishPath(), PROTOCOL_UCCI);
    SetFen("3k5/9/9/9/9/9/9/9/9/4K4 b - - 0 1");
    LinkRedEngine();
    doc->Clocks().StartClock(0);  // as the link's start does for the side to move
    doc->StartControlThread();
    Request(g_nLinkRequest, kLinkEnd);
    ASSERT_TRUE(PumpUntil([] { return g_nLinkRequest == 0 && g_bLinkActive == 0; }));
    EXPECT_FALSE(doc->Clocks().IsClockRunning());
    doc->StopAll();
}

// Without a link or a platform game the request changes nothing.
TEST_F(LinkPlay, BoardSynchronisationWithoutALinkLeavesTheGame) {
    Load(SIDE_RED, FairyStockfishPath(), PROTOCOL_UCCI);
    ASSERT_EQ(SetPosition("position fen 3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1 moves e0e1 d9d8", &doc->Game()), 1);
    doc->Game().m_nLastPly = doc->Game().m_nPly;
    g_nSyncPly = 1;
    doc->StartControlThread();
    Request(g_nCtrlEvent, kRequestRelayMove);
    ASSERT_TRUE(PumpUntil([] { return g_nCtrlEvent == 0; }));
    doc->StopAll();
    EXPECT_EQ(doc->Game().m_nPly, 3);
    EXPECT_EQ(doc->Game().m_nLastPly, 3);
    EXPECT_TRUE(copied.empty());
}

}  // namespace
