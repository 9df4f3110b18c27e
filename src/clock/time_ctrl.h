#pragma once
// CTimeCtrl: the chess clocks on top of the search limits. It counts the time each side uses,
// charges finished moves against the time mode (periods, base time, step time, byo-yomi,
// increment), tells when a side has overstepped, and keeps the two clock displays' texts.
//
// Time comes from an injected tick source, so tests drive the clocks without sleeping. Tick
// counts are 32-bit milliseconds; spans are taken by unsigned subtraction, right across the wrap.
#include "clock/search_ctrl.h"
#include "platform/timer_thread.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// What a clock display shows: "HH:MM:SS" of a time of day. The window that draws it (digit
// images of its set) listens for changes; the text may change on the timer thread.
class CStaticTime {
public:
    // Shows seconds as a time of day: days are dropped, a negative value shows "00:00:00".
    void SetSeconds(int seconds);
    std::string Text() const;

    int m_nImageSet = 0;                    // 0 the black clock's digits, 1 the red clock's
    std::uint32_t m_textColour = 0x00FF00;  // RGB
    std::uint32_t m_backColour = 0;
    std::uint32_t m_frameColour = 0;
    std::function<void()> onChanged;  // the window invalidates itself

private:
    mutable std::mutex m_mutex;  // the clock timer writes, the GUI thread paints
    std::string m_text = "00:00:00";
};

struct ClockRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ClockRect&) const = default;
};

class CTimeCtrl : public CSearchCtrl {
public:
    using TickSource = std::function<std::uint32_t()>;

    // now: the tick source (the system's tick count in the program).
    explicit CTimeCtrl(SettingIntReader read = {}, TickSource now = {},
                       platform::TimerThread* timers = &platform::ProgramTimers());
    ~CTimeCtrl() override;

    // Places the two displays (black above, red below) and gives them their colours.
    virtual int CreateDisplays();
    // Moves the displays to the places the board view gave them for its layout and orientation
    // (black's first), and refreshes them.
    void LayoutDisplays(const ClockRect& black, const ClockRect& red);

    void StartClock(int sideIndex);
    // Starts a LAN game's clock: its moves are timed where their lines cross the connection
    // (see MoveCrossedConnection) from the first on.
    void StartClockAtConnection(int sideIndex);
    // Stops the clock, charging the running move to sideIndex (not for -1), to its used time and
    // its game total; returns the game time.
    int StopClock(int sideIndex);
    // Charges the finished move of sideIndex and hands the clock to the other side. Returns 1 when
    // the side overstepped its time (only tested when time-outs are asked for or a league runs).
    int ChargeMove(int sideIndex, int* elapsed);
    // The same charging without the overstep test; with the online clock the used times restart.
    void SwitchClock(int sideIndex, int* elapsed);
    // An engine's move counts from the moment it is told to search (or that its ponder search
    // was hit) to the moment its answer arrives: reading its last lines, playing and showing the
    // move are the program's work, charged to neither side. Both do nothing unless sideIndex's
    // clock runs; the next charge of that side ends at the answer's arrival.
    void StartEngineMove(int sideIndex);
    void EndEngineMove(int sideIndex);
    // In a LAN game the two copies keep one clock: each times a move from the moment the line of
    // the move before it crossed the connection (sent by the one, arrived at the other) to the
    // moment its own line crosses it, so both charge the same time within the wire's delay. Each
    // copy's own work between the moves (taking the peer's move, stopping a ponder search,
    // showing the move) is its own side's time, as the peer sees it. sideIndex's move crossed
    // at tick: its next charge ends there and the other side's move begins there. The engine's
    // own stamps (above) leave such moves alone.
    void MoveCrossedConnection(int sideIndex, std::uint32_t tick);
    // Whether the side to move has run out of time during its current move.
    int IsTimeUp(int sideIndex);
    // Whether sideIndex, whose clock runs, has used up all the time it has for the move under way
    // (modes 32 and 64, only while time-outs are asked for): its period's or its base's, its step
    // time, its byo-yomi period (the move that spends the rest of the base has that and a period).
    bool RanOutOfTime(int sideIndex);
    // Mode 32, after a move was charged: the game's next move may be the first of a new period,
    // which then begins for both sides.
    void BeginPeriodAt(const GoPosition& game);
    // After the time control was read again during a game (modes 32 and 64; others are left
    // alone): the running side's move so far is charged, both sides start the new period or
    // base time afresh and a running clock goes on for the same side. Outside online play a
    // new period also forgets the used times.
    void RestartTimeControl(bool onlineGame);
    // A game starts afresh under the current time control: nothing used, spent or overstepped,
    // both sides' remaining time and base the full period or base time, no game time yet.
    void ResetGameClocks();

