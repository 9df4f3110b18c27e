#pragma once
// The document: the main game, the engine controller with its clocks, the move handler and the
// control thread that plays into the game. It starts new games and shuts the play side down.
#include "app/online_play_neighbours.h"
#include "app/program_sounds.h"
#include "book/book_lookup.h"
#include "book/doc_books.h"
#include "clock/search_timer.h"
#include "clock/time_ctrl.h"
#include "clock/time_ctrl_play_clock.h"
#include "control/control_thread.h"
#include "control/play_engines.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "engine/engine_ctrl.h"
#include "engine/option_command.h"
#include "online/lan_session.h"
#include "online/login_command.h"
#include "online/server_dispatcher.h"
#include "online/session_thread.h"
#include "platform/child_process.h"
#include "platform/named_shared_memory.h"
#include "platform/positioned_file.h"
#include "play/game_record.h"
#include "play/move_handler.h"
#include "play/play_state.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The record path of a game that has no file of its own.
inline constexpr const char* kNoRecordPath = "qvxn";

class CChessDoc;
class SettingFile;
extern CChessDoc* g_pDoc;

// An engine path from the settings: an absolute one as it is, else inside the program folder
// (ending in "/"); empty stays empty.
std::string ConfiguredEnginePath(const std::string& programFolder, const std::string& configured);

// The text of the status bar's engine pane: threads and hash in MB of the engine settings,
// "T:? H:?" while the settings are switched off.
std::string ThreadsHashStatus(bool disabled, int threadsIndex, int hashIndex);

class CChessDoc {
public:
    // The windows the document's own commands change; an empty one is left alone.
    // The save dialog's answer: the path as typed and the filter entry chosen (SaveFilterEntry).
    struct SaveChoice {
        std::string path;
        int entry = 0;
    };
    struct DocumentWindows {
        std::function<void(int pane, const std::string& text)> setStatusText;  // the frame's status bar
        std::function<void(int index)> selectThreadsCombo;
        // The save dialog opened on a file name; nothing when the user cancels.
        std::function<std::optional<SaveChoice>(const std::string& initialPath)> chooseSavePath;
        // Which game of a record file of many to open, from 1; 0 when the user cancels. Unset:
        // the first.
        std::function<int(const std::string& path, int games)> chooseGameNumber;
        std::function<void(bool shown)> showBusy;  // the busy window over the board
        std::function<void()> fillEngineCombo;     // the engine-switch combo from the engine list
        std::function<void()> refreshView;
        std::function<void()> forgetCloudCurve;  // the cloud scores belong to the game just ended
        std::function<void()> forgetArrows;      // so do the engine's arrows on the board
        // The LAN settings dialog (false: cancelled) and the LAN pane, shown and activated by showLanPane.
        std::function<bool()> runLanSettings;
        std::function<void()> showLanPane;
        platform::MessageTarget* lanPane = nullptr;
    };

    struct Windows {
        play::PlayWindows play;
        control::ControlServices control;
        DocumentWindows document;
    };
    // Status bar panes the document writes.
    static constexpr int kEnginePane = 5;
    static constexpr int kTimeControlPane = 6;
    static constexpr int kEngineNamePane = 7;

    // Works in the program folder (the controller opens its databases there); games are
    // auto-saved into autoSaveFolder (GBK, ending in "/").
    CChessDoc(Windows windows, const std::string& autoSaveFolder, EngineServices engineServices = {},
              play::PlayNeighbours* neighbours = nullptr);
    ~CChessDoc();
    CChessDoc(const CChessDoc&) = delete;
    CChessDoc& operator=(const CChessDoc&) = delete;

    // Starts the control thread (once, after the windows exist).
    void StartControlThread();
    // Puts the play side back to the start of a game. Returns 1.
    int NewGame();
    // Puts the record OnOpenDocument read in place of the game (the control thread does this for
    // the open command). True when there was one.
    bool OpenRecord();
    // The game the last-position log kept, in place of the new game: its moves and notes, who
    // played it and how it ended, shown at the ply the user left it at.
    void ReplayLastGame(std::string_view log);
    // The players of the record's header become human players, and the clocks take the header's
    // used times and time control; the sum of both used times in milliseconds.
    int ApplyHeaderPlayers();
    // Ends the control thread and the engines; run once, before the windows go.
    void StopAll();

