#pragma once
// CSearchCtrl: the rule settings and the search and time settings of play. It builds the "go"
// line that starts an engine's search in the engine's protocol and the time-control text of the
// status bar. All times are milliseconds. CTimeCtrl (time_ctrl.h) adds the clocks.
#include "clock/search_mode_settings.h"

#include <atomic>
#include <string>

// Time modes (m_nTimeMode).
enum TimeMode {
    TM_DEPTH = 1,
    TM_MOVETIME = 2,
    TM_DEPTH_TIME = 4,
    TM_MATE = 8,
    TM_NODES = 16,
    TM_PERIODS = 32,
    TM_BASE = 64,
    TM_CURVE = 256,  // the score-curve command's check mark
};

// What the "go" line needs of the game being played.
struct GoPosition {
    int lastPly = 1;      // recorded moves + 1
    int sideToMove = 32;  // 16 black, 32 red
};

class CSearchCtrl {
public:
    // The longest "go" line; longer ones are cut.
    static constexpr size_t kMaxGoLine = 10367;

    // Reads the rule keys of section "ChessRule".
    explicit CSearchCtrl(SettingIntReader read = {});
    virtual ~CSearchCtrl() = default;

    void SetNaturalLimit(int ruleSet, int index);
    // Copies the search-mode settings into the fields and resets the used and remaining times.
    void LoadSearchMode(const SearchModeSettings& settings);
    void LoadSearchMode() { LoadSearchMode(ReadSearchModeSettings(m_read)); }
    // The settings as the settings file holds them now.
    SearchModeSettings StoredSearchMode() const { return ReadSearchModeSettings(m_read); }
    // Whether the settings give the time control in force: the same time mode and, in the modes
    // with clocks, the same periods, base, step, byo-yomi and increment.
    bool SameTimeControl(const SearchModeSettings& settings) const;
    // Takes the settings' search limits (depth, nodes, time per move, delays and the automatic
    // time rules) and leaves the time control and both clocks as they stand.
    void LoadSearchLimits(const SearchModeSettings& settings);
    // Modes 32 and 64: both remaining times and both bases become the first period's time or
    // the base time, and the first period runs.
    void ResetRemainingTimes();

    // The time-control text (GBK) for the status bar; in mode 32 it also moves both remaining
    // times and the running period to the period the game is in.
    std::string ShowTimeControl(const GoPosition& game);
    // Mode 32: when the game stands at the first move of a period not begun yet, both sides get
    // that period's time afresh (nothing used).
    void BeginPeriodIfDue(const GoPosition& game);
    // Mode 32: what is left of side index s's running period (its time less what it used there).
    int PeriodLeft(int s) const { return m_nLeft[s] - m_nUsed[s]; }

    // The "go" line for the engine of sideIndex (0 black, 1 red) speaking protocol (1 UCI,
    // 2 UCCI, 3 the third protocol). Returns its length.
    int BuildGoCommand(const GoPosition& game, std::string& out, int sideIndex, int protocol, int timeMode, bool ponder,
                       bool infinite);

    // True when the platform's own clock rules decide the remaining times (mode 64 online).
    bool PlatformRuleApplies() const;
    // Time spent against the base by side index s (mode 64).
    int Spent(int s) const { return s == 1 ? m_nSpentRed : m_nSpentBlack; }
    // Over flag of side index s.
    int Over(int s) const { return s == 1 ? m_bOverRed : m_bOverBlack; }

    int m_bRestart = 1;
    int m_nRuleSet = 0;
    int m_nNaturalLimit = 120;
    int m_bHintHumanBanMove = 1;
    int m_bHintComputerBanMove = 1;
    int m_bAskForBanMove = 1;
    int m_bAskForTimeOut = 1;
    int m_nTimeMode = TM_BASE;
    int m_nDepth = 20;
    int m_nMateDepth = 32;
    int m_nNodes = 0;
    int m_nMoveTime = 0;
    int m_nPeriodMoves1 = 0, m_nPeriodTime1 = 0;
    int m_nPeriodMoves2 = 0, m_nPeriodTime2 = 0;
    int m_nBaseTime = 0;
    int m_nStepTime = 0;
    int m_nByoTime = 0;
    int m_nIncrement = 0;
    // Set by the online session's thread while the control thread's clocks and the clock timer read it.
    std::atomic<int> m_bOnlineClock{0};
    int m_nOnlineLeft[2] = {60000, 60000};  // online side index: 0 red, 1 black
    int m_bAutoYTMode = 0, m_bAutoTime = 0, m_nAutoTime = 0, m_bPreByoLimit = 0;
    int m_nPeriodMoves = 0, m_nPeriodTime = 0;
    // Whole moves made when the last period began (-1: none yet).
    int m_nPeriodStart = -1;
    int m_nUsed[2] = {0, 0};  // [0] black, [1] red
    int m_nLeft[2] = {0, 0};
    int m_nBase[2] = {0, 0};
    int m_nSpentRed = 0, m_nSpentBlack = 0;
    int m_bOverRed = 0, m_bOverBlack = 0;
    // Mode 32: by how much each side's used time passed its period's time when its last move was
    // charged (negative: what was left). Kept past the start of the next period, which forgets
    // the used times: a peer's claim of that move's loss on time is weighed against it.
    int m_nPeriodOverBy[2] = {kNoPeriodOverBy, kNoPeriodOverBy};
    static constexpr int kNoPeriodOverBy = -1000000000;
    int m_nDelayTime = 0;
    int m_nOverTime = 0;
    int m_nPauseTime = 0;
    int m_nMinTime = 100;

protected:
    SettingIntReader m_read;

private:
    void AppendBaseTimeLimits(std::string& out, const GoPosition& game, int sideIndex, int protocol);
    // ponder: the game's position holds a move not played yet, which begins no period.
    void AppendPeriodLimits(std::string& out, const GoPosition& game, int s, int protocol, bool ponder);
    // The period the game is in at its position: its moves and time, the moves made in it, and
    // whether it is still to begin.
    struct PeriodAt {
        int moves = 0, time = 0, madeIn = 0;
        bool due = false;
    };
    PeriodAt PeriodOf(const GoPosition& game) const;
    // Takes the running period (moves and time) from the game, begins it when due, and returns
    // the moves made in it.
    int MovesIntoPeriod(const GoPosition& game);
    int Remaining(int s) const;
};
