#include "play/move_times.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/chess_types.h"

namespace play {
namespace {

// Every case starts from an engine playing red in link play, mode 64, delay compensation 250.
RelayClockInput LinkEngineMove() {
    RelayClockInput in;
    in.moverIndex = 1;
    in.linkActive = true;
    in.engineSides = 32;
    in.timeMode = kModeSuddenDeath;
    in.delayCompensation = 250;
    return in;
}

struct RelayCase {
    std::string name;
    RelayClockInput in;
    RelayClockResult expected;
};

TEST(MoveTimes, RelayModeClockTable) {
    std::vector<RelayCase> cases;
    {  // The engine found its move after 1200 ms; the minimum is 3000 ms: 1800 ms more wait.
        auto in = LinkEngineMove();
        in.minMoveTime = 3000;
        in.elapsed = 1200;
        cases.push_back({"engine held back in link play", in, {1800, 1800, 3000 + 250, 1800 + 250, 3000}});
    }
    {  // The opponent's reply after that: its own elapsed time, the wait taken off its clock.
        auto in = LinkEngineMove();
        in.moverIndex = 0;
        in.minMoveTime = 3000;
        in.elapsed = 5000;
        in.lastSleep = 1800;
        cases.push_back({"opponent after a held-back move", in, {0, 1800, 5000, -(1800 + 250)}});
    }
    {  // An engine slower than the minimum does not wait and clears the record.
        auto in = LinkEngineMove();
        in.minMoveTime = 3000;
        in.elapsed = 4000;
        in.lastSleep = 900;
        cases.push_back({"engine slower than the minimum", in, {0, 0, 4000 + 250, 250}});
    }
    {  // Seconds per move: no delay compensation in the record or the clock.
        auto in = LinkEngineMove();
        in.timeMode = kModeMoveTime;
        in.minMoveTime = 3000;
        in.elapsed = 1000;
        cases.push_back({"per-move mode", in, {2000, 2000, 3000, 2000}});
    }
    {  // Online with a minimum of 0 still holds the move until 10 ms are counted.
        auto in = LinkEngineMove();
        in.linkActive = false;
        in.onlineGame = true;
        in.elapsed = 3;
        cases.push_back({"online minimum of 10 ms", in, {7, 7, 10 + 250, 7 + 250}});
    }
    {  // Online from ply 3 the previous entries of this move and the one before count too.
        auto in = LinkEngineMove();
        in.linkActive = false;
        in.onlineGame = true;
        in.plyAfterMove = 5;
        in.previousEntryOfMove = 4;
        in.entryOfMoveBefore = 4;
        in.elapsed = 1;
        // The elapsed time becomes the limit itself, not elapsed plus the wait.
        cases.push_back({"online counts earlier entries", in, {1, 1, 10 + 250, 1 + 250, 10}});
    }
    {  // Both sides engines: held back, but recorded as the opponent's move is.
        auto in = LinkEngineMove();
        in.engineSides = SIDE_BOTH;
        in.minMoveTime = 500;
        in.elapsed = 100;
        cases.push_back({"both sides engines", in, {400, 400, 500, -(400 + 250)}});
    }
    {  // A human mover in link play: nothing held back.
        auto in = LinkEngineMove();
        in.engineSides = 16;
        in.minMoveTime = 3000;
        in.elapsed = 100;
        cases.push_back({"human in link play", in, {0, 0, 100, -250}});
    }
    {  // Neither link nor online game: the elapsed time, nothing else.
        auto in = LinkEngineMove();
        in.linkActive = false;
        in.minMoveTime = 3000;
        in.elapsed = 100;
        in.lastSleep = 600;
        cases.push_back({"local play", in, {0, 600, 100, 0}});
    }
    for (const auto& c : cases) {
        const auto out = RelayMoveTime(c.in);
        EXPECT_EQ(out.sleep, c.expected.sleep) << c.name;
        EXPECT_EQ(out.lastSleep, c.expected.lastSleep) << c.name;
        EXPECT_EQ(out.moveTime, c.expected.moveTime) << c.name;
        EXPECT_EQ(out.usedTimeChange, c.expected.usedTimeChange) << c.name;
        if (c.expected.elapsed != 0) {
            EXPECT_EQ(out.elapsed, c.expected.elapsed) << c.name;
        }
    }
}

// Red's engine is to move after black's move in local play, delay compensation 300.
SearchTimerInput LocalRedToMove() {
    SearchTimerInput in;
    in.sideToMove = 32;
    in.moverIndex = 0;
    in.engineSides = 32;
    in.clock.delayCompensation = 300;
    in.clock.minStepTime = 1000;
    return in;
}

struct TimerCase {
    std::string name;
    SearchTimerInput in;
    bool stop;
    std::optional<int> interval;
};

TEST(MoveTimes, SearchTimerTable) {
    std::vector<TimerCase> cases;
    auto add = [&](std::string name, auto change, bool stop, std::optional<int> interval) {
        auto in = LocalRedToMove();
        change(in);
        cases.push_back({std::move(name), in, stop, interval});
    };
    auto perMove = [](int extra) {
        return [extra](SearchTimerInput& in) {
            in.clock.timeMode = kModeMoveTime;
            in.clock.timePerMove = 5000;
            in.clock.extraTime = extra;
        };
    };
    add("per move 5000, extra 8000", perMove(8000), true, 4700);
    add("per move 5000, extra 3000", perMove(3000), true, 3000);
    add("per move 5000, no extra", perMove(0), true, 4700);
    add(
        "per move below the delay",
        [](auto& in) {
            in.clock.timeMode = kModeDepthAndTime;
            in.clock.timePerMove = 200;
        },
        true, 200);
    add(
        "analysing: timer untouched",
        [](auto& in) {
            in.analyzing = true;
            in.clock.timeMode = kModeMoveTime;
            in.clock.timePerMove = 5000;
        },
        false, std::nullopt);
    add(
        "manual play: timer untouched", [](auto& in) { in.manualPlay = true; }, false, std::nullopt);
    add(
        "human to move: stopped only",
        [](auto& in) {
            in.engineSides = 16;
            in.clock.timeMode = kModeMoveTime;
            in.clock.timePerMove = 5000;
        },
        true, std::nullopt);
    add(
        "link move time wins over any mode",
        [](auto& in) {
            in.engineSides = 0;
            in.linkActive = true;
            in.linkSide = 1;
            in.linkMoveTime = 1500;
            in.clock.timeMode = 32;
        },
        true, 1500);
    add(
        "link observing: no engine",
        [](auto& in) {
            in.engineSides = 0;
            in.linkActive = true;
            in.linkObserve = true;
            in.linkSide = 1;
            in.linkMoveTime = 1500;
        },
        true, std::nullopt);
    auto suddenDeath = [](int spent, int step) {
        return [spent, step](SearchTimerInput& in) {
            in.clock.baseLimit[1] = 600000;
            in.clock.spent[1] = spent;
            in.clock.byoYomi = 20000;
            in.clock.stepTime = step;
        };
    };
    add("base: step time limits", suddenDeath(100000, 30000), true, 29700);
    add("base: rest below the step", suddenDeath(590000, 30000), true, 20000 - 300);
    add("base: no step time", suddenDeath(100000, 0), true, 500000 - 300 + 20000);
    add(
        "base: time gone, no byo-yomi",
        [](auto& in) {
            in.clock.baseLimit[1] = 1000;
            in.clock.spent[1] = 5000;
        },
        true, 1000);
    add(
        "base: link side chooses the clock",
        [](auto& in) {
            in.engineSides = 0;
            in.linkActive = true;
            in.linkSide = 1;
            in.clock.baseLimit[1] = 60000;
            in.clock.baseLimit[0] = 5000;
        },
        true, 60000 - 300);
    auto online = [](bool byo, int stepMinutes, int byoSeconds) {
        return [=](SearchTimerInput& in) {
            in.engineSides = 0;
            in.onlineGame = true;
            in.ytSeat = 0;  // the user plays red, black has just moved
            in.ytStepMinutes = stepMinutes;
            in.ytByoSeconds = byoSeconds;
            in.clock.inByoYomi[1] = byo;
        };
    };
    add("online: step minutes", online(false, 2, 30), true, 120000 - 300);
    add("online: byo-yomi seconds", online(true, 2, 30), true, 30000 - 300);
    add("online: no byo-yomi from the server", online(true, 2, 0), true, std::nullopt);
    add("online: no step from the server", online(false, 0, 30), true, std::nullopt);
    add(
        "online: byo-yomi eaten by the delay",
        [&](auto& in) {
            online(true, 2, 1)(in);
            in.clock.delayCompensation = 1000;
        },
        true, 1000);
    add(
        "online: extra time against the step",
        [&](auto& in) {
            online(false, 2, 30)(in);
            in.clock.extraTime = 90000;
        },
        true, 90000);
    add(
        "periods: extra time only",
        [](auto& in) {
            in.clock.timeMode = 32;
            in.clock.extraTime = 7000;
        },
        true, 7000);
    add(
        "periods: no limit", [](auto& in) { in.clock.timeMode = 32; }, true, std::nullopt);
    add(
        "depth: no limit", [](auto& in) { in.clock.timeMode = 1; }, true, std::nullopt);

    for (const auto& c : cases) {
        const auto plan = PlanSearchTimer(c.in);
        EXPECT_EQ(plan.stopTimer, c.stop) << c.name;
        EXPECT_EQ(plan.interval, c.interval) << c.name;
    }
}

}  // namespace
}  // namespace play
