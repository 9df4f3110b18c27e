#include "clock/search_ctrl.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "platform/format_text.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kUci = 1;
constexpr int kUcci = 2;
constexpr int kRed = 32;

constexpr int kNaturalLimits[4] = {100, 120, 120, 120};

using platform::FormatText;

int NaturalLimitOf(int index) {
    if (index < 0) index = 1;
    return kNaturalLimits[std::min(index, 3)];
}

int TimeModeOf(const SearchModeSettings& s) { return 1 << std::clamp(s.searchMode, 0, 6); }

// Whole moves made, from the game's last ply.
int MovesMade(const GoPosition& game) { return (game.lastPly + 1) / 2 - 1; }

}  // namespace

CSearchCtrl::CSearchCtrl(SettingIntReader read) : m_read(std::move(read)) {
    auto rule = [this](const char* key, int fallback) {
        return m_read ? m_read("ChessRule", key, fallback) : fallback;
    };
    m_nRuleSet = rule("ChessRule", 0);
    m_nNaturalLimit = NaturalLimitOf(rule("NatureLimitMoves", 1));
    m_bHintHumanBanMove = rule("HintHumanBanMove", 1);
    m_bHintComputerBanMove = rule("HintComputerBanMove", 1);
    m_bAskForBanMove = rule("AskForBanMove", 1);
    m_bAskForTimeOut = rule("AskForTimeOut", 1);
}

void CSearchCtrl::SetNaturalLimit(int ruleSet, int index) {
    m_nRuleSet = ruleSet;
    m_nNaturalLimit = NaturalLimitOf(index);
}

void CSearchCtrl::LoadSearchMode(const SearchModeSettings& s) {
    LoadSearchLimits(s);
    m_nTimeMode = TimeModeOf(s);
    m_nPeriodMoves1 = s.periodMoves1;
    m_nPeriodTime1 = s.periodMinutes1 * 60000;
    m_nPeriodMoves2 = s.periodMoves2;
    m_nPeriodTime2 = s.periodMinutes2 * 60000;
    m_nBaseTime = s.baseMinutes * 60000;
    m_nStepTime = s.stepSeconds * 1000;
    m_nByoTime = s.byoSeconds * 1000;
    m_nIncrement = s.incrementSeconds * 1000;
    m_nUsed[0] = m_nUsed[1] = 0;
    m_nLeft[0] = m_nLeft[1] = 0;
    ResetRemainingTimes();
    m_bRestart = 1;
}

void CSearchCtrl::LoadSearchLimits(const SearchModeSettings& s) {
    m_nDepth = s.depth;
    m_nMateDepth = s.mateDepth;
    m_nNodes = s.nodes;
    m_nMoveTime = s.moveTimeSeconds * 1000;
    m_nDelayTime = s.delayMs;
    m_nOverTime = s.overSeconds * 1000;
    m_nPauseTime = s.pauseMs;
    m_nMinTime = s.minTimeMs > 0 ? s.minTimeMs : 100;
    m_bAutoYTMode = s.autoYTMode;
    m_bAutoTime = s.autoTime;
    m_nAutoTime = s.autoTimeSeconds * 1000;
    m_bPreByoLimit = s.preByoLimit;
}

bool CSearchCtrl::SameTimeControl(const SearchModeSettings& s) const {
    if (TimeModeOf(s) != m_nTimeMode) return false;
    switch (m_nTimeMode) {
        case TM_PERIODS:
            return m_nPeriodMoves1 == s.periodMoves1 && m_nPeriodTime1 == s.periodMinutes1 * 60000 &&
                   m_nPeriodMoves2 == s.periodMoves2 && m_nPeriodTime2 == s.periodMinutes2 * 60000;
        case TM_BASE:
            return m_nBaseTime == s.baseMinutes * 60000 && m_nStepTime == s.stepSeconds * 1000 &&
                   m_nByoTime == s.byoSeconds * 1000 && m_nIncrement == s.incrementSeconds * 1000;
        default:
            return true;
    }
}