    // ---- File commands ----
    // A new game: the control thread starts it (directly while start-up still runs).
    bool OnNewDocument();
    // Checks that the file is a record that can be read and asks the control thread to load it
    // into the main game; a refusal is reported. True when it was accepted.
    bool OnOpenDocument(const std::string& path);
    // Closing the document ends the play side first (StopAll).
    void OnCloseDocument();
    // Before a new game, another record or the program's end takes the game off the board: a game
    // that holds work no file keeps (its record, the file a league writes it to, the automatic
    // save, and at the end the last-position log when the game comes back at the next start) is
    // saved, dropped or kept on the board as the user answers. False: the user kept it (cancel, or
    // the save did not happen), and the command stops.
    bool SaveModified(bool closing);
    // Writes the main game to path in the format its name says, with the header (the game's own
    // when path is its record, else the running game's); a refusal or failure is reported.
    bool OnSaveDocument(const std::string& path);
    // ID_FILE_SAVE: saves to the game's record, or asks for a path as save-as does.
    bool OnFileSave();
    // Before the game is written over its own record file (a save, the header editor's write):
    // true when the file is still as it was read or last written. A file another program has
    // written since is written over only when the user agrees, and one it has made a collection
    // never (the user is told to save under a new name).
    bool MayWriteOverRecordFile();
    // After the record file was written here: the file as it is now is what the next save
    // compares with.
    void NoteRecordFileWritten();
    // ID_FILE_SAVE_AS: asks for a path and a format, then saves.
    bool OnFileSaveAs();

    // ---- Engine and option commands ----
    // 1639: the time control, the clocks and the engine pane after the settings changed.
    void OnThreadsHashChanged();
    // 1804: the engine pane from the controller's settings; the loaded engines hear them again.
    void OnEngineOptionsRefresh();
    // ID_ENGINE_THREADS_COMBO: the toolbar's threads combo chose a thread count (its entry index).
    void OnThreadsCombo(int selection);
    // ID_ENGINE_COMMAND_COMBO: the toolbar's "ENGINE CMD" text goes to the engine; with one engine loaded its
    // answer is read on, into the engine output pane and the log.
    void OnEngineCommandCombo(const std::string& text);
    // ID_ENGINE_SWITCH_COMBO (and Alt+1..5): the engine-switch combo chose an engine-list entry.
    void OnEngineSwitchCombo(int selection);

    // 1044: the engines the settings name for each side, else the default engine for red; then
    // a new game.
    void OnLoadDefaultEngines();
    // 1745: both engines unloaded, the clocks stopped.
    void OnEngineUnloadAll();

    // What a menu item of an option command shows.
    struct CommandState {
        bool enabled = true;
        bool checked = false;
    };
    // The engine and play option commands of the menus; false for another command.
    bool OnOptionCommand(unsigned id);
    // The menu state of an option command; nothing for another command.
    std::optional<CommandState> OptionState(unsigned id) const;
    // ID_ENGINE_LOG: the engine communication log to open: a league's own log, else the log beside the
    // game's record when there is one, else the engine settings' log file. Empty for none.
    std::string CommunicationLogPath() const;

    // 1042: opens the books of the book list that are in use into the slots, in list order.
    void OnLoadVynList();

    // Presses a move's two points (window coordinates of the linked board) into the linked
    // program, for the client the move handler clicks into itself.
    void SetLinkClicks(std::function<void(play::Point from, play::Point to)> clicks) {
        m_bookNeighbours.linkClicks = std::move(clicks);
    }

    // ---- Further new games ----
    // A league sets a game of its own up on the board: nothing of the record or the game shown
    // before is this one's (its players, its header, the loaded-from-file rule that never judges
    // a time overrun). keptIn: the file the league writes the game to.
    void StartLeagueGame(const std::string& keptIn);
    // The screen link's game ended: the next one starts on the linked board, unless the user
    // declines, which ends the link. Runs on the control thread.
    void ContinueLinkGame();
    // 1558: a new game, leaving board editing first.
    void OnReloadGame();

