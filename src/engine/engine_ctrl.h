#pragma once
// The engine controller: the engine list, the two players of the running game, the three
// engine pipes, the communication log and the engine settings in force.

#include "core/chess_types.h"
#include "engine/book_settings.h"
#include "engine/engine_access.h"
#include "engine/engine_identify.h"
#include "engine/engine_log.h"
#include "engine/engine_pipe.h"
#include "engine/engine_services.h"
#include "engine/player.h"
#include "engine/tactics_file.h"
#include "platform/messages.h"

#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

// Side codes SIDE_BLACK (16) and SIDE_RED (32) are the position's; no side at all is 0.
constexpr int SIDE_NONE = 0;

class CEngineCtrl {
public:
    static constexpr int kMaxPlayers = 64;

    // Works in the program folder. Reads the settings, opens the configuration databases and
    // the engine list, may open the log; starts no engine.
    explicit CEngineCtrl(EngineServices services = {});
    CEngineCtrl(const CEngineCtrl&) = delete;
    CEngineCtrl& operator=(const CEngineCtrl&) = delete;
    // Saves the engine list. The engines must have been unloaded before.
    ~CEngineCtrl();

    const std::string& Folder() const { return m_folder; }
    EngineServices& Services() { return m_services; }

    // ---- Engine list ----
    // Windows read the list while the control thread may reload an engine (which rewrites its
    // entry) or a league may rate its players: every reader and writer goes through these, which
    // take the list's lock. A change may ask the list again and change the current players, but a
    // change of the current players must not ask the list (the list's lock is taken first).
    int LoadEngineList();
    void SaveEngineList();
    int IsNewEngineName(const std::string& name) const;
    int FindEngine(const std::string& name, int slotFlag) const;
    // A copy of all 64 entries (the first EngineCount() are valid), of one entry (a free player
    // when the index is out of range), and the list's counts.
    std::array<CPlayer, kMaxPlayers> EngineList() const;
    CPlayer EngineEntry(int index) const;
    int EngineCount() const;
    int LeaguePlayerCount() const;
    // The valid entry whose path is exactly this one, or -1.
    int EngineIndexOfPath(const std::string& path) const;
    // The rows of engines whose file was away at the last read of the list, as stored; every
    // rewrite of the table keeps them after the listed engines.
    std::vector<CPlayer> AbsentEngines() const;
    struct EngineListWords {
        std::array<CPlayer, kMaxPlayers>& players;
        int& count;
        int& leagueCount;
    };
    void ChangeEngineList(const std::function<void(EngineListWords list)>& change);

    // ---- Queries ----
    // Both are safe on any thread: the players of the running game change under their lock.
    int IsEngineLoaded(int sideIndex) const;
    // A copy of the player of side index 0 (black) or 1 (red).
    CPlayer CurrentPlayer(int sideIndex) const;
    // Changes the players of the running game under their lock; the change itself must not ask
    // IsEngineLoaded or CurrentPlayer.
    void ChangePlayers(const std::function<void(std::array<CPlayer, 2>&)>& change);
    // Whether the engine must search for side (16 or 32) now, by the control thread's state.
    int IsEngineToMove(int side) const;

    // ---- Engine sides ----
    // After engine play for side was switched: an engine side is played by its own engine, or
    // by the other side's when only that one is loaded; a side without engine play is a person.
    void UpdatePlayerTypes(int side);

    // ---- Command channel (play) ----
    // A line to the command side's engine; an option line only when the engine offered the option.
    // Every line is followed by a 1 ms pause, which paces bursts of option lines.
    void SendCommand(const std::string& text);
    // A line that a search's "go" follows at once (the position, the banned moves): written
    // without the pause, so the "go" goes out right behind it.
    void SendSearchLine(const std::string& text);
    // The next line of the command side's engine; with none queued it waits up to 1 ms for the
    // engine to write and polls the pipe once, so that callers can poll it in a loop.
    int ReadLine(std::string& line);
    // Waits up to ms for the command side's engine to write, returning as soon as it has; without
    // an engine on that side it sleeps the time.
    void WaitForOutput(int ms);
    // Reads and drops what the command side's engine writes until it falls silent (a read of an
    // empty queue pauses as ReadLine does), up to the timings' leftoverLines. Returns the lines
    // dropped.
    int DropLeftoverLines();
    // Reads and drops only what the command side's engine has written by now, up to the same
    // limit, without waiting for more: for an engine that has said all it owes.
    int DropWrittenLines();
    // The command side's engine is in the middle of writing a line (its end not read yet).
    bool EngineMidLine();
    // How many "stop" lines have gone to the command side's engine so far.
    int StopsWritten();
    // Waits, up to the timings' limit, for the "readyok" of an "isready" the command side's
    // engine has not answered yet (its lines meanwhile are read and dropped).
    void AwaitReady();
    void StopSearch();
    int QuitEngine(int side);
    // Quits the engines of the sides side by side: "quit" to each, a short wait shared by all
    // for them to end by themselves, then those still running are ended.
    void QuitEngines(std::initializer_list<int> sides);
    // ---- Probe channel (identification of an engine being added) ----
    void WriteEngineRaw(const std::string& text);
    int ReadEngineRaw(std::string& line);
    // ---- Log ----
    int OpenLog(const std::string& path, int reopen);
    // The engine page's settings ("EngingSet"): disabled, threads, hash and the log
    // (its file and whether it is kept); the log itself is opened by the caller.
    void ReadEngineSettings();
    void WriteLog(const std::string& text, const char* colour);

