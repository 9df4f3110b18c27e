#include "clock/time_ctrl.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "platform/ticks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kClockIntervalMs = 1000;
constexpr int kSecondsPerDay = 86400;

constexpr std::uint32_t Rgb(int r, int g, int b) { return static_cast<std::uint32_t>(r << 16 | g << 8 | b); }

}  // namespace

void CStaticTime::SetSeconds(int seconds) {
    if (seconds < 0) seconds = 0;
    seconds %= kSecondsPerDay;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    {
        std::lock_guard lock(m_mutex);
        m_text = text;
    }
    if (onChanged) onChanged();
}

std::string CStaticTime::Text() const {
    std::lock_guard lock(m_mutex);
    return m_text;
}

CTimeCtrl::CTimeCtrl(SettingIntReader read, TickSource now, platform::TimerThread* timers)
    : CSearchCtrl(std::move(read)), m_now(now ? std::move(now) : TickSource(&platform::TickCount)), m_timers(timers) {
    m_display[0].m_nImageSet = 0;
    m_display[1].m_nImageSet = 1;
}

CTimeCtrl::~CTimeCtrl() {
    if (m_clockTimer != 0 && m_timers) m_timers->Kill(m_clockTimer);
}

int CTimeCtrl::CreateDisplays() {
    m_rcDisplay[0] = {510, 150, 606, 170};
    m_rcDisplay[1] = {510, 400, 606, 420};
    m_display[0].m_textColour = Rgb(20, 205, 20);
    m_display[1].m_textColour = Rgb(205, 20, 20);
    m_display[0].m_frameColour = m_display[1].m_frameColour = Rgb(16, 32, 64);
    return 1;
}

void CTimeCtrl::LayoutDisplays(const ClockRect& black, const ClockRect& red) {
    m_rcDisplay[0] = black;
    m_rcDisplay[1] = red;
    UpdateDisplays();
}

void CTimeCtrl::StartClock(int sideIndex) {
    {
        std::lock_guard lock(m_counters);
        m_bDisplaysHeld = false;
        m_nRunningSide = sideIndex;
        m_dwMoveStart = m_now();
        m_nAnswerSide = -1;
        m_bCrossed[0] = m_bCrossed[1] = false;
        m_bTimedAtConnection = false;
        if (m_bRestart) {
            m_dwGameStart = m_dwMoveStart;
            m_bRestart = 0;
        }
    }
    if (m_clockTimer == 0 && m_timers) {
        m_clockTimer = m_timers->StartPeriodic(std::chrono::milliseconds(kClockIntervalMs), [this] {
            if (g_nCtrlState != kStateQuitting) OnClockTick();
        });
    }
    UpdateDisplays();
}

void CTimeCtrl::StartClockAtConnection(int sideIndex) {
    StartClock(sideIndex);
    std::lock_guard lock(m_counters);
    m_bTimedAtConnection = true;
}

int CTimeCtrl::StopClock(int sideIndex) {
    std::uint32_t now = m_now();
    const platform::TimerThread::TimerId timer = m_clockTimer.exchange(0);
    // Killed outside the counters' lock: Kill waits for a running tick, which takes that lock.
    if (timer != 0 && m_timers) m_timers->Kill(timer);
    int gameTime = 0;
    {
        std::lock_guard lock(m_counters);
        // The move under way counts in the game's totals as a finished move does: a game that
        // ends in it (a resignation, a peer that gave up, a time loss) sums up every move.
        if (timer != 0 && (sideIndex == 0 || sideIndex == 1)) {
            const int ms = static_cast<int>(now - m_dwMoveStart);
            m_nUsed[sideIndex] += ms;
            AddSpent(sideIndex, ms);
        }
        m_dwStopTick = now;
        gameTime = m_nGameTime + static_cast<int>(now - m_dwGameStart);
    }
    UpdateDisplays();
    return gameTime;
}

void CTimeCtrl::AddSpent(int s, int ms) {
    if (s == 1) {
        m_nSpentRed += ms;
    } else {
        m_nSpentBlack += ms;
    }
}

void CTimeCtrl::StartEngineMove(int sideIndex) {
    std::lock_guard lock(m_counters);
    if (m_clockTimer == 0 || sideIndex != m_nRunningSide || m_bTimedAtConnection) return;
    m_dwMoveStart = m_now();
    m_nAnswerSide = -1;
}

void CTimeCtrl::EndEngineMove(int sideIndex) {
    std::lock_guard lock(m_counters);
    if (m_clockTimer == 0 || sideIndex != m_nRunningSide || m_bTimedAtConnection) return;
    m_dwAnswerTick = m_now();
    m_nAnswerSide = sideIndex;
}

