#include "clock/search_timer_interval.h"

#include "clock/time_ctrl_play_clock.h"
#include "core/chess_types.h"
#include "play/move_times.h"

namespace {

enum class Limited { None, Link, Local, Online };

Limited WhoseEngine(const EngineSideTimerWords& w) {
    if (w.linkActive && !w.linkWatch && SideIndex(w.toggledSide) == w.linkSide) return Limited::Link;
    const bool engineToMove = w.engineSides == SIDE_BOTH || (w.engineSides & w.sideToMove) != 0;
    if (!w.onlineGame && engineToMove) return Limited::Local;
    // The online side word counts red as 0: the program's own side index is 1 - onlineSide.
    if (w.onlineGame && !w.onlineWatch && (w.onlineSide == 0 || w.onlineSide == 1) &&
        SideIndex(w.toggledSide) == 1 - w.onlineSide) {
        return Limited::Online;
    }
    return Limited::None;
}

}  // namespace

std::optional<int> EngineSideTimerInterval(const EngineSideTimerWords& w, const CSearchCtrl& c) {
    const Limited who = WhoseEngine(w);
    if (who == Limited::None) return std::nullopt;
    // Base-time play outside a link takes its values from the link's side; with no link side
    // there is none to take, and nothing is armed.
    const bool byLinkSide = w.linkSide == 0 || w.linkSide == 1;
    if (who == Limited::Local && c.m_nTimeMode == TM_BASE && w.linkMoveTime <= 0 && c.m_nOverTime <= 0 && !byLinkSide)
        return std::nullopt;

    // The move handler's rule list, with its case fixed to the one chosen here.
    play::SearchTimerInput in;
    in.linkMoveTime = w.linkMoveTime;
    in.engineSides = w.engineSides;
    in.sideToMove = w.sideToMove;
    in.linkSide = byLinkSide ? w.linkSide : 2;
    switch (who) {
        case Limited::Link:
            in.linkActive = true;
            in.sideToMove = w.linkSide ? 32 : 16;
            break;
        case Limited::Online:
            in.onlineGame = true;
            in.ytSeat = in.moverIndex = w.onlineSide;
            in.ytStepMinutes = w.onlineStepMinutes;
            in.ytByoSeconds = w.onlineByoSeconds;
            break;
        default:
            break;
    }
    in.clock = ClockValuesOf(c);
    return play::PlanSearchTimer(in).interval;
}