    // ---- Identification and start-up ----
    int AddEngine(const std::string& path, int* outIndex);
    int LoadEngine(int side, int protocol, const std::string& path, int* outIndex);
    void SendRuleOptions(int sideIndex);
    void SendEngineOptions(int sideIndex);
    // The book and endgame-table option lines of the engine settings, to the engine of a side
    // index (0 black, 1 red) when it is loaded. The caller has set m_nCmdSide to that side.
    void SendBookOptions(int sideIndex);
    void NewGame();

    // ---- State ----
    // Windows that hear from the engine side, filled once by the board view's first update.
    enum NotifySlot { NOTIFY_FRAME = 0, NOTIFY_VIEW = 1, NOTIFY_ENGINE_OUTPUT = 2, NOTIFY_SLOTS = 11 };
    std::array<platform::MessageTarget*, NOTIFY_SLOTS> m_hNotify{};

    // [0] black, [1] red. Written only under m_curLock (ChangePlayers); the engines' owner reads
    // it directly, every other thread through IsEngineLoaded and CurrentPlayer.
    std::array<CPlayer, 2> m_cur;
    std::array<std::shared_ptr<const PlayerIcon>, 2> m_hIconDefault;

    // These two and m_bAnalysis, m_bGameStopped and m_bForceDraw are also the move handler's
    // controller words (play::ControllerState refers to them); other threads set them.
    std::atomic<int> m_nCmdSide{SIDE_NONE};
    std::atomic<int> m_nEngineSides{0};
    CEnginePipe m_pipes[2];
    // "isready" was sent to the engine of that pipe and its "readyok" has not come yet.
    std::array<std::atomic<bool>, 2> m_readyPending{};
    // The "stop" lines written to the engine of that pipe: a "stop" that crosses the engine's own
    // answer may be answered once more.
    std::array<std::atomic<int>, 2> m_stopsWritten{};
    CEnginePipe m_probePipe;
    std::array<int, 2> m_pipeUser{-1, -1};
    std::atomic<int> m_nRunning{0};

    // The moves of the running turn and the play switches; windows, the link poll and the
    // control thread read and write them.
    std::atomic<int> m_nPonderMove{0};
    std::atomic<int> m_nUserMove{0};
    std::atomic<int> m_nFlaggedMove{0};
    std::atomic<int> m_nStopMove{0};
    std::atomic<int> m_nOnlineMove{0};
    std::atomic<int> m_bPonder{0};
    std::atomic<int> m_bAnalysis{0};
    std::atomic<int> m_bGameStopped{0};
    std::atomic<int> m_bPauseVynMove{0};
    std::atomic<int> m_bPauseNetVynMove{0};
    std::atomic<int> m_bDePonder{0};
    CtrlBookSettings m_bookSet;  // section "SetUIBook" as read when the controller was built
    int m_bDisabled = 0;
    int m_nHashIndex = 1;
    int m_nThreadsIndex = 0;
    int m_bLog = 0;
    std::string m_strLogFile;
    std::atomic<int> m_bForceDraw{0};
    // The move handed to the control thread and its flag, set by whoever takes the user's move.
    std::atomic<int> m_nPendingMove{0};
    std::atomic<int> m_bPendingFlag{0};
    std::atomic<int> m_bStopSent{0};
    std::atomic<int> m_bThreadPaused{0};

    std::string m_strTacticsFile;
    TacticsTable m_tactics;

    // The control thread owns the engines while it runs; LoadEngine, QuitEngine, NewGame,
    // and SendEngineOptions take a hold themselves, and a window that does more
    // with the engines or with the game being played takes one around all of it.
    EngineAccess m_access;

private:
    CPlayer& SidePlayer(int side) { return m_cur[side >> 5 & 1]; }
    int PipeOfSide(int side) const;
    void LoseEngine(int pipeIndex, int side);
    void WriteLine(const std::string& text, bool paced);
    // ReadLine, and with pauseWhenEmpty false a read that takes only what is in the pipe now.
    int TakeLine(std::string& line, bool pauseWhenEmpty);
    int DropLines(bool pauseWhenEmpty);
    void ClosePipe(CEnginePipe& pipe);
    void StopTimers();
    void Wait(int ms);
    void Pump();
    int SettingInt(const char* section, const char* key, int fallback) const;
    void DrainSide(int maxRounds);
    std::string UniqueCandidate(std::string name, int number) const;
    // The unique-name candidate for a new engine file (its full path).
    std::string NewEngineName(const std::string& full) const;
    int RecordEngine(const EngineIdentity& id, const std::string& rel, const std::string& candidate, int pipeIndex);
    void InsertEngineRow(const CPlayer& player);
    void SendSideOptions(int sideIndex, int threads, int hashMB);

    std::string m_folder;
    EngineServices m_services;
    // The engine list; the valid entries are the first m_nPlayers. Only under m_listLock.
    mutable std::recursive_mutex m_listLock;
    std::array<CPlayer, kMaxPlayers> m_players;
    int m_nPlayers = 0;
    int m_nLeaguePlayers = 0;
    std::vector<CPlayer> m_absentEngines;
    EngineLog m_log;
    // The control thread reloads engines while windows ask which ones are loaded (menus, the
    // load dialog): the players change under this lock, so a reader sees them before or after.
    mutable std::mutex m_curLock;
    std::recursive_mutex m_engineRead;  // the engine-read lock: one reader takes and refills a queue
    bool m_bFirstNewGame = true;
    bool m_bNewGameSetup = false;
};

// ReadLine up to the retry count of the timings, pausing before each retry.
int ReadEngineLineWait(CEngineCtrl& ctrl, std::string& line);
