// The link's poll tick with a scripted reader, a real main game and a recording controller: the
// lost window, new games, synchronisation, hand-overs, return requests, king captures, the
// engine's move entered into a fake window, and the dark-mark correction.
#include "link/link_poll.h"

#include <gtest/gtest.h>

#include "base/shared_words.h"
#include "link/link_requests.h"
#include "link/platform_identification.h"
#include "link_host_fakes.h"
#include "platform/fake_windows.h"
#include "platform/timings.h"

namespace {

using platform::MouseAction;

constexpr const char* kStart = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
constexpr const char* kAfterH2E2 = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b";
constexpr const char* kAfterH9G7 = "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w";

class LinkPollTest : public ::testing::Test {
public:
    void SetUp() override {
        ResetSharedWords();
        ResetLinkState();
        auto& timings = platform::programTimings().linkInput;
        timings.verifyFirstMs = timings.verifyNextMs = 0;
        timings.entryGapMs = 0;
        timings.inputPausePercent = 0;
        platform::FakeWindows::Window window;
        window.title = "board";
        window.windowClass = {"board", "BoardFixture"};
        window.geometry = {100, 50, 600, 660};
        target = windows.Add(window);
        g_hwndLinkTarget = target;
        ConnScheme scheme;
        scheme.vx = 30;
        scheme.vy = 30;
        scheme.vw = 57;
        g_connScheme.Set(scheme);
        g_bLinkActive = 1;
        g_nLinkSide = 1;  // red at the bottom: the engine plays red
        g_bRelayMoves = 1;
        g_nLinkInputCode = 4;  // four clicks as window events
    }
    void TearDown() override {
        platform::programTimings().linkInput = {};
        ResetSharedWords();
        ResetLinkState();
    }

    // The link as it stands after a synchronisation on the main game's position.
    void SyncedOn(const std::string& fen, const std::vector<const char*>& moves) {
        host.SetGame(fen, moves);
        const MainGameView game = host.Game();
        g_nSyncPly = game.ply;
        g_linkBoardExpected.Set(game.BoardCopy());
        g_linkBoardSynced.Set(game.BoardCopy());
        g_linkBoardNow.Set(game.BoardCopy());
    }

    std::vector<platform::FakeWindows::MouseRecord> Clicks() const { return windows.MouseLog(); }