void CSearchCtrl::ResetRemainingTimes() {
    m_nPeriodStart = -1;
    if (m_nTimeMode == TM_PERIODS) {
        m_nLeft[0] = m_nLeft[1] = m_nBase[0] = m_nBase[1] = m_nPeriodTime1;
        m_nPeriodMoves = m_nPeriodMoves1;
    } else if (m_nTimeMode == TM_BASE) {
        m_nLeft[0] = m_nLeft[1] = m_nBase[0] = m_nBase[1] = m_nBaseTime;
    }
}

std::string CSearchCtrl::ShowTimeControl(const GoPosition& game) {
    std::string text;
    switch (m_nTimeMode) {
        case TM_DEPTH:
            text = FormatText("每步%d层", m_nDepth);  // "每步%d层"
            break;
        case TM_MOVETIME:
            text = FormatText("每步%d秒", m_nMoveTime / 1000);  // "每步%d秒"
            break;
        case TM_DEPTH_TIME:
            text = FormatText("每步%d层%d秒", m_nDepth, m_nMoveTime / 1000);  // "每步%d层%d秒"
            break;
        case TM_MATE:
            text = FormatText("连将%d步", m_nMateDepth);  // "连将%d步"
            break;
        case TM_NODES:
            text = FormatText("每步%d节点", m_nNodes);  // "每步%d节点"
            break;
        case TM_PERIODS:
            if (MovesMade(game) < m_nPeriodMoves1) {
                m_nLeft[0] = m_nLeft[1] = m_nPeriodTime1;
                m_nPeriodMoves = m_nPeriodMoves1;
                m_nPeriodTime = m_nPeriodTime1;
            } else {
                // The used times count from the running period's start, so its own time is what
                // they are weighed against (not the first period's added to it).
                m_nLeft[0] = m_nLeft[1] = m_nPeriodTime2;
                m_nPeriodMoves = m_nPeriodMoves2;
                m_nPeriodTime = m_nPeriodTime2;
            }
            text = FormatText("%d分钟%d步", m_nPeriodTime / 60000, m_nPeriodMoves);  // "%d分钟%d步"
            break;
        case TM_BASE:
            if (m_nStepTime > 0 || m_nByoTime > 0) {
                text = FormatText("弈天制 %d+%d+%d %d", m_nBaseTime / 60000, m_nStepTime / 1000, m_nByoTime / 1000,
                                  m_nIncrement / 1000);
            } else {
                text = FormatText("包干制 %d+%d", m_nBaseTime / 60000,
                                  m_nIncrement / 1000);  // "包干制 %d+%d"
            }
            break;
        default:
            text = "无";  // "无"
            break;
    }
    if (m_nOverTime > 0) text += FormatText(" [%d]", m_nOverTime / 1000);
    return text;
}

bool CSearchCtrl::PlatformRuleApplies() const {
    if (!m_bOnlineClock) return false;
    if (m_bAutoYTMode) return true;
    if (!m_bAutoTime) return false;
    int seat = g_nOnlineSide;
    if (seat == 0 || seat == 1) return m_nOnlineLeft[seat] <= m_nAutoTime;
    return true;  // no seat of its own: the platform decides
}

int CSearchCtrl::Remaining(int s) const { return PlatformRuleApplies() ? m_nLeft[s] : m_nBase[s] - Spent(s); }

