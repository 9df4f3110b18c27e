// The link followed end to end against the board fixture under Xvfb, with the program's own
// control thread, move handler and fairy-stockfish playing red: the target is searched, the scheme
// is calibrated on the start position, and the poll runs on the link timer. The opponent's moves
// are typed into the fixture (each a legal reply the test picks from the game); the engine's moves
// must appear in the fixture's move log, and the game the program played must be the fixture's
// game. No rule knows the fixture: the link takes it as an unidentified window, whose moves go in
// as slow synthesised clicks; the user's move-input styles put them in as window events or as
// fast synthesised clicks instead.
#include <gtest/gtest.h>

#include <unistd.h>

#include "base/shared_words.h"
#include "board_fixture_run.h"
#include "common/test_paths.h"
#include "control/control_fixture.h"
#include "link/control_link_host.h"
#include "link/link_poll.h"
#include "link/link_requests.h"
#include "link/link_timer.h"
#include "link/recognize_board.h"
#include "link/target_search.h"
#include "platform/x11_windows.h"

namespace {

using namespace control_test;

constexpr int kOrigin = 54;

// How the engine's moves are put in: by the input code of the window (style 0) or by the user's
// move-input style.
struct InputWay {
    const char* name;
    int moveStyle;
};

// The program's document with its control thread (the control tests' fixture) on a display.
class LinkEndToEnd : public ControlTest, public ::testing::WithParamInterface<InputWay> {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        ASSERT_FALSE(display->Name().empty()) << "Xvfb did not start";
        windows = std::make_unique<platform::X11Windows>(display->Name());
        ResetLinkState();
    }
    void TearDown() override {
        ControlTest::TearDown();
        ResetLinkState();
    }
    // The link compares the other board against the main game's, as the program's link does
    // when the control thread tells it so.
    void AddWindows(CChessDoc::Windows& w) override {
        w.control.link.copyBoard = [this] {
            LinkBoard board{};
            std::copy(doc->Game().m_board, doc->Game().m_board + 256, board.begin());
            g_linkBoardNow.Set(board);
            g_linkBoardExpected.Set(board);
        };
    }

    // Calibrates the square codes on the start position the fixture shows.
    void CalibrateScheme(BoardFixtureRun& run) {
        CurrentScheme::Snapshot snapshot;
        RecognitionData data;
        RecognitionContext context{*windows, snapshot, data, MainGameTurn{}, 0};
        LinkBoard board{};
        int side = 2;
        ASSERT_TRUE(PumpUntil(
            [&] {
                side = 2;
                return RecognizeLinkedBoard(context, kOrigin, kOrigin, run.top, board, true, side, 0) ==
                           ReadStatus::Read &&
                       ShowsStartPlacement(board);
            },
            kX11Hang));
        snapshot.scheme.vname = "Board fixture";
        snapshot.scheme.vtitle = "Board fixture";
        g_connScheme.Set(snapshot.scheme);
    }
    // The fixture's next move line; the control thread is served meanwhile.
    std::optional<std::string> NextMove(BoardFixtureRun& run) {
        std::optional<std::string> line;
        PumpUntil([&] { return (line = run.Next("move ", 10ms)).has_value(); }, kX11Hang);
        return line;
    }
    // A legal reply of the side to move in the game as the control thread published it.
    std::string LegalReply() {
        const play::GameCopy copy = doc->Flags().publishedGame.Get();
        auto game = std::make_unique<CChessGame>();
        static_cast<ChessPosition&>(*game) = copy.position;
        game->InitFromBoard();
        game->RefreshMoveList();
        return game->m_nMoves > 0 ? MoveToIccs(static_cast<MOVE>(game->m_moves[0] & 0xFFFF)) : std::string();
    }
    int FrameCommands(unsigned id) { return Commands(frame, id); }

    XvfbDisplay* display = &TestDisplay();
    std::unique_ptr<platform::X11Windows> windows;
    RecognitionData data;
};