void CTimeCtrl::MoveCrossedConnection(int sideIndex, std::uint32_t tick) {
    if (sideIndex != 0 && sideIndex != 1) return;
    std::lock_guard lock(m_counters);
    m_dwCrossedTick[sideIndex] = tick;
    m_bCrossed[sideIndex] = true;
}

bool CTimeCtrl::Overstepped(int s, int ms) const {
    // A period's used times start again at its beginning, while the spent totals run on over
    // the whole game.
    if (m_nTimeMode == TM_PERIODS) return m_nUsed[s] + ms > m_nLeft[s];
    return Spent(s) + ms > m_nBase[s];
}

void CTimeCtrl::BeginPeriodAt(const GoPosition& game) {
    std::lock_guard lock(m_counters);
    BeginPeriodIfDue(game);
}

int CTimeCtrl::Charge(int s) {
    std::lock_guard lock(m_counters);
    std::uint32_t now = m_now();
    std::uint32_t end = now;
    std::uint32_t nextStart = now;
    // A mark made before this move began is an old one: the move runs to now.
    const auto since = [&](std::uint32_t tick) { return static_cast<std::int32_t>(tick - m_dwMoveStart) >= 0; };
    if (m_bCrossed[s] && since(m_dwCrossedTick[s])) {
        end = nextStart = m_dwCrossedTick[s];
        m_bTimedAtConnection = true;
    } else if (m_nAnswerSide == s && since(m_dwAnswerTick)) {
        end = m_dwAnswerTick;
    }
    m_bCrossed[s] = false;
    m_nAnswerSide = -1;
    int spentMs = static_cast<int>(end - m_dwMoveStart);
    m_nUsed[s] += spentMs;
    AddSpent(s, spentMs);
    if (m_nTimeMode == TM_BASE) {
        if (m_bOnlineClock && PlatformRuleApplies()) {
            m_nLeft[s] += m_nIncrement;
        } else {
            m_nBase[s] += m_nIncrement;
        }
    }
    if (m_nTimeMode == TM_PERIODS) m_nPeriodOverBy[s] = m_nUsed[s] - m_nLeft[s];
    if (!m_bOnlineClock) {
        m_bOverRed = Overstepped(1, 0);
        m_bOverBlack = Overstepped(0, 0);
    } else if (PlatformRuleApplies()) {
        m_nSpentRed = m_nBase[1] - m_nLeft[1];
        m_nSpentBlack = m_nBase[0] - m_nLeft[0];
    }
    if (m_nTimeMode == TM_MOVETIME || m_nTimeMode == TM_DEPTH_TIME) m_nLeft[s] = Spent(s);
    m_nRunningSide = 1 - s;
    m_dwMoveStart = nextStart;
    return spentMs;
}

void CTimeCtrl::RestartTimeControl(bool onlineGame) {
    if (m_nTimeMode != TM_PERIODS && m_nTimeMode != TM_BASE) return;
    const bool running = IsClockRunning();
    const int side = m_nRunningSide;
    if (running) StopClock(side);
    {
        std::lock_guard lock(m_counters);
        m_bDisplaysHeld = false;
        if (m_nTimeMode == TM_PERIODS && !onlineGame) m_nUsed[0] = m_nUsed[1] = 0;
        ResetRemainingTimes();
        // What counts against the new base from here on is what the used times hold now; a side
        // in byo-yomi under the old control has its base again.
        m_nSpentBlack = m_nUsed[0];
        m_nSpentRed = m_nUsed[1];
        m_bOverRed = m_bOverBlack = 0;
    }
    if (running) {
        StartClock(side);
    } else {
        UpdateDisplays();
    }
}

void CTimeCtrl::ResetGameClocks() {
    std::lock_guard lock(m_counters);
    m_bDisplaysHeld = false;
    m_nUsed[0] = m_nUsed[1] = 0;
    m_nSpentRed = m_nSpentBlack = 0;
    m_bOverRed = m_bOverBlack = 0;
    m_nPeriodOverBy[0] = m_nPeriodOverBy[1] = kNoPeriodOverBy;
    m_nGameTime = 0;
    ResetRemainingTimes();
    m_bRestart = 1;
}

void CTimeCtrl::SwitchClock(int sideIndex, int* elapsed) {
    std::lock_guard lock(m_counters);
    if (m_bOnlineClock) m_nUsed[0] = m_nUsed[1] = 0;
    int spentMs = Charge(sideIndex == 1 ? 1 : 0);
    if (elapsed) *elapsed = spentMs;
}

