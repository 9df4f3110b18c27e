// The link followed end to end against the board fixture under Xvfb: the target is searched, the
// scheme is calibrated on the start position, and the poll runs on the link timer. A scripted
// controller stands in for the control thread: it plays each handed-over move on the main game,
// answers it with the next scripted engine move, and keeps the synchronised ply as the move
// handler does. The opponent's moves are typed into the fixture; the engine's moves must appear
// in the fixture's move log, entered once as window events and once as synthesised input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>

#include "base/shared_words.h"
#include "board_fixture_run.h"
#include "link/link_poll.h"
#include "link/link_requests.h"
#include "link/link_timer.h"
#include "link/recognize_board.h"
#include "link/target_search.h"
#include "link_host_fakes.h"
#include "platform/x11_windows.h"

namespace {

constexpr int kOrigin = 54;

template <class Done>
bool WaitFor(Done done, std::chrono::milliseconds limit = kX11Hang) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The control thread's part of a linked game, scripted: a pending move is played (the main game
// first taken back to the synchronised ply; an empty move only does that), and while the engine
// is to move on a synchronised board it plays its next move.
class ScriptedController {
public:
    ScriptedController(RecordingHost& host, std::vector<const char*> engineMoves)
        : host_(host), engineMoves_(std::move(engineMoves)), thread_([this] { Run(); }) {}
    ~ScriptedController() {
        stop_ = true;
        thread_.join();
    }

private:
    void Run() {
        while (!stop_) {
            TakePendingMove();
            PlayEngineMove();
            std::this_thread::sleep_for(5ms);
        }
    }

    void TakePendingMove() {
        const auto pending = host_.PendingMoves();
        if (pending.size() == taken_) return;
        const RecordingHost::Pending move = pending[taken_++];
        host_.ChangeGame([&](CChessGame& game) {
            if (move.flag && game.m_nPly != g_nSyncPly) {
                while (game.m_nPly > g_nSyncPly && game.m_nPly > 1) game.UndoMove();
                game.m_nLastPly = game.m_nPly;
                LinkBoard board{};
                std::copy(game.m_board, game.m_board + 256, board.begin());
                g_linkBoardNow.Set(board);
                g_linkBoardExpected.Set(board);
            }
            if (move.move != 0 && game.IsPseudoLegal(static_cast<MOVE>(move.move))) {
                game.MakeMove(static_cast<MOVE>(move.move));
                game.m_nLastPly = game.m_nPly;
            }
        });
        g_bLinkMovePending = 0;
    }

    void PlayEngineMove() {
        if (next_ >= engineMoves_.size() || !g_bRelayMoves) return;
        host_.ChangeGame([&](CChessGame& game) {
            if ((game.m_nSide >> 5) != g_nLinkSide || game.m_nPly != g_nSyncPly) return;
            game.MakeMove(IccsToMove(engineMoves_[next_++]));
            game.m_nLastPly = game.m_nPly;
            if (game.m_nPly - 1 == g_nSyncPly) g_nSyncPly = game.m_nPly;
        });
    }

    RecordingHost& host_;
    std::vector<const char*> engineMoves_;
    std::size_t taken_ = 0;
    std::size_t next_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class LinkEndToEnd : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_FALSE(display->Name().empty()) << "Xvfb did not start";
        windows = std::make_unique<platform::X11Windows>(display->Name());
        ResetSharedWords();
        ResetLinkState();
    }
    void TearDown() override {
        ResetSharedWords();
        ResetLinkState();
    }

    // Calibrates the square codes on the start position the fixture shows.
    void CalibrateScheme(BoardFixtureRun& run) {
        CurrentScheme::Snapshot snapshot;
        RecognitionData data;
        RecognitionContext context{*windows, snapshot, data, MainGameTurn{}, 0};
        LinkBoard board{};
        int side = 2;
        ASSERT_TRUE(WaitFor([&] {
            side = 2;
            return RecognizeLinkedBoard(context, kOrigin, kOrigin, run.top, board, true, side, 0) == ReadStatus::Read &&
                   ShowsStartPlacement(board);
        }));
        snapshot.scheme.vname = "BoardFixture";
        snapshot.scheme.vtitle = "Board fixture";
        g_connScheme.Set(snapshot.scheme);
    }

    XvfbDisplay* display = &TestDisplay();
    std::unique_ptr<platform::X11Windows> windows;
    RecognitionData data;
};

