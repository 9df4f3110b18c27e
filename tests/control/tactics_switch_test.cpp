// Which tactics-table row switches the engine, as the platform game's time runs.
#include "control/tactics_switch.h"

#include <gtest/gtest.h>

namespace {

// Engine 2 for the first quarter hour, engine 5 up to 40 minutes (two rows), then engine 7.
TacticsTable Table() {
    TacticsTable t;
    t.enabled = 1;
    const int rows[][3] = {{2, 0, 15}, {5, 15, 25}, {5, 25, 40}, {7, 40, 60}};
    for (int i = 0; i < 4; ++i) {
        t.engine[i] = rows[i][0];
        t.startMinute[i] = rows[i][1];
        t.endMinute[i] = rows[i][2];
    }
    return t;
}

// The program plays seat `seat`; its side has used `minutes` of a one-hour game.
control::TacticsClock Used(double minutes, int seat = 0) {
    control::TacticsClock c;
    c.gameSeconds = 3600;
    const int left = 3600 - static_cast<int>(minutes * 60);
    c.redBase = seat == 1 ? 3600 : left;
    c.blackBase = seat == 1 ? left : 3600;
    c.onlineSide = seat;
    return c;
}

struct TacticsCase {
    const char* name;
    control::TacticsClock clock;
    control::TacticsChoice before;
    int row;
    bool markAfter;
};

const TacticsCase kCases[] = {
    {"FirstRowAtTheStart", Used(0), {}, 0, false},
    {"SpanStartsAtItsMinute", Used(15), {-1, false, 0}, 1, false},
    {"SpanEndsBeforeItsLastMinute", Used(14.9), {-1, false, -1}, 0, false},
    {"TheSameEngineIsNotLoadedAgain", Used(10), {-1, false, 0}, -1, false},
    {"NextRowOfTheSameEngineKeepsIt", Used(30), {-1, false, 1}, -1, false},
    {"TheNextEngineTakesOver", Used(45), {-1, false, 2}, 3, false},
    {"BlackUsesBlacksTime", Used(20, 1), {-1, false, 0}, 1, false},
    {"AfterTheTableNothing", Used(60), {-1, false, 3}, -1, false},
    {"NoOwnSeatNoSwitch", Used(20, 2), {}, -1, false},
    {"TheUsersEngineKeepsItsRows", Used(20), {5, true, 0}, -1, true},
    {"AnotherEnginesRowEndsTheUsersChoice", Used(45), {5, true, 2}, 3, false},
    {"HandChosenEngineMeetingNoRowStays", Used(60), {5, true, 1}, -1, true},
    {"AnEarlierRowOfAnotherEngineAlsoEndsIt", Used(10), {5, true, 0}, -1, false},
};

class TacticsRows : public ::testing::TestWithParam<TacticsCase> {};

TEST_P(TacticsRows, PickTheRowOfTheElapsedTime) {
    const TacticsCase& c = GetParam();
    control::TacticsChoice choice = c.before;
    EXPECT_EQ(control::TacticsRowToSwitch(Table(), choice, c.clock), c.row);
    EXPECT_EQ(choice.manualMark, c.markAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, TacticsRows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TacticsSwitch, NothingBeforeThePlatformClockReachesTheGameTime) {
    control::TacticsChoice choice;
    control::TacticsClock clock = Used(0);
    clock.gameSeconds = 3000;  // below both base times
    EXPECT_EQ(control::TacticsRowToSwitch(Table(), choice, clock), -1);
    clock.redBase = -1;  // an unknown base does not count
    clock.blackBase = 2000;
    clock.onlineSide = 1;
    EXPECT_EQ(control::TacticsRowToSwitch(Table(), choice, clock), 1);
}

}  // namespace