int CTimeCtrl::ChargeMove(int sideIndex, int* elapsed) {
    std::lock_guard lock(m_counters);
    int s = sideIndex == 1 ? 1 : 0;
    bool clockMode = m_nTimeMode == TM_PERIODS || m_nTimeMode == TM_BASE;
    bool alreadyByo = clockMode && m_nByoTime > 0 && m_nBase[s] < Spent(s);
    int spentMs = Charge(s);
    if (elapsed) *elapsed = spentMs;

    if (!(m_bAskForTimeOut || g_bLeagueRunning) || !clockMode) return 0;
    if (m_nTimeMode == TM_PERIODS) return Overstepped(s, 0) ? 1 : 0;
    bool baseExceeded = Spent(s) > m_nBase[s];
    int overstepped = 0;
    if (m_nStepTime > 0 && ((m_nByoTime <= 0 && baseExceeded) || spentMs > m_nStepTime)) overstepped = 1;
    if (m_nByoTime > 0 && baseExceeded) {
        if (s == 1) {
            m_bOverRed = 1;
        } else {
            m_bOverBlack = 1;
        }
        if (alreadyByo) {
            // The clock shows the byo-yomi countdown again for the next move.
            m_nUsed[s] = m_nBase[s] - m_nByoTime;
            if (spentMs > m_nByoTime) overstepped = 1;
        }
    }
    if (m_nStepTime <= 0 && m_nByoTime <= 0 && baseExceeded) overstepped = 1;
    return overstepped;
}

int CTimeCtrl::IsTimeUp(int sideIndex) {
    std::lock_guard lock(m_counters);
    int s = sideIndex == 1 ? 1 : 0;
    int t = static_cast<int>(m_now() - m_dwMoveStart) + m_nDelayTime;
    bool over;
    if (m_bOnlineClock) {
        if (m_nLeft[1] == 0) m_nLeft[1] = m_onlineBase[0] * 1000;
        if (m_nLeft[0] == 0) m_nLeft[0] = m_onlineBase[1] * 1000;
        for (int& left : m_nLeft) {
            if (left < 0) left = 0;
        }
        // Less than a minute left counts as over on the platform.
        long long g = static_cast<long long>(m_nOnlineGameMinutes) * 60000;
        m_bOverRed = g + t - m_nLeft[1] > g - 60000;
        m_bOverBlack = g + t - m_nLeft[0] > g - 60000;
        over = Over(s);
    } else {
        over = Overstepped(s, t);
        if (s == 1) {
            m_bOverRed = over;
        } else {
            m_bOverBlack = over;
        }
    }
    if (m_nTimeMode == TM_BASE) {
        if (m_nStepTime > 0 && ((m_nByoTime <= 0 && over) || t > m_nStepTime)) return 1;
        if (m_nByoTime > 0 && over && t > m_nByoTime) return 1;
        if (m_nStepTime <= 0 && m_nByoTime <= 0 && over) return 1;
        return 0;
    }
    if (m_nTimeMode == TM_PERIODS) return over ? 1 : 0;
    return 0;
}

bool CTimeCtrl::RanOutOfTime(int sideIndex) {
    std::lock_guard lock(m_counters);
    const int s = sideIndex;
    if (!m_bAskForTimeOut || m_bOnlineClock || m_clockTimer == 0 || s != m_nRunningSide) return false;
    const int t = static_cast<int>(m_now() - m_dwMoveStart);
    if (m_nTimeMode == TM_PERIODS) return Overstepped(s, t);
    if (m_nTimeMode != TM_BASE) return false;
    const int baseLeft = m_nBase[s] - Spent(s);
    if (m_nStepTime > 0 && t > m_nStepTime) return true;
    if (m_nByoTime > 0) return t > std::max(baseLeft, 0) + m_nByoTime;
    return t > baseLeft;
}

std::array<int, 2> CTimeCtrl::ShownSeconds(bool redraw, const int used[2]) const {
    // Count-down clocks show what is left of their pool; the others show the time used. A watched
    // online game's redraw counts down under every time mode, its tick only under modes 32 and 64.
    const int* pool = nullptr;
    if (m_bOnlineClock) {
        if (m_nTimeMode == TM_PERIODS || m_nTimeMode == TM_BASE || (redraw && g_bOnlineWatch)) pool = m_nLeft;
    } else if (m_nTimeMode == TM_PERIODS) {
        pool = m_nLeft;
    } else if (m_nTimeMode == TM_BASE) {
        pool = m_nBase;
    }
    std::array<int, 2> seconds{};
    for (int s = 0; s < 2; ++s) seconds[s] = pool ? (pool[s] - used[s]) / 1000 : used[s] / 1000;
    return seconds;
}