TEST_P(LinkEndToEnd, TheLinkFollowsAGameOnTheFixtureAndItsNewGameAndItsEnd) {
    const bool synthesised = GetParam();
    BoardFixtureRun run;
    ASSERT_TRUE(run.Start(display->Name(), {"--origin", std::to_string(kOrigin) + "," + std::to_string(kOrigin),
                                            "--pitch", "57", "--at", "100,80"}));
    ASSERT_NO_FATAL_FAILURE(CalibrateScheme(run));

    // The target search finds the fixture by its own rule.
    const auto choice = SearchLinkTarget(*windows, g_connScheme.Get().scheme, getpid(), 0, true, nullptr);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->target, run.top);
    EXPECT_EQ(choice->board, 0u);
    EXPECT_EQ(choice->codes, (LinkCodes{kPlatformBoardFixture, 4}));
    StoreLinkTarget(*choice);
    if (synthesised) {
        g_bMove = 1;
        g_nMoveStyle = 3;
    }

    // Linked with red at the bottom: the engine plays red and moves first.
    RecordingHost host;
    g_nLinkSide = 1;
    g_nSyncPly = 1;
    const LinkBoard start = host.Game().BoardCopy();
    for (SharedBoard* board : {&g_linkBoardNow, &g_linkBoardExpected, &g_linkBoardSynced}) board->Set(start);
    g_bRelayMoves = 1;
    g_bLinkActive = 1;

    const std::vector<const char*> engineMoves{"h2e2", "h0g2", "i0h0", "b2c2"};
    const std::vector<const char*> opponentMoves{"h9g7", "i9h9", "b9c7"};
    LinkPoll poll({*windows, host, SchemeBoardReader(*windows, data, host), nullptr});
    LinkTimer timer;
    timer.Start(100ms, [&] { poll.Tick(); });
    {
        ScriptedController controller(host, engineMoves);
        std::vector<std::string> log;
        for (std::size_t i = 0; i < engineMoves.size(); ++i) {
            const auto entered = run.Next("move ", 20s);
            ASSERT_TRUE(entered) << "engine move " << engineMoves[i] << " never reached the fixture";
            log.push_back(*entered);
            EXPECT_EQ(*entered, engineMoves[i]);
            if (i < opponentMoves.size()) {
                ASSERT_TRUE(run.Command(std::string("move ") + opponentMoves[i]));
                const auto typed = run.Next("move ", 20s);
                ASSERT_TRUE(typed);
                log.push_back(*typed);
            }
        }
        // The main game ends up with the fixture's moves, and the link sees the last one entered.
        const MainGameView game = host.Game();
        ASSERT_TRUE(WaitFor([&] { return SameLinkBoards(g_linkBoardSynced.Get(), game.BoardCopy()); }, 20s));
        EXPECT_EQ(g_nSyncPly, game.ply);
        const auto size = windows->Geometry(run.top);
        ASSERT_TRUE(size.has_value());
        if (const auto shot = windows->Capture(run.top, 0, 0, size->width, size->height)) {
            SaveScreenshot(*shot, synthesised ? "link_end_to_end_synthesised" : "link_end_to_end_events");
        }
        std::vector<std::string> played;
        for (int ply = 1; ply < game.ply; ++ply) played.push_back(MoveToIccs(static_cast<MOVE>(game.Entry(ply))));
        EXPECT_EQ(played, log);
    }
    auto newGames = [&] {
        const auto commands = host.Commands();
        return std::count(commands.begin(), commands.end(), ID_LINK_NEWGAME_REQUEST);
    };
    EXPECT_EQ(newGames(), 0);

    // The other program starts a new game: announced once, however many ticks see it.
    ASSERT_TRUE(run.Command("reset"));
    ASSERT_TRUE(WaitFor([&] { return newGames() >= 1; }, 20s));
    const int ticks = static_cast<int>(g_dwLinkPollTick);
    ASSERT_TRUE(WaitFor([&] { return static_cast<int>(g_dwLinkPollTick) - ticks >= 500; }, 20s));
    EXPECT_EQ(newGames(), 1);
    EXPECT_EQ(g_bRelayMoves, 0);

    // The other program ends: the link is asked to stop.
    ASSERT_TRUE(run.Command("quit"));
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto commands = host.Commands();
            return std::count(commands.begin(), commands.end(), ID_LINK_STOP_REQUEST) > 0;
        },
        20s));
    timer.Stop();
}

INSTANTIATE_TEST_SUITE_P(Link, LinkEndToEnd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SynthesisedInput" : "WindowEvents"; });

}  // namespace
