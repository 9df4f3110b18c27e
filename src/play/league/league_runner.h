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
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "clock/time_ctrl.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "engine/engine_ctrl.h"
#include "platform/messages.h"
#include "platform/timer_thread.h"
#include "play/league/league_report.h"
#include "play/league/league_schedule.h"
#include "play/league/league_settings.h"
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
    std::function<void(const std::string& gbkTitle)> setTitle;
    std::function<void(const std::string& gbkPath)> openReport;  // the desktop's opener
    std::function<void()> shutDownComputer;                      // only with its setting on
    std::function<void(const std::string& gbkPath)> openDocument;
    std::function<void(const ResultNotice&)> showResult;  // modeless, closes itself
    std::function<void(int sideToMove)> startSearchTimer;
    // After the league's time control was set into the clocks (tests search to a fixed depth).
    std::function<void(CTimeCtrl&)> adjustSearchLimits;
    std::function<void()> stateChanged;  // the pane redraws its tree
};

struct LeagueParts {
    CChessGame& game;
    CEngineCtrl& ctrl;
    CTimeCtrl& clocks;
    play::ControllerState& controller;
    std::string programFolder;  // ends in "/"
    LeagueServices services;
};

// The pane's view of the league.
struct LeagueSnapshot {
    bool running = false;
    LeagueInfo info;
    std::vector<CPlayer> players;
    std::vector<std::string> slotLines;  // "c-r-g red ( result ) black" per slot in use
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

    bool Running() const { return running_; }
    const std::string& ReportPath() const { return reportPath_; }
    const std::string& ScheduleFolder() const { return folder_; }
    const std::vector<CPlayer>& Players() const { return players_; }
    LeagueSnapshot Snapshot() const;
    // The record file of a slot of the current pass (1-based cycle, round, slot as the tree
    // shows them); empty when it names no pairing.
    std::string PairingRecordPath(int cycle, int round, int slot) const;

private:
    void Start(const LeagueSettings& settings, std::vector<CPlayer> players);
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
    void ApplyTimeControl();
    void BookResult(int black, int red, int result, const std::string& comment, bool played);
    bool WriteGame();
    void EndLeague();
    void AbortLeague(bool writeGame);
    void StopClock();
    void UnloadEngines();
    void RestoreLog();
    bool Report(const std::string& text);
    void Fail(const std::string& gbkMessage);
    void SetParticipantK();
    int BuildSchedule();
    bool IsLastSlotOfPass() const { return played_ + 1 >= total_; }
    void MoveToNextOpening();
    std::string LastComment() const;
    int OpeningNumber() const { return openings_.empty() ? 0 : static_cast<int>(opening_) + 1; }
    LeagueInfo Info() const;
    void Changed();

    LeagueParts p_;
    LeagueSettings settings_;
    std::vector<CPlayer> players_;
    Schedule schedule_;
    ReportFile report_;
    std::unique_ptr<ReportLayout> layout_;
    std::string root_, folder_, reportPath_, orderPath_;
    std::string gameName_, gamePath_, logPath_;
    std::vector<std::string> openings_;
    std::vector<std::uint32_t> order_;
    std::size_t orderPos_ = 0;
    std::uint32_t opening_ = 0;
    int cycle_ = 0, round_ = 0, game_ = 0, played_ = 0, total_ = 0;
    int black_ = 0, red_ = 0;
    bool live_ = true;
    bool running_ = false;
    bool gameInProgress_ = false;
    bool settingUp_ = false;  // NextGame is loading the slot's engines
    bool abort_ = false;
    int savedLog_ = 0;
    std::uint32_t slotStartTick_ = 0;
    std::uint32_t carriedMs_ = 0;
    std::vector<int> resultsOfSlots_;  // result per slot of the current pass, for the tree
    platform::TimerThread timers_;
    platform::TimerThread::TimerId pauseTimer_ = 0;
    CChessRecord header_;  // the header of the game read or written
};

}  // namespace league
