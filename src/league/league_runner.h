#pragma once
// The league flow behind the league pane: it starts a league from the settings, has each slot
// of the schedule played on the main game by the control thread, books every result into the
// report, the game's record file and the ratings, pauses, ends, and resumes a league from its
// files. It is the pane's message target (league commands and the game-over and next-game
// messages); the pane only shows its state.
//
// Every handler runs on the GUI thread. The control thread sends UM_LEAGUE_GAMEOVER and waits;
// the next slot is started by a posted UM_LEAGUE_NEXTGAME after the pause, which is a timer, so
// the window stays responsive and a pause request is seen during it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "clock/search_timer.h"
#include "clock/time_ctrl.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "engine/engine_ctrl.h"
#include "league/league_report.h"
#include "league/league_schedule.h"
#include "league/league_settings.h"
#include "platform/messages.h"
#include "platform/timer_thread.h"
#include "play/play_state.h"

namespace league {

// What the progress window shows for a booked game.
struct ResultNotice {
    std::string pairing;  // the game's base name
    std::string verdict;  // the last move's comment
    std::string times;    // elapsed and remaining, two lines
};

struct LeagueServices {
    // The settings dialog: fills the settings (engine count preset) and returns false on Cancel.
    std::function<bool(LeagueSettings&)> askSettings;
    // The engine manager: returns the participants chosen, or nothing when cancelled.
    std::function<bool(std::vector<CPlayer>&)> chooseParticipants;
    std::function<void(bool shown)> showBusyWindow;
    std::function<void()> showNewPosition;  // the board view shows the main game anew
    // A game of the league goes on the board: nothing of the game or record shown before is its
    // own. The path is the record the league writes it to.
    std::function<void(const std::string& gbkPath)> startGame;
    std::function<void(const std::string& gbkTitle)> setTitle;
    std::function<void(const std::string& gbkPath)> openReport;  // the desktop's opener
    std::function<void()> shutDownComputer;                      // only with its setting on
    std::function<void(const std::string& gbkPath)> openDocument;
    std::function<void(const ResultNotice&)> showResult;              // modeless, closes itself
    std::function<void()> showPane;                                   // a starting league shows its pane
    std::function<void(const std::string& gbkText)> showTimeControl;  // the status bar's pane
    // After the league's time control was set into the clocks (tests search to a fixed depth).
    std::function<void(CTimeCtrl&)> adjustSearchLimits;
    std::function<void()> stateChanged;  // the pane redraws its tree
};

struct LeagueParts {
    CChessGame& game;
    CEngineCtrl& ctrl;
    CTimeCtrl& clocks;
    SearchLimitTimer& searchTimer;
    play::ControllerState& controller;
    std::string programFolder;  // ends in "/"
    LeagueServices services;
};

// The pane's view of the league.
struct LeagueSnapshot {
    bool running = false;
    LeagueInfo info;
    std::vector<CPlayer> players;
    // "c-r-g red ( result ) black" per slot in use; points pairing shows a round not yet paired
    // as "c-r-g ?? ( *-* ) ??".
    struct SlotLine {
        std::string text;
        bool booked = false;  // its result is in
    };
    std::vector<SlotLine> slotLines;
    std::string standings;
};

class LeagueRunner : public platform::MessageTarget {
public:
    explicit LeagueRunner(LeagueParts parts);
    ~LeagueRunner() override;

    platform::LResult OnMessage(platform::Message& message) override;

    // The commands of the pane.
    void NewLeague();
    void PauseLeague();
    void OpenLeagueFile();
    void ChooseParticipants();

    bool Running() const { return m_running; }
    const std::string& ScheduleFolder() const { return m_folder; }
    const std::vector<CPlayer>& Players() const { return m_players; }
    LeagueSnapshot Snapshot() const;
    // The record file of a slot of the current pass (1-based cycle, round, slot as the tree
    // shows them); empty when it names no pairing.
    std::string PairingRecordPath(int cycle, int round, int slot) const;

    // The program closes while the league runs, after its threads and engines have ended: the
    // game under way is kept with its moves and clocks, as a pause keeps it, so the next session
    // goes on from its last position; the ratings of the games played so far go to the engine
    // list.
    void KeepForNextSession();

private:
    void WriteUnfinishedGame();
    // fresh: a new league, which plays every game; otherwise the league of the folder goes on
    // from its records.
    void Start(const LeagueSettings& settings, std::vector<CPlayer> players, bool fresh);
    bool BeginPass();
    void NextGame();
    void SetUpNextSlot();
    void GameOver(int code);
    void AdvanceCounters();
    void GoOn();
    void ScheduleNextGame(int delayMs);
    bool StartSlotGame(int black, int red);
    int LoadLeagueGame();
    bool LoadEngines();
    void ArmSearchTimer(int sideToMove);
    void ApplyTimeControl();
    void BookResult(int black, int red, int result, const std::string& comment, bool played);
    bool WriteGame();
    // The header fields of the game being played, as the league's saved games carry them.
    LeagueGameHeader CurrentGameHeader() const;
    void EndLeague();
    void AbortLeague(bool writeGame);
    // The user's clock, engines and players, taken when a league takes the board and given
    // back when it leaves it: nothing of the league's stays for the user's next game.
    void TakeUserPlay();
    void GiveBackUserPlay();
    void StopClock();
    void UnloadEngines();
    void RestoreLog();
    bool Report(const std::string& text);
    void Fail(const std::string& gbkMessage);
    void SetParticipantK();
    int BuildSchedule();
    void MoveToNextOpening();
    std::string LastComment() const;
    int OpeningNumber() const { return m_openings.empty() ? 0 : static_cast<int>(m_opening) + 1; }
    LeagueInfo Info() const;
    void Changed();

    LeagueParts m_p;
    LeagueSettings m_settings;
    std::vector<CPlayer> m_players;
    std::vector<CPlayer> m_chosen;  // chosen in the engine manager for the next league
    Schedule m_schedule;
    ReportFile m_report;
    std::unique_ptr<ReportLayout> m_layout;
    std::string m_root, m_folder, m_reportPath, m_orderPath;
    std::string m_gameName, m_gamePath, m_logPath;
    std::vector<std::string> m_openings;
    std::vector<std::uint32_t> m_order;
    std::size_t m_orderPos = 0;
    std::uint32_t m_opening = 0;
    int m_cycle = 0, m_round = 0, m_game = 0, m_played = 0, m_total = 0;
    int m_black = 0, m_red = 0;
    bool m_live = true;
    bool m_running = false;
    bool m_gameInProgress = false;
    bool m_settingUp = false;  // NextGame is loading the slot's engines
    bool m_abort = false;
    int m_savedLog = 0;
    std::uint32_t m_slotStartTick = 0;
    std::uint32_t m_carriedMs = 0;
    std::vector<int> m_resultsOfSlots;  // result per slot of the current pass, for the tree
    platform::TimerThread m_timers;
    platform::TimerThread::TimerId m_pauseTimer = 0;
    CChessRecord m_header;  // the header of the game read or written
    struct UserPlay {
        bool taken = false;
        std::array<CPlayer, 2> players;  // black, red
        std::array<bool, 2> engineLoaded{};
        int timeMode = 0, depth = 0, mateDepth = 0, nodes = 0, moveTime = 0;
        int periodMoves1 = 0, periodTime1 = 0, periodMoves2 = 0, periodTime2 = 0;
        int baseTime = 0, stepTime = 0, byoTime = 0, increment = 0;
    };
    UserPlay m_user;
};

}  // namespace league
