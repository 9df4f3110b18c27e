#include "play/move_times.h"

#include <algorithm>

#include "core/chess_types.h"

namespace play {
namespace {

bool PerMoveMode(int mode) { return mode == kModeMoveTime || mode == kModeDepthAndTime; }

// A per-move limit less the delay compensation, unless the compensation would eat all of it.
int LessDelay(int limit, int delay) { return limit > delay ? limit - delay : limit; }

std::optional<int> SuddenDeathOnline(const SearchTimerInput& in) {
    const int d = in.clock.delayCompensation;
    const int userSide = in.ytSeat == 0 ? 1 : 0;  // seat 0 plays red (index 1)
    if (in.clock.inByoYomi[userSide]) {
        if (in.ytByoSeconds <= 0) return std::nullopt;
        const int value = in.ytByoSeconds * 1000 - d;
        return value > 0 ? value : in.clock.minStepTime;
    }
    if (in.ytStepMinutes <= 0) return std::nullopt;
    const int value = in.ytStepMinutes * 60000 - d;
    return value >= 0 ? value : in.clock.minStepTime;
}

std::optional<int> SuddenDeathLocal(const SearchTimerInput& in) {
    const int d = in.clock.delayCompensation;
    const int side = (in.linkSide == 0 || in.linkSide == 1) ? in.linkSide : in.sideToMove >> 5;
    const int remaining = in.clock.baseLimit[side] - in.clock.spent[side];
    const int byo = in.clock.byoYomi;
    if (byo > 0 && remaining < byo) return byo - d;
    const int total = remaining - d + byo;
    if (in.clock.stepTime > 0) {
        int step = in.clock.stepTime - d;
        if (step < 0) step = in.clock.minStepTime;
        if (total > step) return step;
    }
    return total < 0 ? in.clock.minStepTime : total;
}

}  // namespace

RelayClockResult RelayMoveTime(const RelayClockInput& in) {
    RelayClockResult out;
    const int moverCode = in.moverIndex ? 32 : 16;
    const bool linkOrOnline = in.linkActive || in.onlineGame;
    int elapsed = in.elapsed;
    out.lastSleep = in.lastSleep;

    // Hold an engine's move back until the minimum move time has passed, so the opponent's
    // program (or the platform) sees no move faster than it accepts.
    if (linkOrOnline && (in.engineSides == moverCode || in.engineSides == SIDE_BOTH)) {
        int counted = elapsed;
        int limit = in.minMoveTime;
        if (in.onlineGame) {
            if (in.plyAfterMove >= 3) counted += in.previousEntryOfMove + in.entryOfMoveBefore;
            limit = std::max(limit, 10);
        }
        if (counted < limit) {
            out.sleep = limit - counted;
            out.lastSleep = out.sleep;
            elapsed = limit;
        } else {
            out.lastSleep = 0;
        }
    }

    out.elapsed = elapsed;
    const bool perMove = PerMoveMode(in.timeMode);
    const int delay = perMove ? 0 : in.delayCompensation;
    if (!linkOrOnline) {
        out.moveTime = elapsed;
    } else if (in.engineSides == moverCode) {
        // The engine's own move: it is charged the time it was held back and the delays.
        out.moveTime = elapsed + delay;
        out.usedTimeChange = out.lastSleep + delay;
    } else {
        // The opponent's reply: the time the engine's move was held back was not theirs.
        out.moveTime = elapsed;
        out.usedTimeChange = -(out.lastSleep + delay);
    }
    return out;
}

SearchTimerPlan PlanSearchTimer(const SearchTimerInput& in) {
    SearchTimerPlan plan;
    if (in.analyzing || in.manualPlay) return plan;
    plan.stopTimer = true;

    const int side = in.sideToMove;
    const bool linkCase = in.linkActive && !in.linkObserve && in.linkSide == (side >> 5);
    const bool onlineCase = !linkCase && in.onlineGame && in.ytSeat == in.moverIndex && !in.onlineObserve;
    const bool localCase = in.engineSides == SIDE_BOTH || (in.engineSides != 0 && (in.engineSides & side) != 0);
    if (!linkCase && !onlineCase && !localCase) return plan;

    if (in.linkMoveTime > 0) {
        plan.interval = in.linkMoveTime;
        return plan;
    }
    const int d = in.clock.delayCompensation;
    const int extra = in.clock.extraTime;
    const bool perMove = PerMoveMode(in.clock.timeMode);
    if (extra > 0) {
        int limit = 0;
        if (perMove) {
            limit = in.clock.timePerMove;
        } else if (in.clock.timeMode == kModeSuddenDeath) {
            limit = onlineCase ? in.ytStepMinutes * 60000 : in.clock.stepTime;
        }
        plan.interval = (limit > 0 && limit < extra) ? LessDelay(limit, d) : extra;
        return plan;
    }
    if (perMove) {
        if (in.clock.timePerMove > 0) plan.interval = LessDelay(in.clock.timePerMove, d);
    } else if (in.clock.timeMode == kModeSuddenDeath) {
        plan.interval = onlineCase ? SuddenDeathOnline(in) : SuddenDeathLocal(in);
    }
    return plan;
}

}  // namespace play
