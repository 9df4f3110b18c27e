// The clocks, driven by a tick source the test moves by hand: no test here sleeps.
#include "clock/time_ctrl.h"
#include "base/shared_words.h"
#include "clock/time_ctrl_play_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace time_ctrl_cases {

constexpr int kBlack = 0, kRed = 1;

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_bLeagueRunning = 0;
        g_bOnlineWatch = 0;
        g_nOnlineSide = 2;
    }
    // A clock in the given search mode on the test's own tick count.
    std::unique_ptr<CTimeCtrl> Clock(SearchModeSettings s) {
        auto c = std::make_unique<CTimeCtrl>(
            SettingIntReader{}, [this] { return now; }, &timers);
        c->LoadSearchMode(s);
        return c;
    }
    static SearchModeSettings Base(int minutes, int step, int byo, int increment = 0) {
        SearchModeSettings s;
        s.searchMode = 6;
        s.baseMinutes = minutes;
        s.stepSeconds = step;
        s.byoSeconds = byo;
        s.incrementSeconds = increment;
        return s;
    }
    // Plays one move of side s that takes ms.
    int Move(CTimeCtrl& c, int s, int ms) {
        now += ms;
        int elapsed = -1;
        int over = c.ChargeMove(s, &elapsed);
        EXPECT_EQ(elapsed, ms);
        return over;
    }

    std::uint32_t now = 1000;
    platform::TimerThread timers;
};

TEST_F(ClockTest, StepTimeOverstepOnlyWhenTimeOutsAreAskedFor) {
    auto c = Clock(Base(28, 260, 15));
    c->StartClock(kRed);
    EXPECT_EQ(Move(*c, kRed, 259000), 0);
    EXPECT_EQ(Move(*c, kBlack, 261000), 1);
    c->m_bAskForTimeOut = 0;
    EXPECT_EQ(Move(*c, kRed, 400000), 0);
    g_bLeagueRunning = 1;  // a league asks for time-outs whatever the setting says
    EXPECT_EQ(Move(*c, kBlack, 400000), 1);
    g_bLeagueRunning = 0;
    c->StopClock(-1);
}

// The settings page takes 0 for the step time and for byo-yomi: the base time alone then limits the
// game ("包干制"), and a move of a few seconds is no loss on time.
TEST_F(ClockTest, AStepTimeOfNoSecondsSetOnThePageLimitsNoMove) {
    const std::map<std::string, int> page = {{"SearchMode", 6}, {"LimitTime", 1}, {"StepTime", 0}, {"ByoTime", 0}};
    const SettingIntReader read = [&](const char*, const char* key, int fallback) {
        const auto it = page.find(key);
        return it == page.end() ? fallback : it->second;
    };
    const SearchModeSettings settings = ReadSearchModeSettings(read);
    EXPECT_EQ(settings.stepSeconds, 0);
    auto c = Clock(settings);
    EXPECT_EQ(c->m_nStepTime, 0);
    c->StartClock(kRed);
    EXPECT_EQ(Move(*c, kRed, 7289), 0);
    EXPECT_EQ(Move(*c, kBlack, 30000), 0);
    EXPECT_EQ(Move(*c, kRed, 52000), 0) << "59.3 s of red's minute";
    EXPECT_EQ(Move(*c, kBlack, 1000), 0);
    EXPECT_EQ(Move(*c, kRed, 1000), 1) << "past red's minute";
    c->StopClock(-1);
}

TEST_F(ClockTest, ChargingSwitchesTheRunningSideAndCountsBothSides) {
    auto c = Clock(Base(10, 260, 15));
    c->StartClock(kRed);
    EXPECT_EQ(c->m_nRunningSide, kRed);
    Move(*c, kRed, 5000);
    EXPECT_EQ(c->m_nRunningSide, kBlack);
    Move(*c, kBlack, 7000);
    EXPECT_EQ(c->m_nUsed[kRed], 5000);
    EXPECT_EQ(c->m_nUsed[kBlack], 7000);
    EXPECT_EQ(c->m_nSpentRed, 5000);
    EXPECT_EQ(c->m_nSpentBlack, 7000);
    c->UpdateDisplays();  // charging itself leaves the displays to the next tick
    EXPECT_EQ(c->m_display[kRed].Text(), "00:09:55");
    // The running clock shows the move in progress on each tick.
    now += 3000;
    c->OnClockTick();
    EXPECT_EQ(c->m_display[kRed].Text(), "00:09:52");
    EXPECT_EQ(c->m_display[kBlack].Text(), "00:09:53");
    // Stopping charges the running move and gives the game time.
    EXPECT_EQ(c->StopClock(kRed), 15000);
    EXPECT_EQ(c->m_nUsed[kRed], 8000);
    EXPECT_FALSE(c->IsClockRunning());
}