TEST_P(LinkEndToEnd, TheLinkFollowsAGameOnTheFixtureAndItsNewGameAndItsEnd) {
    const InputWay way = GetParam();
    BoardFixtureRun run;
    ASSERT_TRUE(run.Start(display->Name(), {"--origin", std::to_string(kOrigin) + "," + std::to_string(kOrigin),
                                            "--pitch", "57", "--at", "100,80"}));
    ASSERT_NO_FATAL_FAILURE(CalibrateScheme(run));

    // The target search takes the fixture as a window no rule knows.
    const auto choice = SearchLinkTarget(*windows, g_connScheme.Get().scheme, getpid(), 0, true, nullptr);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->target, run.top);
    EXPECT_EQ(choice->board, 0u);
    EXPECT_EQ(choice->codes, (LinkCodes{kPlatformUnknown, kPlatformUnknown}));
    StoreLinkTarget(*choice);
    g_bMove = way.moveStyle != 0;
    g_nMoveStyle = way.moveStyle;

    // Linked with red at the bottom: the engine plays red and moves first.
    Load(SIDE_RED, FairyStockfishPath(), PROTOCOL_UCCI);
    g_nLinkSide = 1;
    g_nSyncPly = 1;
    LinkBoard start{};
    std::copy(doc->Game().m_board, doc->Game().m_board + 256, start.begin());
    for (SharedBoard* board : {&g_linkBoardNow, &g_linkBoardExpected, &g_linkBoardSynced}) board->Set(start);
    g_bRelayMoves = 1;
    g_bLinkActive = 1;
    doc->Control().ToggleEngineSide(SIDE_RED);

    ControlLinkHost host(doc->Control(), doc->Ctrl(), doc->Flags(), &frame);
    LinkPoll poll({*windows, host, SchemeBoardReader(*windows, data, host), nullptr});
    LinkTimer timer;
    timer.Start(100ms, [&] { poll.Tick(); });
    doc->StartControlThread();

    constexpr int kEngineMoves = 4;
    std::vector<std::string> log;
    for (int i = 0; i < kEngineMoves; ++i) {
        const auto entered = NextMove(run);
        ASSERT_TRUE(entered) << "engine move " << i + 1 << " never reached the fixture";
        log.push_back(*entered);
        if (i + 1 == kEngineMoves) break;
        // The engine's move is the game's last one once the link has seen it entered.
        ASSERT_TRUE(PumpUntil([&] { return g_nSyncPly == 2 * i + 2 && doc->PlayedPly() == 2 * i + 2; }, kX11Hang));
        const std::string reply = LegalReply();
        ASSERT_FALSE(reply.empty());
        ASSERT_TRUE(run.Command("move " + reply));
        const auto typed = NextMove(run);
        ASSERT_TRUE(typed);
        log.push_back(*typed);
    }
    // The main game ends up with the fixture's moves, and the link sees the last one entered.
    ASSERT_TRUE(PumpUntil([&] { return SameLinkBoards(g_linkBoardSynced.Get(), host.Game().BoardCopy()); }, kX11Hang));
    const MainGameView game = host.Game();
    EXPECT_EQ(g_nSyncPly, game.ply);
    const auto size = windows->Geometry(run.top);
    ASSERT_TRUE(size.has_value());
    if (const auto shot = windows->Capture(run.top, 0, 0, size->width, size->height)) {
        SaveScreenshot(*shot, std::string("link_end_to_end_") + way.name);
    }
    std::vector<std::string> played;
    for (int ply = 1; ply < game.ply; ++ply) played.push_back(MoveToIccs(static_cast<MOVE>(game.Entry(ply))));
    EXPECT_EQ(played, log);
    EXPECT_EQ(FrameCommands(ID_LINK_NEWGAME), 0);

    // The other program starts a new game: announced once, however many ticks see it.
    ASSERT_TRUE(run.Command("reset"));
    ASSERT_TRUE(PumpUntil([&] { return FrameCommands(ID_LINK_NEWGAME) >= 1; }, kX11Hang));
    const int ticks = static_cast<int>(g_dwLinkPollTick);
    ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(g_dwLinkPollTick) - ticks >= 500; }, kX11Hang));
    EXPECT_EQ(FrameCommands(ID_LINK_NEWGAME), 1);
    EXPECT_EQ(g_bRelayMoves, 0);

    // The other program ends: the link is asked to stop.
    ASSERT_TRUE(run.Command("quit"));
    ASSERT_TRUE(PumpUntil([&] { return FrameCommands(ID_LINK_STOP_REQUEST) > 0; }, kX11Hang));
    timer.Stop();
}

INSTANTIATE_TEST_SUITE_P(Link, LinkEndToEnd,
                         ::testing::Values(InputWay{"SlowClicksOfTheInputCode", 0}, InputWay{"PostedWindowEvents", 2},
                                           InputWay{"FastSynthesisedClicks", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