    // ---- Online platform ----
    // 1549: the platform's clocks after a status change; a new time control is shown (and adopted
    // when the user's rule says so).
    void OnYTStatus();
    // 1736: the platform game at the user's table is over (the control thread heard of it).
    void OnYTGameOver();
    // 1555: the countdown overlay shows (the opponent offers a draw) or hides again.
    void OnToggleCountdownOverlay();
    // ID_YT_LOGIN_REQUEST: the log-in is asked of the control thread, which sends ID_YT_LOGIN back.
    void OnYTLoginMenu();
    // 1734: the platform log-in with the dialog and the panes the windows give; true when the
    // session was asked to connect.
    bool OnYTLogin(online::LoginServices services);
    // What the platform's commands reach of the document.
    const online::OnlineContext& OnlineSession() const { return m_ytContext; }
    // Saves the finished platform game (outcome seen from red: 0 lost, 1 draw, 2 won) into the
    // folder "MXQGAME" of the program folder; the path written, empty when none.
    std::string SaveOnlineGame(int outcome);

    // ---- LAN play ----
    // ID_LAN_PLAY: with an engine loaded and the settings confirmed, a LAN session starts (listening
    // or connecting) on a new game.
    void OnLanPlay();
    // ID_LAN_COMMAND: the LAN command combo's text (agree, resign, draw, quit) goes to the peer.
    void OnLanCommandCombo(const std::string& text);
    online::LanSession& Lan() { return *m_lan; }

    CChessGame& Game() { return *m_game; }
    // The 64 book slots; the book list fills them, the lists and engine turns read them.
    std::span<CBookSlot> Books() { return m_books; }
    CEngineCtrl& Ctrl() { return *m_ctrl; }
    CTimeCtrl& Clocks() { return m_clocks; }
    // The move handler's rules; a league sets its draw rule there.
    play::ControllerState& Controller() { return *m_controller; }
    play::PlayFlags& Flags() { return m_flags; }
    const play::PlayFlags& Flags() const { return m_flags; }
    control::ControlThread& Control() { return *m_control; }
    play::GameAutoSaver& Saver() { return m_saver; }
    ProgramSounds& Sounds() { return m_sounds; }
    SearchLimitTimer& SearchTimer() { return m_searchTimer; }
    const platform::NamedSharedMemory& SharedMemory() const { return m_shared; }
    bool ControlThreadEnded() const { return !m_control || m_control->Ended(); }
    // The main game's ply as the control thread last left it; other threads read this, not the
    // game, while the thread runs.
    int PlayedPly() const { return m_flags.playedPly; }
    // 2 or 3 while the view shows the board turned.
    int BoardFlip() const { return m_flags.boardFlip; }

    std::string m_strRecordPath;
    // The game of the record file shown, from 1, and the games the file holds (a PGN file may
    // hold many). Saving under the file's own name would leave that one game of them all.
    int m_nGameNumber = 1;
    int m_nGamesInFile = 1;
    // The window's title for the record: its path, and which game of how many when it holds more.
    std::string RecordTitle() const;
    int m_bIccsPgn = 0;  // saving PGN with coordinate moves
    // The header of the game's record: read with it, or made when it is first saved.
    CChessRecord m_header;
    // A game loaded from the game database: its header holds its players, and a save under a
    // name of its own keeps them instead of the players of the board.
    void SetStoredGamePlayers(const std::string& red, const std::string& black);

private:
    void WriteLastPositionLog() const;
    void ChooseFileOfLastGame(SettingFile& settings) const;
    // OpenRecord's taking over: the game, its header, its players and the ply it is shown at.
    bool ReadOpenedRecord();
    // The record OnOpenDocument read on the window thread, until the control thread takes it
    // (under g_csRequest). The file is read once: the game shown is the game that was checked,
    // even when the file changes meanwhile.
    struct OpenedRecord {
        std::unique_ptr<CChessGame> game = std::make_unique<CChessGame>();
        CChessRecord record;
        RecordReadResult result;
        std::optional<platform::FileStatus> fileStatus;  // looked at before the file was read
    };
    std::unique_ptr<OpenedRecord> m_openedRecord;
    // The record file m_strRecordPath as it was read or last written here.
    std::optional<platform::FileStatus> m_recordFileStatus;
    // What the online session reaches of the document.
    online::OnlineContext MakeOnlineContext();
    // The search-limit timer and the running clock stop; the displays show the stopped times.
    void StopTimersAndClocks();
    // What the LAN session reaches of the document.
    online::LanContext MakeLanContext();
    // The LAN peer hears that the program ends; the session's thread is gone afterwards.
    void EndLanSession();