void CSearchCtrl::AppendBaseTimeLimits(std::string& out, const GoPosition& game, int s, int protocol) {
    if (protocol != kUci && protocol != kUcci) return;
    const int D = m_nDelayTime;
    const int F = m_nMinTime;
    const int Y = m_nByoTime;
    const int own = s;
    const int opp = 1 - s;
    const int toMove = game.sideToMove == kRed ? 1 : 0;
    const bool platform = PlatformRuleApplies();
    const int seat = g_nOnlineSide;

    if (Y > 0) {
        bool seatOver = (seat == 0 && m_bOverRed) || (seat == 1 && m_bOverBlack);
        bool seatLow = m_bOnlineClock && m_bAutoTime && (seat == 0 || seat == 1) && m_nOnlineLeft[seat] <= m_nAutoTime;
        if (Over(toMove) || seatOver || seatLow) {
            int t = std::max(Y - D, F);
            out += protocol == kUci ? FormatText("movetime %d", t) : FormatText("time %d movestogo 1", t);
            return;
        }
        if (m_bPreByoLimit || Y < m_nBase[0] / 20) {
            int time[2] = {std::max(Remaining(0) - D, Y - D), std::max(Remaining(1) - D, Y - D)};
            if (protocol == kUci) {
                out += FormatText("btime %d wtime %d", time[0], time[1]);
                if (m_nIncrement != 0) out += FormatText(" binc %d winc %d", m_nIncrement, m_nIncrement);
            } else {
                out += FormatText("time %d increment %d", time[own], m_nIncrement);
                out += FormatText(" opptime %d oppincrement %d", time[opp], m_nIncrement);
            }
            return;
        }
        // One move's share of what is left.
        int t;
        if (platform) {
            t = m_nBase[s] / 20;
            if (!(m_nLeft[s] > t)) t = std::max(Y - D, F);
        } else {
            t = m_nLeft[s] / 20;
            if (!(m_nBase[s] - Spent(s) > t)) t = std::max(Y - D, F);
        }
        out += protocol == kUci ? FormatText("movetime %d", t) : FormatText("time %d movestogo 1", t);
        return;
    }

    int time[2] = {std::max(Remaining(0) - D, F), std::max(Remaining(1) - D, F)};
    bool seatToMove = (toMove == 1 && seat == 0) || (toMove == 0 && seat == 1);
    if (platform && seatToMove && m_nLeft[toMove] - D < F) {
        if (protocol == kUci) {
            out += FormatText("movetime %d", F);
        } else {
            out += FormatText("time %d movestogo 1 opptime %d oppmovestogo 1", F, time[opp]);
        }
    } else if (protocol == kUci) {
        out += FormatText("btime %d wtime %d", time[0], time[1]);
        if (m_nIncrement != 0) out += FormatText(" binc %d winc %d", m_nIncrement, m_nIncrement);
    } else {
        out += FormatText("time %d increment %d opptime %d oppincrement %d", time[own], m_nIncrement, time[opp],
                          m_nIncrement);
    }
}

// Periods: the first of m_nPeriodMoves1 moves, then periods of m_nPeriodMoves2 moves each, every
// period with fresh time for both sides. "movestogo" counts the moves left in the period, the
// one to be made included, in both protocols.
CSearchCtrl::PeriodAt CSearchCtrl::PeriodOf(const GoPosition& game) const {
    const int made = MovesMade(game);
    const bool first = made < m_nPeriodMoves1;
    PeriodAt period;
    period.moves = first ? m_nPeriodMoves1 : m_nPeriodMoves2;
    period.time = first ? m_nPeriodTime1 : m_nPeriodTime2;
    // The later periods count their moves from the end of the first.
    const int inPeriods = first ? made : made - m_nPeriodMoves1;
    period.madeIn = period.moves > 0 ? inPeriods % period.moves : 0;
    // A period begins at its first move pair, once: the clocks begin it as soon as the last move
    // of the period before is charged, and the first go line there finds it begun.
    period.due = period.madeIn == 0 && made != m_nPeriodStart;
    return period;
}

int CSearchCtrl::MovesIntoPeriod(const GoPosition& game) {
    const PeriodAt period = PeriodOf(game);
    m_nPeriodMoves = period.moves;
    m_nPeriodTime = period.time;
    if (period.due) {
        m_nPeriodStart = MovesMade(game);
        m_nLeft[0] = m_nLeft[1] = m_nPeriodTime;
        m_nUsed[0] = m_nUsed[1] = 0;
        m_bOverRed = m_bOverBlack = 0;
    }
    return period.madeIn;
}

