// The search-limit interval when an engine side is switched: which engine is limited and by
// which clock values, as a table of clock states.
#include "clock/search_timer_interval.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/chess_types.h"

namespace {

struct IntervalCase {
    const char* name;
    std::function<void(EngineSideTimerWords&, CSearchCtrl&)> set;
    std::optional<int> interval;
};

// Red switched on with red to move in a local game, base time with step and byo-yomi.
void Base(EngineSideTimerWords& w, CSearchCtrl& c) {
    w.toggledSide = w.sideToMove = w.engineSides = 32;
    c.m_nTimeMode = TM_BASE;
    c.m_nBase[0] = c.m_nBase[1] = 600000;
    c.m_nStepTime = 260000;
    c.m_nByoTime = 15000;
    c.m_nDelayTime = 3000;
    c.m_nMinTime = 100;
}

void Link(EngineSideTimerWords& w, int side) {
    w.linkActive = true;
    w.linkSide = side;
    w.toggledSide = side ? 32 : 16;
}

void Online(EngineSideTimerWords& w, int seat) {
    w.onlineGame = true;
    w.onlineSide = seat;
    w.toggledSide = seat == 0 ? 32 : 16;
    w.onlineStepMinutes = 2;
    w.onlineByoSeconds = 30;
}

const IntervalCase kCases[] = {
    {"MoveTimeLessDelay",
     [](auto& w, auto& c) {
         Base(w, c);
         c.m_nTimeMode = TM_MOVETIME;
         c.m_nMoveTime = 5000;
         c.m_nDelayTime = 300;
     },
     4700},
    {"MoveTimeNotAboveDelayStaysWhole",
     [](auto& w, auto& c) {
         Base(w, c);
         c.m_nTimeMode = TM_DEPTH_TIME;
         c.m_nMoveTime = 200;
         c.m_nDelayTime = 300;
     },
     200},
    {"ExtraTimeAboveMoveTime",
     [](auto& w, auto& c) {
         Base(w, c);
         c.m_nTimeMode = TM_MOVETIME;
         c.m_nMoveTime = 5000;
         c.m_nOverTime = 8000;
         c.m_nDelayTime = 300;
     },
     4700},
    {"ExtraTimeBelowMoveTime",
     [](auto& w, auto& c) {
         Base(w, c);
         c.m_nTimeMode = TM_MOVETIME;
         c.m_nMoveTime = 5000;
         c.m_nOverTime = 3000;
     },
     3000},
    {"ExtraTimeAboveStepTime",
     [](auto& w, auto& c) {
         Base(w, c);
         c.m_nOverTime = 300000;
     },
     257000},
    {"FixedLinkMoveTimeWinsInAnyMode",
     [](auto& w, auto& c) {
         Base(w, c);
         c.m_nTimeMode = TM_DEPTH;
         w.linkMoveTime = 4000;
     },
     4000},
    {"DepthModeArmsNothing",
     [](auto& w, auto& c) {
         Base(w, c);
         c.m_nTimeMode = TM_DEPTH;
     },
     std::nullopt},
    {"BaseTimeWithoutALinkSideArmsNothing", [](auto& w, auto& c) { Base(w, c); }, std::nullopt},
    {"EngineNotToMoveArmsNothing",
     [](auto& w, auto& c) {
         Base(w, c);
         c.m_nTimeMode = TM_MOVETIME;
         c.m_nMoveTime = 5000;
         w.toggledSide = w.engineSides = 16;
     },
     std::nullopt},
    {"BothSidesEnginesAreLimited",
     [](auto& w, auto& c) {
         Base(w, c);
         c.m_nTimeMode = TM_MOVETIME;
         c.m_nMoveTime = 5000;
         c.m_nDelayTime = 0;
         w.toggledSide = 16;
         w.engineSides = SIDE_BOTH;
     },
     5000},
    {"LinkStepTimeBelowTheRest",
     [](auto& w, auto& c) {
         Base(w, c);
         Link(w, 1);
         c.m_nSpentRed = 100000;
     },
     257000},  // rest 15000 + 500000 - 3000 = 512000
    {"LinkRestBelowTheStepTime",
     [](auto& w, auto& c) {
         Base(w, c);
         Link(w, 1);
         c.m_nSpentRed = 400000;
         c.m_nStepTime = 0;
     },
     212000},  // 15000 + 200000 - 3000
    {"LinkBaseNearlyGoneGivesTheByoYomi",
     [](auto& w, auto& c) {
         Base(w, c);
         Link(w, 1);
         c.m_nSpentRed = 590000;
     },
     12000},
    {"LinkBlackTakesBlacksValues",
     [](auto& w, auto& c) {
         Base(w, c);
         Link(w, 0);
         w.sideToMove = 32;
         c.m_nSpentRed = 590000;  // red's would give the byo-yomi
         c.m_nSpentBlack = 100000;
     },
     257000},
    {"LinkOverspentGivesTheLeastTime",
     [](auto& w, auto& c) {
         Base(w, c);
         Link(w, 1);
         c.m_nByoTime = 0;
         c.m_nStepTime = 0;
         c.m_nSpentRed = 605000;
     },
     100},
    {"LinkWatchedArmsNothing",
     [](auto& w, auto& c) {
         Base(w, c);
         Link(w, 1);
         w.linkWatch = true;
         w.engineSides = 0;
     },
     std::nullopt},
    {"OnlineStepMinutes",
     [](auto& w, auto& c) {
         Base(w, c);
         Online(w, 0);
     },
     117000},
    {"OnlineByoYomiOfTheOwnSide",
     [](auto& w, auto& c) {
         Base(w, c);
         Online(w, 1);
         c.m_bOverBlack = 1;
     },
     27000},
    {"OnlineByoYomiOfTheOtherSideDoesNotCount",
     [](auto& w, auto& c) {
         Base(w, c);
         Online(w, 1);
         c.m_bOverRed = 1;
     },
     117000},
    {"OnlineWithoutPlatformByoYomiArmsNothing",
     [](auto& w, auto& c) {
         Base(w, c);
         Online(w, 0);
         c.m_bOverRed = 1;
         w.onlineByoSeconds = 0;
     },
     std::nullopt},
    {"OnlineExtraTimeTakesTheStepMinutes",
     [](auto& w, auto& c) {
         Base(w, c);
         Online(w, 0);
         c.m_nOverTime = 200000;
     },
     117000},
    {"OnlineOpponentsSideArmsNothing",
     [](auto& w, auto& c) {
         Base(w, c);
         Online(w, 0);
         w.toggledSide = 16;
     },
     std::nullopt},
    {"OnlineWatchedArmsNothing",
     [](auto& w, auto& c) {
         Base(w, c);
         Online(w, 0);
         w.onlineWatch = true;
     },
     std::nullopt},
};

class EngineSideInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(EngineSideInterval, FollowsTheClockOfTheLimitedEngine) {
    EngineSideTimerWords words;
    CSearchCtrl clock;
    GetParam().set(words, clock);
    EXPECT_EQ(EngineSideTimerInterval(words, clock), GetParam().interval);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineSideInterval, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