// An engine's move is charged from its "go" to its answer: what the program does before the "go"
// and after the answer is charged to neither side. A human's move runs from the charge before it.
TEST_F(ClockTest, AnEngineIsChargedFromItsGoToItsAnswer) {
    auto c = Clock(Base(1, 0, 0));
    c->StartClock(kRed);
    now += 40;  // the position and the "go" line are sent
    c->StartEngineMove(kRed);
    now += 1160;  // red's engine thinks
    c->EndEngineMove(kRed);
    now += 130;  // the engine's last lines are read, the move is played and shown
    int elapsed = -1;
    EXPECT_EQ(c->ChargeMove(kRed, &elapsed), 0);
    EXPECT_EQ(elapsed, 1160);
    EXPECT_EQ(c->m_nSpentRed, 1160);
    // Marks of the side not running change nothing.
    now += 25;
    c->StartEngineMove(kRed);
    c->EndEngineMove(kRed);
    now += 2000;
    c->ChargeMove(kBlack, &elapsed);
    EXPECT_EQ(elapsed, 2025) << "black (a human here) from red's charge to its own";
    // An answer marked before the move began (an old one) ends nothing.
    c->StartEngineMove(kRed);
    now += 300;
    c->EndEngineMove(kRed);
    c->StartEngineMove(kRed);  // searched again: the move starts over
    now += 500;
    c->ChargeMove(kRed, &elapsed);
    EXPECT_EQ(elapsed, 500);
    // Sixty one-second moves of thinking with the program's overhead around each: the minute
    // is not overstepped before the engine itself has thought it.
    auto minute = Clock(Base(1, 0, 0));
    minute->StartClock(kRed);
    int over = 0;
    for (int move = 0; move < 59; ++move) {
        now += 200;
        minute->StartEngineMove(kRed);
        now += 1000;
        minute->EndEngineMove(kRed);
        now += 200;
        over += minute->ChargeMove(kRed, &elapsed);
        now += 100;
        minute->StartEngineMove(kBlack);
        now += 10;
        minute->EndEngineMove(kBlack);
        over += minute->ChargeMove(kBlack, &elapsed);
    }
    EXPECT_EQ(over, 0);
    EXPECT_EQ(minute->m_nSpentRed, 59000);
    c->StopClock(-1);
    minute->StopClock(-1);
}

// Two LAN copies, one per clock: each times a move from the crossing of the move before it to its
// own line's crossing of the connection, whatever its engine's "go" and answer stamps say. The
// program's work on either end (a ponder search stopped, the move played and shown) is then the
// working side's time on both, and the two clocks differ only by the wire's delay.
TEST_F(ClockTest, TwoLanCopiesChargeEachMoveBetweenItsCrossingsOfTheConnection) {
    constexpr int kWireMs = 2;
    auto red = Clock(Base(1, 0, 0));    // the copy that plays red
    auto black = Clock(Base(1, 0, 0));  // the copy that plays black
    red->StartClockAtConnection(kRed);
    now += kWireMs;  // the agreement's answer reaches the other copy
    black->StartClockAtConnection(kRed);
    // One copy's move: its engine is asked after the peer's move was taken, answers, and the move
    // goes out; the peer takes it in when its own work allows.
    const auto move = [&](CTimeCtrl& own, CTimeCtrl& peer, int side, int takingMs, int thinkingMs) {
        now += takingMs;
        own.StartEngineMove(side);
        now += thinkingMs;
        own.EndEngineMove(side);
        now += 40;  // the move played and shown up to its line
        own.MoveCrossedConnection(side, now);
        now += 5;
        int elapsed = -1;
        own.ChargeMove(side, &elapsed);
        const int ownCharge = elapsed;
        now += kWireMs - 5;
        peer.MoveCrossedConnection(side, now);  // its line arrives
        now += 300;                             // a ponder search stopped, its answer read
        peer.ChargeMove(side, &elapsed);
        EXPECT_LE(std::abs(elapsed - ownCharge), 2 * kWireMs) << elapsed << " " << ownCharge;
        return ownCharge;
    };
    for (int i = 0; i < 20; ++i) {
        // Red's first move began at the game's start; each later one when black's arrived, and
        // holds the taking in of black's move.
        EXPECT_EQ(move(*red, *black, kRed, 300, 1000), i == 0 ? kWireMs + 300 + 1000 + 40 : 300 + 300 + 1000 + 40);
        EXPECT_EQ(move(*black, *red, kBlack, 300, 700), 300 + 300 + 700 + 40);
    }
    for (int side : {kBlack, kRed})
        EXPECT_LE(std::abs(red->m_nUsed[side] - black->m_nUsed[side]), 2 * kWireMs * 20) << side;
    // A clock started as usual (a game outside the LAN) takes the engine's stamps again.
    red->StartClock(kRed);
    now += 500;
    red->StartEngineMove(kRed);
    now += 200;
    red->EndEngineMove(kRed);
    now += 100;
    int elapsed = -1;
    red->ChargeMove(kRed, &elapsed);
    EXPECT_EQ(elapsed, 200);
    red->StopClock(-1);
    black->StopClock(-1);
}