    platform::FakeWindows windows;
    platform::WindowHandle target = 0;
    RecordingHost host;
    ScriptedReader reader;
    LinkPoll poll{{windows, host, reader.Reader(), nullptr}};
};

// The stop is asked for on every tick until it is served; the user is told once why.
TEST_F(LinkPollTest, ALostWindowStopsTheLinkOnEveryTickWithoutReading) {
    windows.Remove(target);
    poll.Tick();
    poll.Tick();
    EXPECT_EQ(host.Commands(),
              (std::vector<unsigned>{ID_LINK_STOP_REQUEST, ID_LINK_WINDOW_LOST, ID_LINK_STOP_REQUEST}));
    EXPECT_EQ(reader.Readings(), 0);
    EXPECT_EQ(g_bLinkPollBusy, 0);
    // Without an active link a vanished window is not looked for.
    host.ClearRecords();
    g_bLinkActive = 0;
    poll.Tick();
    EXPECT_TRUE(host.Commands().empty());

    // The link started again on the program's next window: losing that one is told again.
    platform::FakeWindows::Window again;
    again.title = "board";
    g_hwndLinkTarget = windows.Add(again);
    g_bLinkActive = 1;
    reader.notRead = true;
    poll.Tick();
    EXPECT_TRUE(host.Commands().empty());
    windows.Remove(g_hwndLinkTarget);
    poll.Tick();
    EXPECT_EQ(host.Commands(), (std::vector<unsigned>{ID_LINK_STOP_REQUEST, ID_LINK_WINDOW_LOST}));
}

// A board out of sight (the window minimised, so no reading; covered, so no kings where a game
// has them or another window where the board is) for the allowed time is told once, and its
// return once; a board seen stays untold.
TEST_F(LinkPollTest, ABoardOutOfSightIsToldOnceAndItsReturnOnce) {
    SyncedOn(START_FEN, {"h2e2"});
    reader.ShowFen(kAfterH2E2);
    poll.Tick();
    EXPECT_TRUE(host.Commands().empty());

    platform::programTimings().linkInput.outOfSightMs = 0;
    reader.notRead = true;
    poll.Tick();
    poll.Tick();
    EXPECT_EQ(host.Commands(), std::vector<unsigned>{ID_LINK_BOARD_OUT_OF_SIGHT});
    reader.notRead = false;
    reader.ShowFen(kAfterH2E2);
    poll.Tick();
    poll.Tick();
    EXPECT_EQ(host.Commands(), (std::vector<unsigned>{ID_LINK_BOARD_OUT_OF_SIGHT, ID_LINK_BOARD_IN_SIGHT}));

    host.ClearRecords();
    reader.ShowFen("rnbaCabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAPABNR w");  // kings misread
    poll.Tick();
    EXPECT_EQ(host.Commands(), std::vector<unsigned>{ID_LINK_BOARD_OUT_OF_SIGHT});
    EXPECT_TRUE(host.PendingMoves().empty());
    EXPECT_TRUE(Clicks().empty());

    host.ClearRecords();
    reader.ShowFen(kAfterH2E2);
    poll.Tick();
    EXPECT_EQ(host.Commands(), std::vector<unsigned>{ID_LINK_BOARD_IN_SIGHT});

    // Read as before, but another window stands in front of the board's corner, or the window
    // is pushed half off the screen: the capture there shows something else.
    host.ClearRecords();
    platform::FakeWindows::Window cover;
    cover.title = "notes";
    cover.geometry = {500, 500, 200, 200};
    const platform::WindowHandle covering = windows.Add(cover);
    poll.Tick();
    windows.Remove(covering);
    poll.Tick();
    windows.SetScreenSize(500, 1080);  // the board's right edge beyond the screen's
    poll.Tick();
    windows.SetScreenSize(1920, 1080);
    poll.Tick();
    EXPECT_EQ(host.Commands(), (std::vector<unsigned>{ID_LINK_BOARD_OUT_OF_SIGHT, ID_LINK_BOARD_IN_SIGHT,
                                                      ID_LINK_BOARD_OUT_OF_SIGHT, ID_LINK_BOARD_IN_SIGHT}));

    // A short look away is not worth a word.
    host.ClearRecords();
    platform::programTimings().linkInput.outOfSightMs = 60000;
    reader.notRead = true;
    poll.Tick();
    reader.notRead = false;
    poll.Tick();
    EXPECT_TRUE(host.Commands().empty());
}

TEST_F(LinkPollTest, AReadingThatDidNotHappenChangesNothing) {
    SyncedOn(START_FEN, {"h2e2"});
    reader.notRead = true;
    poll.Tick();
    EXPECT_TRUE(host.PendingMoves().empty());
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(g_nSyncPly, 2);
}

TEST_F(LinkPollTest, TheStartPositionAfterAGameIsAnnouncedOnceAsANewGame) {
    SyncedOn(START_FEN, {"h2e2", "h9g7", "h0g2", "i9h9"});
    reader.ShowFen(kStart);
    poll.Tick();
    poll.Tick();
    EXPECT_EQ(host.Commands(), std::vector<unsigned>{ID_LINK_NEWGAME});
    EXPECT_EQ(g_bRelayMoves, 0);
    EXPECT_TRUE(SameLinkBoards(g_linkBoardExpected.Get(), BoardOfFen(kStart)));
}

TEST_F(LinkPollTest, NoNewGameWhileAMoveIsPendingOrTheEnginesAreSwitched) {
    SyncedOn(START_FEN, {"h2e2", "h9g7", "h0g2", "i9h9"});
    reader.ShowFen(kStart);
    g_bLinkMovePending = 1;
    poll.Tick();
    g_bLinkMovePending = 0;
    host.controller.engineShift = 1;
    poll.Tick();
    EXPECT_TRUE(host.Commands().empty());
}

TEST_F(LinkPollTest, TheEnginesFirstMoveNotYetDrawnIsNoNewGame) {
    // Red's first move was entered and synchronised, but the other program still shows the start.
    SyncedOn(START_FEN, {"h2e2"});
    reader.ShowFen(kStart);
    poll.Tick();
    EXPECT_TRUE(host.Commands().empty());
    EXPECT_EQ(g_bRelayMoves, 1);
}

TEST_F(LinkPollTest, ABoardTurnedOverAtTheStartIsANewGame) {
    SyncedOn(START_FEN, {});
    g_nSyncPly = 1;
    host.SetGame(START_FEN, {"h2e2"});
    reader.ShowFen(kStart, 0);  // black now at the bottom
    poll.Tick();
    EXPECT_EQ(host.Commands(), std::vector<unsigned>{ID_LINK_NEWGAME});
    EXPECT_EQ(g_nLinkSide, 0);
}

TEST_F(LinkPollTest, BoardsThatAgreeAreSynchronised) {
    SyncedOn(START_FEN, {"h2e2"});
    g_nSyncPly = 1;
    g_linkBoardExpected.Set(BoardOfFen(kStart));
    reader.ShowFen(kAfterH2E2);
    poll.Tick();
    EXPECT_EQ(g_nSyncPly, 2);
    EXPECT_TRUE(SameLinkBoards(g_linkBoardExpected.Get(), BoardOfFen(kAfterH2E2)));
    EXPECT_TRUE(host.PendingMoves().empty());
}

TEST_F(LinkPollTest, TheOpponentsMoveIsCheckedAndHandedOver) {
    SyncedOn(START_FEN, {"h2e2"});
    reader.ShowFen(kAfterH9G7);
    poll.Tick();
    EXPECT_EQ(host.PendingMoves(), (std::vector<RecordingHost::Pending>{{Move("h9g7"), 1}}));
    EXPECT_EQ(g_bLinkMovePending, 1);
}

TEST_F(LinkPollTest, APawnMovedBesideAnotherPawnChangesTwoSquaresAndIsHandedOver) {
    SyncedOn("4k4/9/9/9/9/3p1p3/9/9/9/3K5 b", {});
    reader.ShowFen("4k4/9/9/9/9/4pp3/9/9/9/3K5 w");
    poll.Tick();
    EXPECT_EQ(host.PendingMoves(), (std::vector<RecordingHost::Pending>{{Move("d4e4"), 1}}));
}

TEST_F(LinkPollTest, AMoveSeenWhileTheMainGameIsAheadAsksToGoBack) {
    SyncedOn(START_FEN, {"h2e2"});
    host.SetGame(START_FEN, {"h2e2", "h9g7", "h0g2"});  // the engine's answer is not yet entered
    reader.ShowFen("rnbakabnr/9/1c4c2/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w");  // h7g7 instead
    poll.Tick();
    EXPECT_EQ(host.PendingMoves(), (std::vector<RecordingHost::Pending>{{0, 1}}));
    EXPECT_EQ(g_bLinkMovePending, 0);
}

TEST_F(LinkPollTest, AKingLeftOpenIsTakenAtOnce) {
    SyncedOn("4k4/9/9/9/9/9/9/9/9/4K4 w", {});
    g_nDrawResign = 3;
    reader.ShowFen("4k4/9/9/9/9/9/9/9/9/4K4 w");
    poll.Tick();
    EXPECT_EQ(host.PendingMoves(), (std::vector<RecordingHost::Pending>{{Move("e0e9"), 1}}));
    EXPECT_EQ(g_nDrawResign, 0);
    EXPECT_EQ(g_bLinkMovePending, 0);
}

TEST_F(LinkPollTest, AnOpponentMoveWaitsWhileThePonderSearchIsBeingStarted) {
    // Two squares differ from the main game only (the expected board was refreshed meanwhile).
    SyncedOn(START_FEN, {"h2e2"});
    g_linkBoardExpected.Set(BoardOfFen(kAfterH9G7));
    host.controller.ponder = 1;
    host.controller.ponderMove = Move("h0g2");
    reader.ShowFen(kAfterH9G7);
    poll.Tick();
    EXPECT_TRUE(host.PendingMoves().empty());
    host.controller.ponderStarted = 1;
    poll.Tick();
    EXPECT_EQ(host.PendingMoves(), (std::vector<RecordingHost::Pending>{{Move("h9g7"), 1}}));
}

// The engine's move, played in the main game and not yet shown by the other program, is put in
// with four window events and then seen there.
TEST_F(LinkPollTest, TheEnginesMoveIsEnteredAndSynchronisedWhenTheOtherBoardShowsIt) {
    SyncedOn(START_FEN, {});
    host.SetGame(START_FEN, {"h2e2"});
    reader.ShowFen(kStart);
    reader.beforeReading = [&] {
        if (windows.MouseLog().size() == 4) reader.ShowFen(kAfterH2E2);
    };
    poll.Tick();
    const auto clicks = Clicks();
    // h2 is column 7, row 7 from the top; e2 column 4: window points 30 + 57 * column.
    const std::vector<platform::FakeWindows::MouseRecord> expected{
        {target, MouseAction::Press, {30 + 7 * 57, 30 + 7 * 57}},
        {target, MouseAction::Release, {30 + 7 * 57, 30 + 7 * 57}},
        {target, MouseAction::Press, {30 + 4 * 57, 30 + 7 * 57}},
        {target, MouseAction::Release, {30 + 4 * 57, 30 + 7 * 57}},
    };
    EXPECT_EQ(clicks, expected);
    EXPECT_EQ(g_nSyncPly, 2);
    EXPECT_TRUE(SameLinkBoards(g_linkBoardSynced.Get(), BoardOfFen(kAfterH2E2)));
}

TEST_F(LinkPollTest, ACaptureByTheEngineStartsOnTheSquareTheMainGameEmptied) {
    SyncedOn(START_FEN, {});
    host.SetGame(START_FEN, {"h2h9"});  // the cannon takes the knight over the other cannon
    reader.ShowFen(kStart);
    poll.Tick();
    const auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), 4u);
    EXPECT_EQ(clicks[0].at, (platform::ScreenPoint{30 + 7 * 57, 30 + 7 * 57}));
    EXPECT_EQ(clicks[2].at, (platform::ScreenPoint{30 + 7 * 57, 30}));
}

