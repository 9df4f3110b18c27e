// The "go" lines, the time-control texts and the search-limit timer.
#include "clock/search_ctrl.h"
#include "base/shared_words.h"
#include "clock/search_timer.h"

#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

constexpr int kUci = 1, kUcci = 2, kOther = 3;
constexpr int kBlack = 16, kRed = 32;

// Defaults of the settings page, with the clock settings of each case on top.
SearchModeSettings Mode(int searchMode) {
    SearchModeSettings s;
    s.searchMode = searchMode;
    return s;
}

class SearchCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedWords(); }
    void TearDown() override { ResetSharedWords(); }
    std::string Go(CSearchCtrl& c, int protocol, int sideIndex = 1, GoPosition game = {}, bool ponder = false,
                   bool infinite = false) {
        std::string out;
        int n = c.BuildGoCommand(game, out, sideIndex, protocol, c.m_nTimeMode, ponder, infinite);
        EXPECT_EQ(n, static_cast<int>(out.size()));
        return out;
    }
};

TEST_F(SearchCtrlTest, GoLinesOfEveryModeAndProtocol) {
    SearchModeSettings base = Mode(6);  // 28 minutes, step 260 s, byo-yomi 15 s, delay 3000 ms
    SearchModeSettings withIncrement = base;
    withIncrement.incrementSeconds = 5;
    SearchModeSettings noByo = base;
    noByo.byoSeconds = 0;
    SearchModeSettings shortBase = base;  // byo-yomi not below a twentieth of the base
    shortBase.baseMinutes = 1;
    shortBase.preByoLimit = 0;
    SearchModeSettings periods = Mode(5);

    struct Case {
        const char* name;
        SearchModeSettings settings;
        int protocol;
        const char* expected;
    };
    const Case cases[] = {
        {"depth uci", Mode(0), kUci, "go depth 20"},
        {"depth other", Mode(0), kOther, "go depth 20"},
        {"movetime uci", Mode(1), kUci, "go movetime 17000"},
        {"movetime ucci", Mode(1), kUcci, "go time 17000 movestogo 1 opptime 20000 oppmovestogo 1"},
        {"movetime other", Mode(1), kOther, "go "},
        {"depth and time uci", Mode(2), kUci, "go movetime 17000 depth 20"},
        {"depth and time ucci", Mode(2), kUcci, "go movetime 17000 depth 20"},
        {"mate", Mode(3), kUcci, "go mate 32"},
        {"nodes", Mode(4), kUci, "go nodes 123456789"},
        {"periods uci", periods, kUci, "go movestogo 40 btime 600000 wtime 600000"},
        {"periods ucci", periods, kUcci, "go time 600000 movestogo 40 opptime 600000 oppmovestogo 40"},
        {"base uci", base, kUci, "go btime 1677000 wtime 1677000"},
        {"base ucci", base, kUcci, "go time 1677000 increment 0 opptime 1677000 oppincrement 0"},
        {"base with increment uci", withIncrement, kUci, "go btime 1677000 wtime 1677000 binc 5000 winc 5000"},
        {"base without byo-yomi uci", noByo, kUci, "go btime 1677000 wtime 1677000"},
        {"base without byo-yomi ucci", noByo, kUcci, "go time 1677000 increment 0 opptime 1677000 oppincrement 0"},
        {"base share of a short base", shortBase, kUci, "go movetime 3000"},
        {"base other", base, kOther, "go "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSearchCtrl ctrl;
        ctrl.LoadSearchMode(c.settings);
        EXPECT_EQ(Go(ctrl, c.protocol), c.expected);
    }
}

TEST_F(SearchCtrlTest, BaseTimeLinesFollowTheSpentTimeAndByoYomi) {
    CSearchCtrl ctrl;
    ctrl.LoadSearchMode(Mode(6));
    ctrl.m_nSpentRed = 100000;
    ctrl.m_nSpentBlack = 40000;
    // UCCI gives the engine's own time first: black's engine here.
    EXPECT_EQ(Go(ctrl, kUcci, 0, {3, kBlack}), "go time 1637000 increment 0 opptime 1577000 oppincrement 0");
    EXPECT_EQ(Go(ctrl, kUci, 0, {3, kBlack}), "go btime 1637000 wtime 1577000");

    // The side to move is in byo-yomi: one move's byo-yomi time.
    ctrl.m_bOverRed = 1;
    EXPECT_EQ(Go(ctrl, kUci, 1, {4, kRed}), "go movetime 12000");
    EXPECT_EQ(Go(ctrl, kUcci, 1, {4, kRed}), "go time 12000 movestogo 1");
    // The least thinking time is the floor.
    ctrl.m_nDelayTime = 14950;
    EXPECT_EQ(Go(ctrl, kUci, 1, {4, kRed}), "go movetime 200");
}

TEST_F(SearchCtrlTest, OnlineClockWithThePlatformRuleUsesThePlatformsTimes) {
    CSearchCtrl ctrl;
    SearchModeSettings s = Mode(6);
    s.byoSeconds = 0;
    s.autoYTMode = 1;
    ctrl.LoadSearchMode(s);
    ctrl.m_bOnlineClock = 1;
    ctrl.m_nLeft[0] = 300000;
    ctrl.m_nLeft[1] = 200000;
    g_nOnlineSide = 0;  // the program's seat is red
    EXPECT_EQ(Go(ctrl, kUci, 1, {5, kRed}), "go btime 297000 wtime 197000");
    // Almost nothing left on the platform: the least time, one move.
    ctrl.m_nLeft[1] = 3100;
    EXPECT_EQ(Go(ctrl, kUcci, 1, {5, kRed}), "go time 200 movestogo 1 opptime 297000 oppmovestogo 1");
}

TEST_F(SearchCtrlTest, PeriodsRestartAfterThePeriodsMoves) {
    CSearchCtrl ctrl;
    SearchModeSettings s = Mode(5);
    s.periodMoves2 = 40;
    s.periodMinutes2 = 10;
    ctrl.LoadSearchMode(s);
    ctrl.m_nUsed[0] = 590000;
    ctrl.m_nUsed[1] = 500000;
    // 39 moves made, black to move: the period goes on.
    EXPECT_EQ(Go(ctrl, kUci, 0, {79, kBlack}), "go movestogo 1 btime 10000 wtime 100000");
    // 40 moves made, red to move: a new period with fresh time for both.
    EXPECT_EQ(Go(ctrl, kUci, 1, {81, kRed}), "go movestogo 40 btime 600000 wtime 600000");
    EXPECT_EQ(ctrl.m_nUsed[0], 0);
    EXPECT_EQ(ctrl.m_nUsed[1], 0);
}

// Five moves in 1 minute, then periods of three moves in 2 minutes. "movestogo" counts the moves
// left in the period with the one to be made, in both protocols; a later period starts at its
// own first move with its own time.
TEST_F(SearchCtrlTest, PeriodsOfDifferentLengthsCountTheirMovesFromTheirFirst) {
    CSearchCtrl ctrl;
    SearchModeSettings s = Mode(5);
    s.periodMoves1 = 5;
    s.periodMinutes1 = 1;
    s.periodMoves2 = 3;
    s.periodMinutes2 = 2;
    ctrl.LoadSearchMode(s);
    struct Move {
        int made;  // whole moves made before this one
        int toGo;  // moves left in the period, this one included
        int periodTime;
    };
    const Move moves[] = {{0, 5, 60000},  {1, 4, 60000},  {4, 1, 60000},  {5, 3, 120000},
                          {6, 2, 120000}, {7, 1, 120000}, {8, 3, 120000}, {10, 1, 120000}};
    for (const Move& m : moves) {
        SCOPED_TRACE(m.made);
        // Red to move: a period's first move gives both sides the period's time.
        ctrl.m_nUsed[0] = ctrl.m_nUsed[1] = 1000;
        const std::string red = Go(ctrl, kUci, 1, {2 * m.made + 1, kRed});
        const int left = m.toGo == (m.made < 5 ? 5 : 3) ? m.periodTime : m.periodTime - 1000;
        EXPECT_EQ(red, "go movestogo " + std::to_string(m.toGo) + " btime " + std::to_string(left) + " wtime " +
                           std::to_string(left));
        EXPECT_EQ(Go(ctrl, kUcci, 1, {2 * m.made + 1, kRed}),
                  "go time " + std::to_string(left) + " movestogo " + std::to_string(m.toGo) + " opptime " +
                      std::to_string(left) + " oppmovestogo " + std::to_string(m.toGo));
        // Black to move in the same move pair: the same count for black; red's next move is one
        // further on, or the first of the next period.
        const std::string black = Go(ctrl, kUcci, 0, {2 * m.made + 2, kBlack});
        const bool last = m.toGo == 1;
        const int nextTime = m.made + 1 < 5 ? 60000 : 120000;
        EXPECT_EQ(black, "go time " + std::to_string(left) + " movestogo " + std::to_string(m.toGo) + " opptime " +
                             std::to_string(last ? nextTime : left) + " oppmovestogo " +
                             std::to_string(last ? (m.made + 1 < 5 ? 5 : 3) : m.toGo - 1));
    }
}

// With a person playing red only black's engine builds go lines: a period begins with black's
// first go line in it, once.
TEST_F(SearchCtrlTest, APeriodBeginsWithBlacksGoLineWhenRedBuildsNone) {
    CSearchCtrl ctrl;
    SearchModeSettings s = Mode(5);
    s.periodMoves1 = 2;
    s.periodMinutes1 = 1;
    s.periodMoves2 = 2;
    s.periodMinutes2 = 2;
    ctrl.LoadSearchMode(s);
    ctrl.m_nUsed[0] = 50000;
    ctrl.m_nUsed[1] = 40000;
    EXPECT_EQ(Go(ctrl, kUci, 0, {4, kBlack}), "go movestogo 1 btime 10000 wtime 20000");
    // Move 3 opens the second period.
    EXPECT_EQ(Go(ctrl, kUci, 0, {6, kBlack}), "go movestogo 2 btime 120000 wtime 120000");
    ctrl.m_nUsed[0] = 5000;
    EXPECT_EQ(Go(ctrl, kUci, 0, {6, kBlack}), "go movestogo 2 btime 115000 wtime 120000") << "begun once";
}

TEST_F(SearchCtrlTest, StatesPonderDrawAndOtherModes) {
    CSearchCtrl ctrl;
    ctrl.LoadSearchMode(Mode(0));
    g_nCtrlState = 10;
    EXPECT_EQ(Go(ctrl, kUci, 1, {}, true, true), "go depth 0");
    for (int state : {7, 19, 21}) {
        g_nCtrlState = state;
        EXPECT_EQ(Go(ctrl, kUci, 1, {}, false, true), "go infinite");
        EXPECT_EQ(Go(ctrl, kUci), "go depth 20");  // without infinite the limits apply
    }
    g_nCtrlState = 0;
    EXPECT_EQ(Go(ctrl, kUci, 1, {}, true), "go ponder depth 20");
    g_nDrawResign = kRed;
    EXPECT_EQ(Go(ctrl, kUci, 1, {}, true), "go draw depth 20");
    g_nDrawResign = 0;
    ctrl.m_nTimeMode = 128;
    EXPECT_EQ(Go(ctrl, kUcci), "go infinite");
    EXPECT_EQ(Go(ctrl, kUcci, 1, {}, true), "go ponder infinite");
    ctrl.m_nTimeMode = TM_CURVE;
    EXPECT_EQ(Go(ctrl, kUci), "go depth 0");
}

TEST_F(SearchCtrlTest, LoadSearchModeSetsTheClocksOfTheMode) {
    CSearchCtrl ctrl;
    ctrl.m_nUsed[0] = 5;
    ctrl.LoadSearchMode(Mode(5));
    EXPECT_EQ(ctrl.m_nTimeMode, TM_PERIODS);
    EXPECT_EQ(ctrl.m_nLeft[1], 600000);
    EXPECT_EQ(ctrl.m_nBase[0], 600000);
    EXPECT_EQ(ctrl.m_nPeriodMoves, 40);
    EXPECT_EQ(ctrl.m_nUsed[0], 0);
    ctrl.LoadSearchMode(Mode(6));
    EXPECT_EQ(ctrl.m_nTimeMode, TM_BASE);
    EXPECT_EQ(ctrl.m_nLeft[0], 1680000);
    EXPECT_EQ(ctrl.m_nStepTime, 260000);
    SearchModeSettings s = Mode(1);
    s.minTimeMs = 0;
    ctrl.LoadSearchMode(s);
    EXPECT_EQ(ctrl.m_nMinTime, 100);
    EXPECT_EQ(ctrl.m_nLeft[0], 0);
    EXPECT_EQ(ctrl.m_bRestart, 1);
}

TEST_F(SearchCtrlTest, SettingsAreReadWithTheirDefaultsAndTheChecksDecideTheSearchMode) {
    std::map<std::string, int> stored;
    SettingIntReader read = [&](const char* section, const char* key, int fallback) {
        auto it = stored.find(std::string(section) + "/" + key);
        return it == stored.end() ? fallback : it->second;
    };
    EXPECT_EQ(ReadSearchModeSettings(read).searchMode, 6);
    struct Case {
        int mode, depth, time, expected;
    };
    for (Case c : {Case{0, 1, 1, 2}, Case{1, 1, 0, 0}, Case{2, 0, 1, 1}, Case{1, 0, 0, 0}, Case{4, 0, 0, 4}}) {
        stored = {
            {"SearchMode/SearchMode", c.mode}, {"SearchMode/bCheckDepth", c.depth}, {"SearchMode/bCheckTime", c.time}};
        SearchModeSettings s = ReadSearchModeSettings(read);
        EXPECT_EQ(s.searchMode, c.expected) << c.mode << c.depth << c.time;
        if (c.mode <= 2 && !c.depth && !c.time) {
            EXPECT_EQ(s.checkDepth, 1);
        }
    }
    stored = {{"SearchMode/SearchDepth", 0}, {"SearchMode/LimitTime", -3}};
    EXPECT_EQ(ReadSearchModeSettings(read).depth, 1);
    EXPECT_EQ(ReadSearchModeSettings(read).baseMinutes, 1);

    // The rule keys and the natural move limit.
    for (auto [index, limit] : std::map<int, int>{{0, 100}, {1, 120}, {3, 120}, {-1, 120}}) {
        stored = {{"ChessRule/NatureLimitMoves", index}, {"ChessRule/ChessRule", 1}};
        CSearchCtrl ctrl(read);
        EXPECT_EQ(ctrl.m_nNaturalLimit, limit);
        EXPECT_EQ(ctrl.m_nRuleSet, 1);
    }
    CSearchCtrl ctrl;
    ctrl.SetNaturalLimit(0, 0);
    EXPECT_EQ(ctrl.m_nNaturalLimit, 100);
}

TEST_F(SearchCtrlTest, TimeControlTexts) {
    auto gbk = [](const char* utf8) { return ConvertCodePage(utf8, kCodePageUtf8, kCodePageGbk); };
    SearchModeSettings base = Mode(6);
    SearchModeSettings noStep = base;
    noStep.stepSeconds = 0;
    noStep.byoSeconds = 0;
    noStep.incrementSeconds = 10;
    SearchModeSettings guarded = Mode(0);
    guarded.overSeconds = 3;
    struct Case {
        SearchModeSettings settings;
        const char* expected;
    };
    const Case cases[] = {
        {Mode(0), "每步20层"},        {Mode(1), "每步20秒"},          {Mode(2), "每步20层20秒"},
        {Mode(3), "连将32步"},        {Mode(4), "每步123456789节点"}, {Mode(5), "10分钟40步"},
        {base, "弈天制 28+260+15 0"}, {noStep, "包干制 28+10"},       {guarded, "每步20层 [3]"},
    };
    for (const Case& c : cases) {
        CSearchCtrl ctrl;
        ctrl.LoadSearchMode(c.settings);
        EXPECT_EQ(ctrl.ShowTimeControl({}), gbk(c.expected));
    }
    CSearchCtrl ctrl;
    ctrl.m_nTimeMode = 128;
    EXPECT_EQ(ctrl.ShowTimeControl({}), gbk("无"));

    // Periods: the text and both remaining times follow the period the game is in; the used
    // times count from that period's start, so its own time is the remaining time.
    ctrl.LoadSearchMode(Mode(5));
    EXPECT_EQ(ctrl.ShowTimeControl({81, kRed}), gbk("5分钟30步"));
    EXPECT_EQ(ctrl.m_nLeft[0], 300000);
    EXPECT_EQ(ctrl.m_nLeft[1], 300000);
}

TEST_F(SearchCtrlTest, SearchLimitTimerSetsTimeUpExceptWhileWaitingForTheOpponent) {
    platform::TimerThread timers;
    CSearchCtrl limits;
    limits.LoadSearchMode(Mode(6));
    limits.m_nMinTime = 5;
    SearchLimitTimer timer(timers);

    limits.m_nStepTime = 0;
    timer.Start(1, limits);
    EXPECT_FALSE(timer.IsRunning());  // neither a step time nor a guard time: no timer
    EXPECT_EQ(timer.Interval(), 5);

    limits.m_nStepTime = 260000;
    g_nCtrlState = 21;
    timer.Start(1, limits);
    ASSERT_TRUE(timer.IsRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // some twenty ticks
    EXPECT_EQ(g_bTimeUp, 0);

    g_nCtrlState = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!g_bTimeUp && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(g_bTimeUp, 1);
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
}

}  // namespace