void CTimeCtrl::OnClockTick() {
    std::array<int, 2> seconds{};
    int s = 0;
    {
        std::lock_guard lock(m_counters);
        s = m_nRunningSide == 1 ? 1 : 0;
        int used[2] = {m_nUsed[0], m_nUsed[1]};
        used[s] += static_cast<int>(m_now() - m_dwMoveStart);
        seconds = ShownSeconds(false, used);
    }
    m_display[s].SetSeconds(seconds[s]);
    m_display[1 - s].SetSeconds(seconds[1 - s]);
}

void CTimeCtrl::HoldDisplays() {
    std::lock_guard lock(m_counters);
    m_bDisplaysHeld = true;
}

void CTimeCtrl::ReleaseDisplays() {
    {
        std::lock_guard lock(m_counters);
        m_bDisplaysHeld = false;
    }
    UpdateDisplays();
}

void CTimeCtrl::UpdateDisplays() {
    std::array<int, 2> seconds{};
    {
        std::lock_guard lock(m_counters);
        if (m_bDisplaysHeld) return;
        // A running clock shows its move so far, as its tick does: a redraw in the middle of a move
        // (a new layout, a setting) would otherwise step it back to the move's start until the
        // next tick.
        int used[2] = {m_nUsed[0], m_nUsed[1]};
        if (m_clockTimer != 0 && (m_nRunningSide == 0 || m_nRunningSide == 1))
            used[m_nRunningSide] += static_cast<int>(m_now() - m_dwMoveStart);
        seconds = ShownSeconds(true, used);
    }
    for (int s = 0; s < 2; ++s) m_display[s].SetSeconds(seconds[s]);
}

int CTimeCtrl::SetClocksFromHeader(const std::string& blackTime, const std::string& redTime,
                                   const std::string& timeControl) {
    std::lock_guard lock(m_counters);
    m_bDisplaysHeld = false;
    // Saved records give the seconds with three decimals.
    auto milliseconds = [](const std::string& seconds) {
        const double value = std::strtod(seconds.c_str(), nullptr) * 1000.0;
        return value > 0 && value < 2.0e9 ? static_cast<int>(value + 0.5) : 0;
    };
    m_nUsed[0] = milliseconds(blackTime);
    m_nUsed[1] = milliseconds(redTime);
    m_nSpentRed = m_nUsed[1];
    m_nSpentBlack = m_nUsed[0];
    m_nGameTime = m_nUsed[0] + m_nUsed[1];
    m_bRestart = 1;
    if (timeControl.find('*') != std::string::npos) {
        m_nTimeMode = TM_MOVETIME;
    } else if (timeControl.find(':') != std::string::npos) {
        m_nTimeMode = TM_PERIODS;
        m_nIncrement = 0;
    } else if (timeControl.find_first_of("+-") != std::string::npos) {
        m_nTimeMode = TM_BASE;
        m_nLeft[0] = m_nLeft[1] = m_nBase[0] = m_nBase[1] = m_nBaseTime;
    }
    return m_nUsed[0] + m_nUsed[1];
}

void CTimeCtrl::SetClocksFromMoveTimes(const int* times, int startSide, int count) {
    {
        std::lock_guard lock(m_counters);
        m_bDisplaysHeld = false;
        m_nUsed[0] = m_nUsed[1] = 0;
        int s = startSide >> 5 & 1;
        for (int i = 1; i < count; ++i) {
            m_nUsed[s] += times[i];
            s = 1 - s;
        }
        m_nRunningSide = s;
        m_dwMoveStart = m_now();
    }
    UpdateDisplays();
}

void CTimeCtrl::SpreadMoveTimes(int* times, int count, int startSide) const {
    if (count < 1) return;
    times[0] = 0;
    if (count < 2) return;
    int start = startSide >> 5 & 1;
    int m = count - 1;
    int share[2] = {m / 2, m / 2};
    if (m % 2 == 1) share[start] += 1;
    int perMove[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        if (share[s] > 0) perMove[s] = m_nUsed[s] / share[s];
    }
    // One entry per move made: times[count] would be past the end of the caller's table.
    int s = start;
    for (int i = 1; i < count; ++i) {
        times[i] = perMove[s];
        s = 1 - s;
    }
}

void CTimeCtrl::SetOnlineClocks(int redSeconds, int blackSeconds, int byoSeconds) {
    {
        std::lock_guard lock(m_counters);
        m_bDisplaysHeld = false;
        m_onlineBase[0] = redSeconds;
        m_onlineBase[1] = blackSeconds;
        m_bOnlineClock = 1;
        m_nUsed[0] = m_nUsed[1] = 0;
        m_nLeft[1] = (m_bOverRed ? byoSeconds : redSeconds) * 1000;
        m_nLeft[0] = (m_bOverBlack ? byoSeconds : blackSeconds) * 1000;
    }
    UpdateDisplays();
}