// A side to move whose clock runs has run out once the move under way has used all it has: the
// rest of its base, its step time, the rest of its base and a byo-yomi period, or its period's.
TEST_F(ClockTest, TheSideToMoveRunsOutWhenItsMoveUsesAllItHas) {
    SearchModeSettings periods;
    periods.searchMode = 5;
    periods.periodMoves1 = periods.periodMoves2 = 20;
    periods.periodMinutes1 = periods.periodMinutes2 = 1;
    SearchModeSettings perMove;
    perMove.searchMode = 1;
    struct Case {
        const char* name;
        SearchModeSettings mode;
        int usedBefore;  // black's earlier move
        int lastInTime;  // the longest move black still has time for after it
        bool judged;     // time-outs asked for
    };
    const Case cases[] = {
        {"base", Base(1, 0, 0), 20000, 40000, true},
        {"step time", Base(1, 10, 0), 5000, 10000, true},
        {"base before the step time", Base(1, 30, 0), 45000, 15000, true},
        {"byo-yomi after the base", Base(1, 0, 15), 50000, 10000 + 15000, true},
        {"byo-yomi once in it", Base(1, 0, 15), 70000, 15000, true},
        {"period", periods, 35000, 25000, true},
        {"time-outs not asked for", Base(1, 0, 0), 20000, 1 << 30, false},
        {"no clock that can run out", perMove, 0, 1 << 30, true},
    };
    for (const Case& k : cases) {
        auto c = Clock(k.mode);
        c->m_bAskForTimeOut = k.judged ? 1 : 0;
        c->StartClock(kRed);
        Move(*c, kRed, 1000);
        Move(*c, kBlack, k.usedBefore);
        Move(*c, kRed, 1000);
        EXPECT_FALSE(c->RanOutOfTime(kRed)) << k.name << ": red is not to move";
        const int lastInTime = std::min(k.lastInTime, 1 << 29);
        now += lastInTime;
        EXPECT_FALSE(c->RanOutOfTime(kBlack)) << k.name;
        now += 1;
        EXPECT_EQ(c->RanOutOfTime(kBlack), k.lastInTime < (1 << 30)) << k.name;
        c->StopClock(-1);
        EXPECT_FALSE(c->RanOutOfTime(kBlack)) << k.name << ": the clock stands";
    }
}

TEST_F(ClockTest, ByoYomiCountsDownAgainAfterEachMove) {
    auto c = Clock(Base(1, 0, 15));
    c->m_nStepTime = 0;  // pure byo-yomi
    c->StartClock(kRed);
    EXPECT_EQ(Move(*c, kRed, 70000), 0);  // crosses the base: byo-yomi begins
    EXPECT_EQ(c->m_bOverRed, 1);
    Move(*c, kBlack, 1000);
    EXPECT_EQ(Move(*c, kRed, 10000), 0);
    EXPECT_EQ(c->m_nUsed[kRed], 60000 - 15000);
    c->UpdateDisplays();
    EXPECT_EQ(c->m_display[kRed].Text(), "00:00:15");
    Move(*c, kBlack, 1000);
    EXPECT_EQ(Move(*c, kRed, 16000), 1);
    // During the move the wait loop asks whether time is up: byo-yomi plus the delay.
    c->m_nDelayTime = 0;
    Move(*c, kBlack, 1000);
    now += 14000;
    EXPECT_EQ(c->IsTimeUp(kRed), 0);
    now += 2000;
    EXPECT_EQ(c->IsTimeUp(kRed), 1);
}

TEST_F(ClockTest, IncrementAddsToTheBase) {
    auto c = Clock(Base(1, 260, 0, 5));
    c->StartClock(kRed);
    Move(*c, kRed, 3000);
    EXPECT_EQ(c->m_nBase[kRed], 65000);
    EXPECT_EQ(c->m_nBase[kBlack], 60000);
    // Without byo-yomi a side whose base runs out has lost.
    Move(*c, kBlack, 1000);
    EXPECT_EQ(Move(*c, kRed, 68000), 1);
}

TEST_F(ClockTest, PeriodsAndMoveTimeModes) {
    SearchModeSettings periods;
    periods.searchMode = 5;
    auto c = Clock(periods);
    c->StartClock(kRed);
    EXPECT_EQ(Move(*c, kRed, 599000), 0);
    Move(*c, kBlack, 1000);
    EXPECT_EQ(Move(*c, kRed, 2000), 1);

    SearchModeSettings moveTime;
    moveTime.searchMode = 1;
    auto m = Clock(moveTime);
    m->StartClock(kRed);
    EXPECT_EQ(Move(*m, kRed, 4000), 0);  // no overstep outside the clock modes
    EXPECT_EQ(m->m_nLeft[kRed], 4000);   // mirrors the spent time
    EXPECT_EQ(m->IsTimeUp(kBlack), 0);
    m->UpdateDisplays();
    EXPECT_EQ(m->m_display[kRed].Text(), "00:00:04");
}

