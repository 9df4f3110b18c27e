#include "play/peer_claim.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "play_fixtures.h"

namespace play {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace peer_claim_cases {

using testing::GameFrom;
using testing::Play;

// Black to move: king d9 has no move (d8 covered by the rook, e9 faces the red king).
constexpr const char* kStalemate = "3k5/8R/9/9/9/9/9/9/9/4K4 b - - 0 1";
// Black to move, king d9 checked by the rook on d7; d8 is covered by the rook on a8, e9 faces
// the red king.
constexpr const char* kMate = "3k5/R8/3R5/9/9/9/9/9/9/4K4 b - - 0 1";

ClockValues SuddenDeath(int redSpent) {
    ClockValues clock;
    clock.timeMode = 64;
    clock.baseLimit[0] = clock.baseLimit[1] = 60000;
    clock.spent[1] = redSpent;
    return clock;
}

// After red's h2e2 (red moved last, in `lastMoveMs`), black to move.
std::unique_ptr<CChessGame> AfterRedMove(int lastMoveMs) {
    auto game = GameFrom("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1");
    Play(*game, "h2e2");
    game->m_moveTime[game->m_nPly - 1] = lastMoveMs;
    return game;
}

TEST(PeerClaimTest, NoMoveLeftLosesForTheSideToMoveOnly) {
    struct Case {
        const char* fen;
        int claimed;
        std::optional<std::string> verdict;
    };
    const Case cases[] = {
        {kStalemate, RESULT_REDWIN, Gbk("黑方困毙,红方胜！\r\n")},
        {kMate, RESULT_REDWIN, Gbk("黑方被将死,红方胜！\r\n")},
        {kMate, RESULT_BLACKWIN, std::nullopt},
        {kMate, RESULT_DRAW, std::nullopt},
        {kMate, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        auto game = GameFrom(c.fen);
        EXPECT_EQ(UpheldClaim(*game, c.claimed, {}, 120), c.verdict) << c.fen << " " << c.claimed;
    }
}

TEST(PeerClaimTest, AGameInPlayIsNotOverWhateverThePeerSays) {
    auto game = AfterRedMove(300);
    for (int claimed : {RESULT_REDWIN, RESULT_DRAW, RESULT_BLACKWIN})
        EXPECT_EQ(UpheldClaim(*game, claimed, SuddenDeath(300), 120), std::nullopt) << claimed;
}

TEST(PeerClaimTest, LossOnTimeOfTheLastMoverWithinTheTwoClocksTolerance) {
    struct Case {
        const char* name;
        ClockValues clock;
        int lastMoveMs;
        int claimed;
        bool upheld;
    };
    ClockValues notJudged = SuddenDeath(59500);
    notJudged.timeLossJudged = false;
    ClockValues delayed = SuddenDeath(58500);
    delayed.delayCompensation = 600;
    ClockValues stepped = SuddenDeath(1000);
    stepped.stepTime = 5000;
    ClockValues byoYomi = SuddenDeath(59800);
    byoYomi.byoYomi = 10000;
    ClockValues depth = SuddenDeath(59500);
    depth.timeMode = 2;
    // Periods: by how much red's used time passed its period's at its last move (kept past the
    // start of the next period, which forgets the used times).
    const auto periods = [](int redOverBy) {
        ClockValues clock;
        clock.timeMode = 32;
        clock.periodOverBy[1] = redOverBy;
        clock.periodOverBy[0] = 5000;
        return clock;
    };
    const Case cases[] = {
        {"base within tolerance", SuddenDeath(59500), 400, RESULT_BLACKWIN, true},
        {"base overstepped", SuddenDeath(61000), 400, RESULT_BLACKWIN, true},
        {"base far from spent", SuddenDeath(50000), 400, RESULT_BLACKWIN, false},
        {"tolerance plus delay compensation", delayed, 400, RESULT_BLACKWIN, true},
        // Our own copy does not judge time losses; the peer's does, and the clock bears it out.
        {"time losses not judged here", notJudged, 400, RESULT_BLACKWIN, true},
        {"no clock that can be lost", depth, 400, RESULT_BLACKWIN, false},
        {"the side to move has not moved yet", SuddenDeath(59500), 400, RESULT_REDWIN, false},
        {"step time reached", stepped, 4500, RESULT_BLACKWIN, true},
        {"step time kept", stepped, 3000, RESULT_BLACKWIN, false},
        {"byo-yomi reached", byoYomi, 9500, RESULT_BLACKWIN, true},
        {"byo-yomi kept", byoYomi, 5000, RESULT_BLACKWIN, false},
        {"period overstepped", periods(300), 400, RESULT_BLACKWIN, true},
        {"period within tolerance", periods(-600), 400, RESULT_BLACKWIN, true},
        {"period kept", periods(-3000), 400, RESULT_BLACKWIN, false},
        {"period of the side to move", periods(-3000), 400, RESULT_REDWIN, false},
    };
    for (const Case& c : cases) {
        auto game = AfterRedMove(c.lastMoveMs);
        const auto verdict = UpheldClaim(*game, c.claimed, c.clock, 120);
        EXPECT_EQ(verdict.has_value(), c.upheld) << c.name;
        if (verdict) {
            EXPECT_EQ(*verdict, Gbk("黑方胜利！红方超时判负！\r\n")) << c.name;
        }
    }
}

TEST(PeerClaimTest, ADrawStandsOnlyAtTheNaturalMoveLimit) {
    auto game = AfterRedMove(300);
    EXPECT_EQ(UpheldClaim(*game, RESULT_DRAW, {}, 120), std::nullopt);
    game->m_quietPlies[game->m_nPly - 1] = 120;
    EXPECT_EQ(UpheldClaim(*game, RESULT_DRAW, {}, 120), Gbk("超过自然限着60个回合，和棋，比赛结束。\r\n"));
}

// Two copies agree no limit: the peer may play by 50 moves while this copy plays by 60.
TEST(PeerClaimTest, WithNoAgreedLimitTheShortestOneAPeerPlaysByStands) {
    struct Case {
        int quietPlies;
        std::optional<std::string> verdict;
    };
    const Case cases[] = {
        {99, std::nullopt},
        {100, Gbk("超过自然限着50个回合，和棋，比赛结束。\r\n")},
        {120, Gbk("超过自然限着60个回合，和棋，比赛结束。\r\n")},
    };
    for (const Case& c : cases) {
        auto game = AfterRedMove(300);
        game->m_quietPlies[game->m_nPly - 1] = static_cast<std::int16_t>(c.quietPlies);
        EXPECT_EQ(UpheldClaim(*game, RESULT_DRAW, {}, 0), c.verdict) << c.quietPlies;
        EXPECT_EQ(UpheldClaim(*game, RESULT_REDWIN, SuddenDeath(300), 0), std::nullopt) << "a limit wins nothing";
    }
}

// The knights go out and back three times: the repetition rules draw the game, whether our own
// copy rules on repetitions (AutoRule) or not, and give no side the win.
TEST(PeerClaimTest, ARepetitionHasTheRepetitionRulesVerdictWhateverOurSwitches) {
    for (int autoRule : {0, 1}) {
        auto game = GameFrom(START_FEN);
        game->m_nRuleSet = 0;
        game->m_bAutoRule = autoRule;
        for (int cycle = 0; cycle < 3; ++cycle)
            for (const char* move : {"h0g2", "h9g7", "g2h0", "g7h9"}) Play(*game, move);
        const auto draw = UpheldClaim(*game, RESULT_DRAW, {}, 0);
        ASSERT_TRUE(draw.has_value()) << autoRule;
        EXPECT_EQ(draw->rfind(Gbk("双方和棋！"), 0), 0u) << *draw;
        // Clocks far from spent: nothing else ends the game.
        EXPECT_EQ(UpheldClaim(*game, RESULT_REDWIN, SuddenDeath(300), 0), std::nullopt);
        EXPECT_EQ(UpheldClaim(*game, RESULT_BLACKWIN, SuddenDeath(300), 0), std::nullopt);
        // One cycle short of the third time, the position supports nothing yet.
        game->UndoMove();
        EXPECT_EQ(UpheldClaim(*game, RESULT_DRAW, {}, 0), std::nullopt);
    }
}

}  // namespace peer_claim_cases
}  // namespace
}  // namespace play
