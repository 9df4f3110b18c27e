// After each move the control thread tells the panes by posts that carry a copy of the game: it
// never waits for the window thread, and each pane reads the game as it stood after its move,
// however far the game has gone on by the time the window thread gets to the message.
#include "control/control_fixture.h"

#include "core/game_snapshot.h"

#include <chrono>
#include <thread>

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace pane_posts_cases {

using namespace control_test;

class PanePosts : public ControlTest {
protected:
    // The games a pane was posted for one message id, in order.
    static std::vector<std::pair<const CChessGame*, int>> Posted(const platform::RecordingTarget& pane, unsigned id) {
        std::vector<std::pair<const CChessGame*, int>> games;
        for (const auto& record : pane.Records()) {
            if (record.message.id != id) continue;
            const GameSnapshot snapshot = SnapshotIn(record.message.payload);
            EXPECT_TRUE(snapshot) << "message " << id << " carries its copy of the game";
            EXPECT_EQ(record.message.wparam, reinterpret_cast<platform::WParam>(snapshot.get()))
                << "the pane is pointed at the copy, as it was at the live game";
            games.emplace_back(snapshot.get(), static_cast<int>(record.message.lparam));
        }
        return games;
    }
    // Whether the copy is the game as it stood after its ply's move.
    ::testing::AssertionResult AsAfterItsMove(const CChessGame& copy, int ply) {
        const CChessGame& game = doc->Game();
        if (copy.m_nPly != ply) return ::testing::AssertionFailure() << "ply " << copy.m_nPly << ", not " << ply;
        for (int p = 1; p < ply; ++p) {
            if ((copy.m_history[p] & 0xFFFF) != (game.m_history[p] & 0xFFFF))
                return ::testing::AssertionFailure() << "move " << p << " differs at ply " << ply;
        }
        return ::testing::AssertionSuccess();
    }
};

// The window thread is held (a slow database query, a dialog) while two engines play: their moves
// keep coming. When it gets back, every move's panes have their messages, each with that move's game.
TEST_F(PanePosts, EnginesPlayOnWhileTheWindowThreadIsBusyAndEachPaneGetsItsMovesGame) {
    Load(SIDE_RED, folder.addStrictEngine("engines/red", "protocol ucci\n"), PROTOCOL_UCCI);
    Load(SIDE_BLACK, folder.addStrictEngine("engines/black", "protocol uci\n"), PROTOCOL_UCI);
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    doc->StartControlThread();
    constexpr int kHeldUntilPly = 12;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (doc->PlayedPly() < kHeldUntilPly && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    ASSERT_GE(doc->PlayedPly(), kHeldUntilPly) << "the engines played on while nothing was dispatched";
    EXPECT_TRUE(curve.Records().empty()) << "nothing was delivered meanwhile";

    // Back to work: the game goes on to its end, and past it.
    ASSERT_TRUE(PumpUntil([] { return g_nGameResult != 0; }, 60s));
    ASSERT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bCtrlBusy == 1; }));
    platform::MainBus().DispatchPending();
    const int lastPly = doc->Game().m_nPly;
    struct Pane {
        const char* name;
        platform::RecordingTarget& target;
        unsigned id;
    };
    for (const Pane& pane :
         {Pane{"curve", curve, platform::UM_CURVE_UPDATE}, Pane{"game database", gameDb, platform::UM_DJK_QUERY},
          Pane{"cloud", cloudPane, platform::UM_CLOUD_QUERY}, Pane{"history", history, platform::UM_HISMOVE_SHOW}}) {
        SCOPED_TRACE(pane.name);
        const auto games = Posted(pane.target, pane.id);
        // One message a move; the history pane hears of the end once more.
        ASSERT_GE(games.size(), static_cast<std::size_t>(lastPly - 1));
        for (int ply = 2; ply <= lastPly; ++ply) EXPECT_TRUE(AsAfterItsMove(*games[ply - 2].first, ply));
        if (pane.id == platform::UM_CURVE_UPDATE) {
            for (int ply = 2; ply <= lastPly; ++ply) EXPECT_EQ(games[ply - 2].second, ply);
        }
        if (pane.id == platform::UM_HISMOVE_SHOW) {
            // Its copy holds the move's comment and the record's length.
            for (int ply = 2; ply <= lastPly; ++ply) {
                const CChessGame& copy = *games[ply - 2].first;
                EXPECT_EQ(copy.m_nLastPly, ply);
                EXPECT_EQ(copy.m_comments[ply - 1].rfind("score:", 0), 0u) << copy.m_comments[ply - 1];
            }
            EXPECT_EQ(games.back().first->m_comments[lastPly - 1], doc->Game().m_comments[lastPly - 1])
                << "the last message shows the verdict";
        }
    }
    // The board view is pointed at each move's history entry in its copy.
    int ply = 2;
    for (const auto& record : view.Records()) {
        if (record.message.id != platform::UM_SHOWMOVE || record.message.lparam != 1) continue;
        ASSERT_TRUE(SnapshotIn(record.message.payload));
        const auto entry = *reinterpret_cast<const HISTORY_ENTRY*>(record.message.wparam);
        EXPECT_EQ(entry & 0xFFFF, doc->Game().m_history[ply - 1] & 0xFFFF) << "ply " << ply;
        ++ply;
    }
    EXPECT_EQ(ply, lastPly + 1);
}

}  // namespace pane_posts_cases
}  // namespace