TEST_F(LinkPollTest, WithBlackAtTheBottomThePointsAreTurned) {
    g_nLinkSide = 0;  // the engine plays black, shown at the bottom
    SyncedOn(START_FEN, {"h2e2"});
    host.PlayMove(Move("h9g7"));
    reader.ShowFen(kAfterH2E2, 0);
    poll.Tick();
    const auto clicks = Clicks();
    ASSERT_EQ(clicks.size(), 4u);
    // h9 seen from black's side: column 8 - 7, row 9 - 0.
    EXPECT_EQ(clicks[0].at, (platform::ScreenPoint{30 + 1 * 57, 30 + 9 * 57}));
    EXPECT_EQ(clicks[2].at, (platform::ScreenPoint{30 + 2 * 57, 30 + 7 * 57}));
}

struct EntryCase {
    const char* name;
    std::function<void(LinkPollTest&)> change;
};

class EngineMoveEntry : public LinkPollTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EngineMoveEntry, IsNotEnteredWhen) {
    SyncedOn(START_FEN, {});
    host.SetGame(START_FEN, {"h2e2"});
    reader.ShowFen(kStart);
    GetParam().change(*this);
    poll.Tick();
    EXPECT_TRUE(Clicks().empty());
}

INSTANTIATE_TEST_SUITE_P(
    LinkPoll, EngineMoveEntry,
    ::testing::Values(EntryCase{"TheUserHoldsTheButton", [](LinkPollTest& t) { t.windows.SetLeftButtonHeld(true); }},
                      EntryCase{"MovesAreNotSent", [](LinkPollTest&) { g_bRelayMoves = 0; }},
                      EntryCase{"TheControlStateBlocksIt", [](LinkPollTest& t) { t.host.controller.ctrlState = 2; }},
                      EntryCase{"NoBottomSideWasFound",
                                [](LinkPollTest& t) {
                                    g_nLinkSide = 2;
                                    t.reader.ShowFen(kStart, 2);
                                }},
                      EntryCase{"TheUserStepsBack",
                                [](LinkPollTest& t) {
                                    t.host.ChangeGame([](CChessGame& g) { g.m_nLastPly = g.m_nPly + 1; });
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkPollTest, ObservingHandsOverTheMovesOfBothSides) {
    g_bLinkWatch = 1;
    g_bRelayMoves = 0;
    SyncedOn(START_FEN, {});
    reader.ShowFen(kAfterH2E2);
    poll.Tick();
    // The controller plays it and synchronises, as the control thread does.
    SyncedOn(START_FEN, {"h2e2"});
    g_bLinkMovePending = 0;
    poll.Tick();
    reader.ShowFen(kAfterH9G7);
    poll.Tick();
    EXPECT_EQ(host.PendingMoves(), (std::vector<RecordingHost::Pending>{{Move("h2e2"), 1}, {Move("h9g7"), 1}}));
    EXPECT_TRUE(Clicks().empty());
}

// The client that darkens the last destination square: that square reads wrong, and with its
// dark patch found the main game's piece is taken instead.
TEST_F(LinkPollTest, ADarkMarkOverTheLastDestinationIsReadAsTheMainGamesPiece) {
    g_nLinkPlatform = kPlatformDarkMark;
    SyncedOn(START_FEN, {"h2e2", "h9g7"});
    LinkBoard shown = BoardOfFen(kAfterH9G7);
    shown[IccsToMove("h9g7") & 0xFF] = 0;  // the knight under the mark is not seen
    reader.Show(shown);
    poll.Tick();  // the fake window is black where nothing is painted: the mark covers the square
    EXPECT_TRUE(host.PendingMoves().empty());
    EXPECT_TRUE(SameLinkBoards(g_linkBoardNow.Get(), BoardOfFen(kAfterH9G7)));
}

TEST_F(LinkPollTest, TheDarkMarkCorrectionEndsAfterOnePassWhenTheBoardsStillDisagree) {
    g_nLinkPlatform = kPlatformDarkMark;
    SyncedOn(START_FEN, {"h2e2", "h9g7"});
    // The link expected another piece there: the corrected square still differs from it.
    LinkBoard expected = BoardOfFen(kAfterH9G7);
    expected[IccsToMove("h9g7") & 0xFF] = 0;
    g_linkBoardExpected.Set(expected);
    LinkBoard shown = BoardOfFen(kAfterH9G7);
    shown[IccsToMove("h9g7") & 0xFF] = 19;  // misread as a cannon
    reader.Show(shown);
    poll.Tick();  // returns: the correction is not applied over and over
    EXPECT_EQ(reader.Readings(), 1);
    EXPECT_TRUE(host.PendingMoves().empty());
    EXPECT_EQ(g_nSyncPly, 3);
}

}  // namespace