    std::unique_ptr<CChessGame> m_game;
    CTimeCtrl m_clocks;
    std::unique_ptr<CEngineCtrl> m_ctrl;
    SearchLimitTimer m_searchTimer;
    std::string m_positionCmd;
    play::PlayFlags m_flags;
    bool m_bStoredGame = false;  // the main game came from the game database
    std::string m_keptIn;        // the file a league writes the game on the board to
    // The file the platform's record of the game on the board was saved to; written on the
    // session's thread when the result arrives.
    mutable std::mutex m_onlineSavedLock;
    std::string m_onlineSavedIn;
    std::unique_ptr<play::ControllerState> m_controller;  // refers to m_ctrl's words
    TimeCtrlPlayClock m_clock{m_clocks};
    std::unique_ptr<control::CtrlEngines> m_engines;
    std::array<CBookSlot, kBookSlots> m_books;
    ProgramSounds m_sounds;
    // The move handler's neighbours: the book lists, the online platform, the move sounds, and the record of a
    // finished game kept as the last file for the next start.
    class DocNeighbours : public OnlinePlayNeighbours {
    public:
        DocNeighbours(std::span<CBookSlot> books, const CChessGame& game, const ProgramSounds& sounds,
                      const LinkServices& link)
            : OnlinePlayNeighbours(books, game), m_sounds(sounds), m_link(link) {}
        void RememberLastFile(const std::string& path) override;
        void PlayMoveSounds(const CChessGame& game, int moverIndex) override {
            m_sounds.PlayMoveSounds(game, moverIndex);
        }
        // The linked board: its grid, the clicks of a move into it and its reference boards.
        play::LinkGrid LinkBoardGrid() override;
        bool LinkTargetTakesClicks() override;
        void PostLinkClicks(play::Point from, play::Point to) override;
        void CopyBoardToLink(const CChessGame& game, bool bothBoards) override;
        void CloudQueryOnItsWay(std::uint64_t position) override {
            if (announceCloudQuery) announceCloudQuery(position);
        }
        void CloudQueryDropped() override {
            if (dropCloudQuery) dropCloudQuery();
        }

        std::function<void(play::Point from, play::Point to)> linkClicks;
        std::function<void(std::uint64_t position)> announceCloudQuery;
        std::function<void()> dropCloudQuery;

    private:
        const ProgramSounds& m_sounds;
        const LinkServices& m_link;  // the document's, made after this
    };
    DocNeighbours m_bookNeighbours{m_books, *m_game, m_sounds, m_link};
    play::GameAutoSaver m_saver;
    // Made before the move handler, which sends the local moves on its connection, and gone after it.
    std::unique_ptr<online::LanSession> m_lan;
    std::unique_ptr<play::MoveHandler> m_handler;
    std::unique_ptr<control::ControlThread> m_control;
    bool m_controlStarted = false;
    // Windows and the screen link, as the document's own commands reach them.
    platform::MessageTarget* m_frame = nullptr;
    platform::MessageTarget* m_view = nullptr;
    platform::MessageTarget* m_bookPanes[2] = {};  // the book moves pane and the auxiliary book pane
    DocumentWindows m_windows;
    LinkServices m_link;
    // Kept for other processes, which open it by name; nothing here reads or writes it.
    platform::NamedSharedMemory m_shared;
    // The online platform's session thread and the dispatcher of its lines, started with the
    // control thread; declared last, so the thread is gone before what it uses.
    online::OnlineContext m_ytContext;
    std::unique_ptr<platform::ChildProcess> m_shutdownCommand;  // the game limit's shutdown, once started
    std::unique_ptr<online::ServerLineDispatcher> m_ytDispatcher;
    std::unique_ptr<online::OnlineSessionThread> m_ytSession;
};
