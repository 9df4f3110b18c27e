#include "league/league_schedule.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace league {
namespace {

// A cycle's rounds as "red-black" pairs, rounds separated by " | ".
std::string Rounds(const Schedule& s) {
    std::string text;
    for (int r = 0; r < s.RoundsPerCycle(); ++r) {
        if (r) text += " | ";
        for (int g = 0; g < s.GamesPerRound(); ++g) {
            if (g) text += ' ';
            text += std::to_string(SlotRed(s.At(r, g))) + "-" + std::to_string(SlotBlack(s.At(r, g)));
        }
    }
    return text;
}

struct RoundRobinCase {
    int players, cycles;
    std::string rounds;
    int total;
};

TEST(LeagueSchedule, RoundRobinGoldenTables) {
    const RoundRobinCase cases[] = {
        {2, 1, "0-1 | 1-0", 2},
        {2, 3, "0-1 | 1-0", 6},
        {4, 1, "0-3 1-2 | 3-2 0-1 | 1-3 2-0 | 3-0 2-1 | 2-3 1-0 | 3-1 0-2", 12},
        {5, 2, "4-1 3-2 | 2-4 1-0 | 0-2 4-3 | 3-0 2-1 | 1-3 0-4 | 1-4 2-3 | 4-2 0-1 | 2-0 3-4 | 0-3 1-2 | 3-1 4-0", 40},
    };
    for (const auto& c : cases) {
        Schedule s;
        EXPECT_EQ(s.MakeRoundRobin(c.players, c.cycles), c.total) << c.players;
        EXPECT_EQ(Rounds(s), c.rounds) << c.players;
    }
}

// Every pair meets once with each colour, nobody plays twice in a round, and no slot in use
// names the bye marker.
TEST(LeagueSchedule, RoundRobinPairsEveryoneTwiceWithBothColours) {
    for (int n = 2; n <= 33; ++n) {
        Schedule s;
        const int total = s.MakeRoundRobin(n, 1);
        std::map<std::pair<int, int>, int> games;
        int slots = 0;
        for (int r = 0; r < s.RoundsPerCycle(); ++r) {
            std::set<int> seen;
            for (int g = 0; g < s.GamesPerRound(); ++g) {
                const int red = SlotRed(s.At(r, g)), black = SlotBlack(s.At(r, g));
                ASSERT_LT(red, n);
                ASSERT_LT(black, n);
                ASSERT_NE(red, black);
                EXPECT_TRUE(seen.insert(red).second && seen.insert(black).second) << n << " round " << r;
                ++games[{red, black}];
                ++slots;
            }
        }
        EXPECT_EQ(slots, total) << n;
        EXPECT_EQ(static_cast<int>(games.size()), n * (n - 1)) << n;
    }
}

TEST(LeagueSchedule, OneAgainstMany) {
    Schedule s;
    EXPECT_EQ(s.MakeOneVsMany(3, 2), 8);
    EXPECT_EQ(Rounds(s), "0-2 | 0-1 | 2-0 | 1-0");
}

TEST(LeagueSchedule, PointsPairingSeedsRoundZeroByListPosition) {
    Schedule s;
    const std::vector<int> scores = {0, 4, 2, 6};
    EXPECT_EQ(s.MakePointsRound(0, 4, 1, 3, 0, scores), 3 * 2);
    EXPECT_EQ(s.RoundsPerCycle(), 3);
    EXPECT_EQ(s.At(0, 0), PackSlot(0, 3));
    EXPECT_EQ(s.At(0, 1), PackSlot(1, 2));

    Schedule odd;
    EXPECT_EQ(odd.MakePointsRound(0, 5, 2, 4, 0, {}), 2 * 4 * 3);
    EXPECT_EQ(odd.At(0, 0), PackSlot(0, 4));
    EXPECT_EQ(odd.At(0, 1), PackSlot(1, 3));
    EXPECT_EQ(odd.At(0, 2), PackSlot(2, 5));  // the bye
}

TEST(LeagueSchedule, PointsPairingRoundCountIsAtMostPlayersLessOne) {
    Schedule s;
    EXPECT_EQ(s.MakePointsRound(0, 4, 1, 10, 0, {}), 3 * 2);
    EXPECT_EQ(s.RoundsPerCycle(), 3);
    EXPECT_EQ(s.MakePointsRound(3, 4, 1, 10, 0, {}), 0);
    EXPECT_EQ(s.At(0, 0), PackSlot(0, 3));  // unchanged
}

// Round 1 after 0-3 (red won) and 1-2 (draw): ranking 0, 1, 2, 3. 0 has met 3; its first
// unmet candidate is 1, but in an odd round the higher index plays red and 1 was red in round 0,
// so 0 tries 2: red 2 (was black), black 0 (was red).
TEST(LeagueSchedule, PointsPairingAvoidsRematchesAndRepeatsOfColour) {
    Schedule s;
    s.MakePointsRound(0, 4, 1, 3, 0, {});
    const std::vector<int> scores = {2, 1, 1, 0};
    s.MakePointsRound(1, 4, 1, 3, 0, scores);
    EXPECT_EQ(s.At(1, 0), PackSlot(2, 0));
    EXPECT_EQ(s.At(1, 1), PackSlot(3, 1));
}

// After 0-3 and 1-2 in round 0 and 2-0, 3-1 in round 1 the ranking is 0, 3, 1, 2. 0 can only
// meet 1, with red (lower index, even round), but 1 was black before: refused. 3 can only meet
// 2, who would be red twice: refused. 1 has met 2, the only one left below it: pairing stops
// and the round is dropped.
TEST(LeagueSchedule, PointsPairingDropsARoundThatCannotBeCompleted) {
    Schedule s;
    s.MakePointsRound(0, 4, 1, 3, 0, {});
    s.MakePointsRound(1, 4, 1, 3, 0, {2, 1, 1, 0});
    ASSERT_EQ(s.At(1, 0), PackSlot(2, 0));
    s.MakePointsRound(2, 4, 1, 3, 0, {4, 1, 1, 2});
    EXPECT_EQ(s.At(2, 0), 0);
    EXPECT_EQ(s.At(2, 1), 0);
}

// N odd: the bye goes to the highest-ranked player left over, with the colour opposite to
// that player's colour in the previous round.
TEST(LeagueSchedule, PointsPairingByeAlternatesColour) {
    Schedule s;
    s.MakePointsRound(0, 3, 1, 2, 0, {});  // 0-2, bye 1-3
    ASSERT_EQ(s.At(0, 0), PackSlot(0, 2));
    ASSERT_EQ(s.At(0, 1), PackSlot(1, 3));
    // Scores after round 0: 1 has the bye (2), 0 beat 2 (2). Odd round ranking on ties: higher
    // index first: 1, 0, 2. 1 pairs with 0? red = higher (1) was red in round 0: refused; then
    // 1 with 2: red 2 (black before), black 1 (red before): accepted. 0 is left: bye; 0 was red,
    // so it now has the black side against the marker.
    s.MakePointsRound(1, 3, 1, 2, 0, {2, 2, 0});
    EXPECT_EQ(s.At(1, 0), PackSlot(2, 1));
    EXPECT_EQ(s.At(1, 1), PackSlot(3, 0));
}

TEST(LeagueSchedule, PointsPairingLaterCycleRankingAndByeAsRed) {
    Schedule s;
    // Round 0 of the second cycle is paired by score, and a bye without a previous round is red.
    s.MakePointsRound(0, 3, 2, 2, 1, {0, 4, 2});
    EXPECT_EQ(s.At(0, 0), PackSlot(1, 2));
    EXPECT_EQ(s.At(0, 1), PackSlot(0, 3));
}

TEST(LeagueSchedule, OpeningOrderForThreeOpeningsAndTenSlots) {
    unsigned seed = 7;
    auto rand = [&] { return seed = seed * 1103515245u + 12345u; };
    const OpeningOrder made = MakeOpeningOrder(3, 10, {}, rand);
    ASSERT_EQ(made.order.size(), 10u);
    EXPECT_TRUE(made.rewrite);
    std::set<std::uint32_t> first(made.order.begin(), made.order.begin() + 3);
    EXPECT_EQ(first, (std::set<std::uint32_t>{0, 1, 2}));
    for (std::size_t i = 3; i < 10; ++i) EXPECT_EQ(made.order[i], made.order[i % 3]) << i;
}

TEST(LeagueSchedule, OpeningOrderWithMoreOpeningsThanSlotsKeepsAllOpenings) {
    unsigned seed = 1;
    auto rand = [&] { return seed = seed * 1103515245u + 12345u; };
    const OpeningOrder made = MakeOpeningOrder(8, 3, {}, rand);
    ASSERT_EQ(made.order.size(), 8u);
    // Only the first three positions are shuffled.
    for (std::size_t i = 3; i < 8; ++i) EXPECT_EQ(made.order[i], i);
}

struct StoredOrderCase {
    const char* name;
    std::vector<long long> stored;
    bool used;
};

TEST(LeagueSchedule, StoredOrderIsUsedOnlyWhenEveryEntryIsValid) {
    auto rand = [] { return 0u; };
    const StoredOrderCase cases[] = {
        {"exact", {2, 0, 1, 1, 2}, true},      {"longer", {2, 0, 1, 1, 2, 0, 0}, true}, {"short", {2, 0, 1}, false},
        {"negative", {2, 0, -1, 1, 2}, false}, {"too large", {2, 0, 3, 1, 2}, false},
    };
    for (const auto& c : cases) {
        const OpeningOrder made = MakeOpeningOrder(3, 5, c.stored, rand);
        ASSERT_EQ(made.order.size(), c.used ? c.stored.size() : 5u) << c.name;
        EXPECT_EQ(made.rewrite, !c.used) << c.name;
        if (c.used) {
            EXPECT_TRUE(std::equal(made.order.begin(), made.order.end(), c.stored.begin())) << c.name;
        }
        for (auto e : made.order) EXPECT_LT(e, 3u) << c.name;
    }
}

}  // namespace
}  // namespace league