    void OnClockTick();
    void UpdateDisplays();
    // After a game the counters are made ready for the next one while the displays keep what
    // they show, the end of the game (a side at 00:00:00 that lost on time), until the next
    // game's clocks: a clock that starts, a new game, a record's or the platform's clocks, a new
    // time control. Refreshes in between (a new layout of the board, a settings change) leave
    // them alone. ReleaseDisplays shows the counters again.
    void HoldDisplays();
    void ReleaseDisplays();
    bool IsClockRunning() const { return m_clockTimer != 0; }

    // From a record header: used times in seconds as decimal text, and the time-control text.
    // Returns the sum of both used times in milliseconds.
    int SetClocksFromHeader(const std::string& blackTime, const std::string& redTime, const std::string& timeControl);
    // From a game's per-move times: times[1] .. times[count - 1], the first by startSide (16/32).
    void SetClocksFromMoveTimes(const int* times, int startSide, int count);
    // The reverse: spreads the used times evenly over times[1] .. times[count - 1].
    void SpreadMoveTimes(int* times, int count, int startSide) const;
    // The platform's clock: base times of red and black and the byo-yomi time, in seconds.
    void SetOnlineClocks(int redSeconds, int blackSeconds, int byoSeconds);

    std::uint32_t Now() const { return m_now(); }
    // The search's "go" line, built under the counters' lock: a new period gives both sides fresh
    // time there, which the clock's tick reads on the timer thread. It hides the base's unlocked
    // BuildGoCommand by name on purpose (the base's is not virtual): whoever holds the clocks as a
    // CTimeCtrl, the control thread among them, reaches the locked one.
    int BuildGoCommand(const GoPosition& game, std::string& out, int sideIndex, int protocol, int timeMode, bool ponder,
                       bool infinite) {
        std::lock_guard lock(m_counters);
        return CSearchCtrl::BuildGoCommand(game, out, sideIndex, protocol, timeMode, ponder, infinite);
    }
    // Held while the counters and the running side change: the clock timer's tick reads them on
    // the timer thread while the control thread charges moves.
    std::unique_lock<std::recursive_mutex> LockCounters() { return std::unique_lock(m_counters); }

    ClockRect m_rcDisplay[2];
    std::uint32_t m_dwMoveStart = 0;
    std::uint32_t m_dwAnswerTick = 0;           // when the running engine's answer arrived
    int m_nAnswerSide = -1;                     // the side whose answer that was; -1 none since its move began
    std::uint32_t m_dwCrossedTick[2] = {0, 0};  // when each side's move crossed the LAN connection
    bool m_bCrossed[2] = {false, false};        // a crossing not charged yet
    bool m_bTimedAtConnection = false;          // the running move began at the connection
    int m_nGameTime = 0;
    std::uint32_t m_dwGameStart = 0;
    std::uint32_t m_dwStopTick = 0;
    int m_bAutoRule = 0;
    int m_onlineBase[2] = {0, 0};  // red, black (seconds)
    int m_nOnlineGameMinutes = 0;  // the platform game's time, from the online code
    CStaticTime m_display[2];
    int m_nRunningSide = 1;

private:
    void AddSpent(int s, int ms);
    // Whether side index s has overstepped the time it is weighed against, with ms of a move
    // under way: the running period's in mode 32, else its base.
    bool Overstepped(int s, int ms) const;
    int Charge(int s);  // charges the running move to s and hands the clock over; the move's time
    // The seconds the two displays show (black's first) for the milliseconds each side used, under
    // the counters' lock; redraw: asked by a redraw, not by the clock's tick.
    std::array<int, 2> ShownSeconds(bool redraw, const int used[2]) const;

    TickSource m_now;
    platform::TimerThread* m_timers;
    std::atomic<platform::TimerThread::TimerId> m_clockTimer{0};
    std::recursive_mutex m_counters;
    bool m_bDisplaysHeld = false;  // under m_counters
};