void CSearchCtrl::BeginPeriodIfDue(const GoPosition& game) {
    if (m_nTimeMode == TM_PERIODS) MovesIntoPeriod(game);
}

void CSearchCtrl::AppendPeriodLimits(std::string& out, const GoPosition& game, int s, int protocol, bool ponder) {
    const PeriodAt period = PeriodOf(game);
    // A ponder search's position holds the reply the engine expects, neither played nor charged
    // yet: the period that reply completes begins once it is charged, as on the copy that plays
    // it in a LAN game, and its time counts in the period it ends. The line gives the fresh
    // period all the same.
    if (!ponder) MovesIntoPeriod(game);
    int left[2] = {m_nLeft[0] - m_nUsed[0], m_nLeft[1] - m_nUsed[1]};
    if (ponder && period.due) left[0] = left[1] = period.time;
    const int made = MovesMade(game);
    const int toGo = period.moves - period.madeIn;
    if (protocol == kUci) {
        out += FormatText("movestogo %d btime %d wtime %d", toGo, left[0], left[1]);
    } else if (protocol == kUcci) {
        // Red has moved in this move pair already when black is to move: red's next move is the
        // period's next, or the first of the next period with its fresh time.
        int oppToGo = toGo;
        int oppTime = left[1 - s];
        if (game.sideToMove != kRed && --oppToGo == 0) {
            const bool nextFirst = made + 1 < m_nPeriodMoves1;
            oppToGo = nextFirst ? m_nPeriodMoves1 : m_nPeriodMoves2;
            oppTime = nextFirst ? m_nPeriodTime1 : m_nPeriodTime2;
        }
        out += FormatText("time %d movestogo %d opptime %d oppmovestogo %d", left[s], toGo, oppTime, oppToGo);
    }
}

int CSearchCtrl::BuildGoCommand(const GoPosition& game, std::string& out, int sideIndex, int protocol, int timeMode,
                                bool ponder, bool infinite) {
    const int state = g_nCtrlState;
    const int s = sideIndex == 1 ? 1 : 0;
    const int D = m_nDelayTime;
    const int F = m_nMinTime;
    out.clear();
    if (infinite && (state == kStateThinkOnly || state == kStateChangeMove || state == kStateWaitOpponent)) {
        out = "go infinite";
    } else if (state == kStateAnalysisDepth0) {
        out = "go depth 0";
    } else {
        out = "go ";
        if (g_nDrawResign != 0) {
            out += "draw ";
        } else if (ponder) {
            out += "ponder ";
        }
        switch (timeMode) {
            case TM_DEPTH:
                out += FormatText("depth %d", m_nDepth);
                break;
            case TM_MOVETIME: {
                int t = std::max(m_nMoveTime - D, F);
                if (protocol == kUci) {
                    out += FormatText("movetime %d", t);
                } else if (protocol == kUcci) {
                    out += FormatText("time %d movestogo 1 opptime %d oppmovestogo 1", t, m_nMoveTime);
                }
                break;
            }
            case TM_DEPTH_TIME:
                if (protocol == kUci || protocol == kUcci) {
                    out += FormatText("movetime %d depth %d", std::max(m_nMoveTime - D, F), m_nDepth);
                }
                break;
            case TM_MATE:
                out += FormatText("mate %d", m_nMateDepth);
                break;
            case TM_NODES:
                out += FormatText("nodes %d", m_nNodes);
                break;
            case TM_PERIODS:
                AppendPeriodLimits(out, game, s, protocol, ponder);
                break;
            case TM_BASE:
                AppendBaseTimeLimits(out, game, s, protocol);
                break;
            case TM_CURVE:
                out += "depth 0";
                break;
            default:
                out += "infinite";
                break;
        }
    }
    if (out.size() > kMaxGoLine) out.resize(kMaxGoLine);
    return static_cast<int>(out.size());
}