// Periods of 5 moves, then of 3 moves with another time: once a later period has begun, a side is
// out of time exactly when that period's time is spent, not the first period's and not counting
// what it used in the periods before. The clocks begin a period after the last move of the one
// before is charged, whoever plays the next move (a person's move builds no go line).
TEST_F(ClockTest, APeriodsSideIsOutOfTimeWhenTheRunningPeriodsTimeIsSpent) {
    struct Case {
        const char* name;
        int firstMinutes, laterMinutes;
    };
    const Case cases[] = {{"later period shorter", 2, 1}, {"later period longer", 1, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SearchModeSettings periods;
        periods.searchMode = 5;
        periods.periodMoves1 = 5;
        periods.periodMinutes1 = k.firstMinutes;
        periods.periodMoves2 = 3;
        periods.periodMinutes2 = k.laterMinutes;
        auto c = Clock(periods);
        c->m_nDelayTime = 0;
        const int first = k.firstMinutes * 60000;
        const int later = k.laterMinutes * 60000;
        int ply = 1;
        // Charges the move of side s that ran ms beyond the time already passed in it.
        auto play = [&](int s, int ms) {
            now += ms;
            int elapsed = 0;
            const int over = c->ChargeMove(s, &elapsed);
            c->BeginPeriodAt(GoPosition{++ply, s == kRed ? 16 : 32});
            return over;
        };
        c->StartClock(kRed);
        // The first period nearly spent by both sides.
        for (int move = 0; move < 5; ++move) {
            EXPECT_EQ(play(kRed, first / 5 - 1000), 0);
            EXPECT_EQ(play(kBlack, first / 5 - 1000), 0);
        }
        for (int s : {kBlack, kRed}) {
            EXPECT_EQ(c->PeriodLeft(s), later) << "move 6 opens the second period for both";
            EXPECT_EQ(c->Spent(s), first - 5000) << "the game's totals run on";
        }
        // Move 6: red thinks within the new period's time; black runs past it by a millisecond.
        now += later - 2000;
        EXPECT_EQ(c->IsTimeUp(kRed), 0);
        EXPECT_EQ(c->Over(kRed), 0);
        EXPECT_EQ(play(kRed, 0), 0);
        now += later;
        EXPECT_EQ(c->IsTimeUp(kBlack), 0) << "the period's time to the millisecond";
        now += 1;
        EXPECT_EQ(c->IsTimeUp(kBlack), 1);
        EXPECT_EQ(c->Over(kBlack), 1);
        EXPECT_EQ(play(kBlack, 0), 1) << "one millisecond over";
        // Moves 7 and 8 end the second period: red spends it exactly; the status bar's refresh
        // keeps the period's time.
        EXPECT_EQ(play(kRed, 1000), 0);
        EXPECT_EQ(play(kBlack, 1000), 1) << "black stays over in this period";
        c->ShowTimeControl(GoPosition{ply, 32});
        EXPECT_EQ(c->PeriodLeft(kRed), 1000);
        EXPECT_EQ(play(kRed, 1000), 0) << "exactly the period's time";
        EXPECT_EQ(play(kBlack, 1000), 1);
        // Move 9 opens the third period: fresh time again, the flags of the second forgotten.
        for (int s : {kBlack, kRed}) {
            EXPECT_EQ(c->PeriodLeft(s), later);
            EXPECT_EQ(c->Over(s), 0);
        }
        now += later - 1;
        EXPECT_EQ(c->IsTimeUp(kRed), 0);
        c->StopClock(-1);
    }
}

// Periods of two moves in a minute, two copies' clocks side by side: the red engine's copy, which
// ponders on black's reply once its own move is played, and black's, which builds no such line.
// Black's reply ends the period: it is weighed against that period's time on both, and only then
// does the next period begin, with the same times on both clocks.
TEST_F(ClockTest, APonderLineLeavesThePeriodToTheMoveThatEndsIt) {
    SearchModeSettings periods;
    periods.searchMode = 5;
    periods.periodMoves1 = periods.periodMoves2 = 2;
    periods.periodMinutes1 = periods.periodMinutes2 = 1;
    auto pondering = Clock(periods);
    auto plain = Clock(periods);
    int ply = 1;
    // Charges side s's move of ms on both clocks; whether each found it over its period's time.
    const auto play = [&](int s, int ms) {
        now += ms;
        ++ply;
        std::pair<int, int> over;
        int elapsed = 0;
        over.first = pondering->ChargeMove(s, &elapsed);
        pondering->BeginPeriodAt(GoPosition{ply, s == kRed ? 16 : 32});
        over.second = plain->ChargeMove(s, &elapsed);
        plain->BeginPeriodAt(GoPosition{ply, s == kRed ? 16 : 32});
        return over;
    };
    pondering->StartClock(kRed);
    plain->StartClock(kRed);
    play(kRed, 1000);
    play(kBlack, 59000);
    play(kRed, 1000);
    // Red's engine ponders on black's second move: the position after it opens the next period.
    std::string go;
    pondering->BuildGoCommand(GoPosition{ply + 1, 32}, go, kRed, 1, TM_PERIODS, true, false);
    EXPECT_EQ(go, "go ponder movestogo 2 btime 60000 wtime 60000") << "the engine sees the next period's time";
    EXPECT_EQ(pondering->PeriodLeft(kBlack), 1000) << "the period runs until black's move is charged";
    EXPECT_EQ(play(kBlack, 2000), std::make_pair(1, 1)) << "black overstepped the period on both clocks";
    for (const auto* c : {pondering.get(), plain.get()}) {
        EXPECT_EQ(c->m_nPeriodOverBy[kBlack], 1000);
        EXPECT_EQ(c->PeriodLeft(kBlack), 60000);
        EXPECT_EQ(c->PeriodLeft(kRed), 60000);
    }
    play(kRed, 3000);
    EXPECT_EQ(pondering->m_nUsed[kRed], plain->m_nUsed[kRed]);
    EXPECT_EQ(pondering->m_nUsed[kRed], 3000);
    pondering->StopClock(-1);
    plain->StopClock(-1);
}

// A game that ran out of time leaves nothing behind for the next one: every game of a league
// starts with both sides' full time, whatever the game before used, spent or overstepped.
TEST_F(ClockTest, ANewGameStartsWithBothSidesFullTime) {
    SearchModeSettings periods;
    periods.searchMode = 5;
    struct Case {
        const char* name;
        SearchModeSettings settings;
        int poolMs;
    };
    const Case cases[] = {
        {"base, byo-yomi", Base(1, 0, 5), 60000},
        {"base, increment", Base(1, 0, 0, 2), 60000},
        {"base, step", Base(1, 20, 0), 60000},
        {"periods", periods, 600000},
    };
    g_bLeagueRunning = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = Clock(k.settings);
        c->StartClock(kRed);
        for (int i = 0; i < 3; ++i) {
            Move(*c, kRed, k.poolMs / 3 - 1000);
            Move(*c, kBlack, k.poolMs / 3 - 1000);
        }
        now += k.poolMs;
        EXPECT_EQ(c->IsTimeUp(kRed), 1) << "the first game is lost on time";
        c->StopClock(-1);

        c->ResetGameClocks();
        EXPECT_EQ(c->Over(kRed) + c->Over(kBlack), 0);
        EXPECT_EQ(c->Spent(kRed) + c->Spent(kBlack), 0);
        EXPECT_EQ(c->m_nGameTime, 0);
        c->UpdateDisplays();
        for (int s : {kBlack, kRed}) {
            EXPECT_EQ(c->m_nUsed[s], 0);
            EXPECT_EQ(c->m_nBase[s], k.poolMs);
            EXPECT_EQ(c->m_display[s].Text(), k.poolMs == 60000 ? "00:01:00" : "00:10:00");
        }
        c->StartClock(kRed);
        EXPECT_EQ(c->IsTimeUp(kRed), 0);
        EXPECT_EQ(Move(*c, kRed, 3000), 0);
        EXPECT_EQ(Move(*c, kBlack, 3000), 0);
        c->StopClock(-1);
    }
    g_bLeagueRunning = 0;
}

// A game that ends during a move (a resignation, a loss on time) counts the unfinished move in the
// mover's used time and in its game total alike; a stop that charges nobody adds nothing.
TEST_F(ClockTest, AMoveStoppedUnfinishedCountsInTheGameTotal) {
    auto c = Clock(Base(1, 0, 0));
    c->StartClock(kRed);
    Move(*c, kRed, 3000);
    now += 4500;
    c->StopClock(kBlack);
    EXPECT_EQ(c->m_nUsed[kBlack], 4500);
    EXPECT_EQ(c->Spent(kBlack), 4500);
    EXPECT_EQ(c->Spent(kRed), 3000);
    EXPECT_EQ(ClockValuesOf(*c).spent[kBlack], 4500);

    c->StartClock(kRed);
    now += 2000;
    c->StopClock(-1);
    EXPECT_EQ(c->Spent(kRed), 3000);
    EXPECT_EQ(c->m_nUsed[kRed], 3000);
}

// After a game the totals are reset for the next one while the displays keep showing the end:
// refreshes leave them alone until one of the next game's clocks shows its counters again.
TEST_F(ClockTest, TheDisplaysShowTheEndUntilTheNextGamesClocks) {
    struct Case {
        const char* name;
        std::function<void(CTimeCtrl&)> next;
        const char* black;  // what the displays show then
        const char* red;
    };
    const Case cases[] = {
        {"released", [](CTimeCtrl& c) { c.ReleaseDisplays(); }, "00:01:00", "00:01:00"},
        {"a clock starts", [](CTimeCtrl& c) { c.StartClock(kRed); }, "00:01:00", "00:01:00"},
        {"a new game",
         [](CTimeCtrl& c) {
             c.ResetGameClocks();
             c.UpdateDisplays();
         },
         "00:01:00", "00:01:00"},
        {"a record's times",
         [](CTimeCtrl& c) {
             c.SetClocksFromHeader("5", "12", "1+0+0");
             c.UpdateDisplays();
         },
         "00:00:55", "00:00:48"},
        {"a new time control",
         [](CTimeCtrl& c) {
             c.LoadSearchMode(Base(2, 0, 0));
             c.RestartTimeControl(false);
         },
         "00:02:00", "00:02:00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = Clock(Base(1, 0, 0));
        c->m_bAskForTimeOut = 1;
        c->StartClock(kRed);
        Move(*c, kRed, 20500);
        now += 61000;  // black runs out
        c->StopClock(kBlack);
        ASSERT_EQ(c->m_display[kBlack].Text(), "00:00:00");
        ASSERT_EQ(c->m_display[kRed].Text(), "00:00:39");

        // The game's end, as the move handler makes it.
        TimeCtrlPlayClock play(*c);
        play.HoldDisplays();
        play.ResetTotals();
        c->UpdateDisplays();
        c->LayoutDisplays({0, 0, 90, 20}, {0, 400, 90, 420});
        EXPECT_EQ(c->m_display[kBlack].Text(), "00:00:00");
        EXPECT_EQ(c->m_display[kRed].Text(), "00:00:39");

        k.next(*c);
        EXPECT_EQ(c->m_display[kBlack].Text(), k.black);
        EXPECT_EQ(c->m_display[kRed].Text(), k.red);
        c->StopClock(-1);
    }
}

// New settings during a game: the running move is charged, then both sides start the new time
// control afresh and the clock goes on for the side that was thinking.
TEST_F(ClockTest, ANewTimeControlRestartsBothSidesAndKeepsTheRunningMove) {
    struct Case {
        const char* name;
        SearchModeSettings settings;
        bool online;
        int redUsed;  // after the restart
        int shown;    // red's display four seconds later (seconds)
    };
    SearchModeSettings periods;
    periods.searchMode = 5;
    periods.periodMinutes1 = 7;
    const Case cases[] = {
        {"BaseTime", Base(12, 0, 0), false, 3000, 12 * 60 - 7},
        {"Periods", periods, false, 0, 7 * 60 - 4},
        {"PeriodsOnline", periods, true, 3000, 7 * 60 - 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = Clock(Base(10, 0, 15));
        clock->StartClock(kRed);
        Move(*clock, kRed, 200000);
        Move(*clock, kBlack, 700000);  // black is in byo-yomi
        ASSERT_EQ(clock->m_bOverBlack, 1);
        now += 3000;  // red thinks
        clock->LoadSearchMode(c.settings);
        clock->RestartTimeControl(c.online);
        for (int s : {kBlack, kRed}) {
            EXPECT_EQ(clock->m_nLeft[s], clock->m_nBase[s]);
            EXPECT_EQ(clock->m_nBase[s], c.settings.searchMode == 5 ? 7 * 60000 : 12 * 60000);
        }
        EXPECT_EQ(clock->m_nUsed[kRed], c.redUsed);
        EXPECT_EQ(clock->m_nUsed[kBlack], 0);
        EXPECT_EQ(clock->m_nSpentRed, c.redUsed);
        EXPECT_EQ(clock->m_nSpentBlack, 0);
        EXPECT_EQ(clock->m_bOverBlack, 0);
        ASSERT_TRUE(clock->IsClockRunning());
        EXPECT_EQ(clock->m_nRunningSide, kRed);
        now += 4000;
        clock->OnClockTick();
        const int shown = c.shown;
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", shown / 3600, shown / 60 % 60, shown % 60);
        EXPECT_EQ(clock->m_display[kRed].Text(), text);
        clock->StopClock(-1);
    }
    // A stopped clock stays stopped and other modes are left as they are.
    auto stopped = Clock(Base(10, 0, 0));
    stopped->LoadSearchMode(Base(5, 0, 0));
    stopped->RestartTimeControl(false);
    EXPECT_FALSE(stopped->IsClockRunning());
    EXPECT_EQ(stopped->m_nBase[kRed], 5 * 60000);
    SearchModeSettings depth;
    depth.searchMode = 0;
    auto other = Clock(depth);
    other->m_nUsed[kRed] = 5000;
    other->RestartTimeControl(false);
    EXPECT_EQ(other->m_nUsed[kRed], 5000);
}

TEST_F(ClockTest, StepTimeUpDuringTheMove) {
    auto c = Clock(Base(28, 260, 15));
    c->StartClock(kBlack);
    now += 256000;  // plus the 3000 ms delay: still inside the step
    EXPECT_EQ(c->IsTimeUp(kBlack), 0);
    now += 2000;
    EXPECT_EQ(c->IsTimeUp(kBlack), 1);
}

TEST_F(ClockTest, TickCountWrapsWithoutHarm) {
    now = 0xFFFFF000u;
    auto c = Clock(Base(28, 260, 15));
    c->StartClock(kRed);
    EXPECT_EQ(Move(*c, kRed, 0x2000), 0);  // the count wraps inside the move
    EXPECT_EQ(c->m_nUsed[kRed], 0x2000);
}

TEST_F(ClockTest, DisplayTexts) {
    CStaticTime display;
    int changes = 0;
    display.onChanged = [&] { ++changes; };
    EXPECT_EQ(display.Text(), "00:00:00");
    struct Case {
        int seconds;
        const char* text;
    };
    for (Case c : {Case{86400 + 3600 + 60 + 1, "01:01:01"}, Case{-5, "00:00:00"}, Case{59, "00:00:59"},
                   Case{86399, "23:59:59"}}) {
        display.SetSeconds(c.seconds);
        EXPECT_EQ(display.Text(), c.text);
    }
    EXPECT_EQ(changes, 4);
}

TEST_F(ClockTest, DisplaysStartBesideTheBoardAndMoveWhereTheyAreLaidOut) {
    auto c = Clock(Base(28, 260, 15));
    ASSERT_EQ(c->CreateDisplays(), 1);
    EXPECT_EQ(c->m_rcDisplay[0], (ClockRect{510, 150, 606, 170}));
    EXPECT_EQ(c->m_rcDisplay[1], (ClockRect{510, 400, 606, 420}));
    EXPECT_EQ(c->m_display[0].m_textColour, 0x14CD14u);
    EXPECT_EQ(c->m_display[1].m_textColour, 0xCD1414u);

    // Laying out refreshes the texts too: the displays may have missed the clock's last change.
    c->m_nUsed[kRed] = 5000;
    const ClockRect black{300, 20, 396, 40}, red{300, 500, 396, 520};
    c->LayoutDisplays(black, red);
    EXPECT_EQ(c->m_rcDisplay[0], black);
    EXPECT_EQ(c->m_rcDisplay[1], red);
    EXPECT_EQ(c->m_display[kRed].Text(), "00:27:55");
    EXPECT_EQ(c->m_display[kBlack].Text(), "00:28:00");
}

TEST_F(ClockTest, HeaderTimeControls) {
    auto c = Clock(Base(28, 260, 15, 3));
    c->m_nLeft[0] = c->m_nBase[1] = 5;
    c->SetClocksFromHeader("120", "75", "28+15");
    EXPECT_EQ(c->m_nTimeMode, TM_BASE);
    EXPECT_EQ(c->m_nLeft[0], 1680000);
    EXPECT_EQ(c->m_nBase[1], 1680000);
    EXPECT_EQ(c->m_nUsed[kBlack], 120000);
    EXPECT_EQ(c->m_nSpentRed, 75000);
    EXPECT_EQ(c->m_nGameTime, 195000);
    EXPECT_EQ(c->m_bRestart, 1);

    struct Case {
        const char* control;
        int mode;
    };
    for (Case k :
         {Case{"40:10", TM_PERIODS}, Case{"20*", TM_MOVETIME}, Case{"", TM_MOVETIME}, Case{"free", TM_MOVETIME}}) {
        c->SetClocksFromHeader("0", "0", k.control);
        EXPECT_EQ(c->m_nTimeMode, k.mode) << k.control;
    }
    c->m_nTimeMode = TM_BASE;
    c->SetClocksFromHeader("0", "0", "40:10");
    EXPECT_EQ(c->m_nIncrement, 0);
}

TEST_F(ClockTest, MoveTimesSpreadAndCollect) {
    auto c = Clock(Base(28, 260, 15));
    c->m_nUsed[kRed] = 9000;
    c->m_nUsed[kBlack] = 4000;
    // Red started; three moves made: red twice, black once.
    int times[4] = {-1, -1, -1, -1};
    c->SpreadMoveTimes(times, 4, 32);
    EXPECT_EQ(times[0], 0);
    EXPECT_EQ(times[1], 4500);
    EXPECT_EQ(times[2], 4000);
    EXPECT_EQ(times[3], 4500);

    auto d = Clock(Base(28, 260, 15));
    d->SetClocksFromMoveTimes(times, 32, 4);
    EXPECT_EQ(d->m_nUsed[kRed], 9000);
    EXPECT_EQ(d->m_nUsed[kBlack], 4000);
    EXPECT_EQ(d->m_nRunningSide, kBlack);
    EXPECT_EQ(d->m_dwMoveStart, now);
}

TEST_F(ClockTest, OnlineClockTakesThePlatformsTimes) {
    auto c = Clock(Base(28, 260, 15));
    c->m_bOverBlack = 1;
    c->SetOnlineClocks(600, 500, 30);
    EXPECT_EQ(c->m_bOnlineClock, 1);
    EXPECT_EQ(c->m_nLeft[kRed], 600000);
    EXPECT_EQ(c->m_nLeft[kBlack], 30000);
    // Less than a minute left on the platform counts as over.
    c->m_nOnlineGameMinutes = 10;
    c->m_nDelayTime = 0;
    c->StartClock(kBlack);
    c->m_nStepTime = 0;
    now += 1000;
    EXPECT_EQ(c->IsTimeUp(kBlack), 0);  // over, but the byo-yomi has not run out
    now += 15000;
    EXPECT_EQ(c->IsTimeUp(kBlack), 1);
    EXPECT_EQ(c->m_bOverBlack, 1);
    EXPECT_EQ(c->m_bOverRed, 0);
    c->StopClock(-1);
}

// The platform's clocks under the program's own time modes: modes 32 and 64 count the platform's
// times down on the tick and on a redraw alike; a game watched under a mode without a clock shows
// the time used on the tick and what is left on a redraw; a game played so shows the time used.
TEST_F(ClockTest, TheOnlineClockCountsDownOnTheTickAndOnARedrawAsTheModeAndWatchingSay) {
    struct Case {
        const char* name;
        int searchMode;
        bool watched;
        const char* tickRed;  // red's display after five seconds of its move
        const char* tickBlack;
        const char* redrawRed;
        const char* redrawBlack;
    };
    const Case cases[] = {
        {"base time, played", 6, false, "00:09:55", "00:08:20", "00:09:55", "00:08:20"},
        {"base time, watched", 6, true, "00:09:55", "00:08:20", "00:09:55", "00:08:20"},
        {"move time, played", 1, false, "00:00:05", "00:00:00", "00:00:05", "00:00:00"},
        {"move time, watched", 1, true, "00:00:05", "00:00:00", "00:09:55", "00:08:20"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SearchModeSettings settings = Base(28, 0, 0);
        settings.searchMode = k.searchMode;
        auto c = Clock(settings);
        g_bOnlineWatch = k.watched ? 1 : 0;
        c->SetOnlineClocks(600, 500, 30);
        c->StartClock(kRed);
        now += 5000;
        c->OnClockTick();
        EXPECT_EQ(c->m_display[kRed].Text(), k.tickRed);
        EXPECT_EQ(c->m_display[kBlack].Text(), k.tickBlack);
        c->UpdateDisplays();
        EXPECT_EQ(c->m_display[kRed].Text(), k.redrawRed);
        EXPECT_EQ(c->m_display[kBlack].Text(), k.redrawBlack);
        c->StopClock(-1);
    }
    g_bOnlineWatch = 0;
}

TEST_F(ClockTest, ThePlayFlowSeesTheClocksThroughItsInterface) {
    auto c = Clock(Base(1, 0, 15));
    c->m_nStepTime = 0;
    TimeCtrlPlayClock clock(*c);
    clock.StartClock(kRed);
    now += 70000;
    int elapsed = 0;
    EXPECT_FALSE(clock.ChargeMove(kRed, elapsed));
    EXPECT_EQ(elapsed, 70000);
    play::ClockValues v = clock.Values();
    EXPECT_EQ(v.timeMode, TM_BASE);
    EXPECT_EQ(v.spent[kRed], 70000);
    EXPECT_TRUE(v.inByoYomi[kRed]);
    EXPECT_FALSE(v.inByoYomi[kBlack]);
    EXPECT_EQ(v.byoYomi, 15000);
    EXPECT_EQ(v.minStepTime, 200);
    EXPECT_EQ(v.minMoveTime, 200);
    EXPECT_EQ(v.delayCompensation, 3000);
    clock.AddUsedTime(kBlack, -500);
    EXPECT_EQ(c->m_nUsed[kBlack], -500);
    clock.ResetTotals();
    v = clock.Values();
    EXPECT_EQ(v.spent[kRed], 0);
    EXPECT_EQ(v.used[kBlack], 0);
    EXPECT_FALSE(v.inByoYomi[kRed]);
    clock.StopDisplays();
    EXPECT_FALSE(c->IsClockRunning());
}

}  // namespace time_ctrl_cases
}  // namespace
