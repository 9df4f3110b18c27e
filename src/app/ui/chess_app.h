#pragma once
#include "book/cloud_best_move.h"
// The application: start-up builds everything the program runs on in one fixed order (settings
// version, layout store, document, frame and view, overlays, books and engines, the control
// thread, the last game, the first-run notice); shutdown ends the document's play side, then
// the windows, then the document, then writes the layout store.
#include <QObject>

#include <memory>
#include <optional>
#include <string>

#include "app/chess_doc.h"
#include "app/close_request.h"
#include "app/copy_line_gate.h"
#include "app/startup_hooks.h"
#include "app/ui/mini_board_popup.h"
#include "app/update_check_thread.h"
#include "app/workspace_store.h"
#include "platform/instance_channel.h"

class BoardPlay;
class BusyWindowRelay;
class CChessView;
class CChessDoc;
class CMainFrame;
class GameVerdictDisplay;
class PaneContents;
class CRunWaitWnd;
class CountdownOverlay;
class LeagueDock;

class ProgramLink;

class CChessApp {
public:
    // recordFile: the record named on the command line (GBK), empty for none.
    explicit CChessApp(std::string recordFile, StartupHooks hooks = {});
    ~CChessApp();
    CChessApp(const CChessApp&) = delete;
    CChessApp& operator=(const CChessApp&) = delete;

    // The start-up sequence; false when the program cannot run.
    bool InitInstance();
    // The shutdown sequence, then the event loop is told to end. Runs once.
    void Shutdown();

    CMainFrame* Frame() const { return m_frame.get(); }
    GameVerdictDisplay* Verdict() const { return m_verdict; }
    CChessDoc* Document() const { return m_doc.get(); }
    CChessView* View() const { return m_view; }
    PaneContents* Contents() const { return m_contents.get(); }
    bool ShutDown() const { return m_shutDown; }

    // Hands the record file (or, without one, a wake-up) to a copy already running from the same
    // program folder; true when one took it and this copy has nothing more to do.
    static bool HandToRunningCopy(const std::string& recordFile);

private:
    // The document, the frame and the view wired to each other, in steps (chess_app.cpp).
    void CreateDocumentAndFrame();
    void CreateFrameAndView();
    void WirePlayWindows(play::PlayWindows& play);
    void WireControlServices(control::ControlServices& control);
    void WireDocumentWindows(CChessDoc::DocumentWindows& document);
    void CreateDocument(CChessDoc::Windows& windows);
    void WireView();
    void WirePanes();
    void WireRoutes();
    bool RouteDocumentCommand(unsigned id);
    bool RouteViewCommand(unsigned id);
    void OpenEngineSettings();
    // The engine manager; true when it was closed with OK.
    bool OpenEngineManager();
    void OpenLoadEngineDialog();
    bool RouteAppCommand(unsigned id);
    void OpenRecordFile();
    void OpenHotKeyDialog();
    void WatchOptionStates();
    void UpdateOptionStates();
    void OpenCommunicationLog();
    // The book panes in their docks and the book commands (app_book_windows.cpp).
    void InstallBookPanes();
    void InstallGameDbPane();
    void InstallCloudPane();
    std::unique_ptr<MiniBoardPopup> MakeMiniBoardPopup(MiniBoardPopup::Placement placement);
    bool RouteBookCommand(unsigned id);
    void ShowBooksAsTheyAreNow();
    // The record file tools: sorter, converter, header editor, file-type association
    // (app_record_tools.cpp).
    bool RouteRecordToolCommand(unsigned id);
    // The online session's commands: status refresh, table list, game over, countdown.
    bool RouteOnlineCommand(unsigned id);
    // The LAN game's settings dialog, pane and command combo, and the download dialog
    // (app_lan_windows.cpp).
    void AddLanWindows(CChessDoc::Windows& windows);
    void InstallLanPane();
    bool RouteLanCommand(unsigned id);
    void InstallOnlinePanes();
    void OnOnlineLogin();
    void OnOnlineSettings();
    void OnOnlineKeepAlive();
    bool OnOnlineToolbarCommand(unsigned id);
    void OnOnlineStatus();
    void OnOnlineTableList();
    void EditGameHeader();
    void ShowBusy(bool on);
    void PlaceAtFirstRun();
    void RestoreLastGame();
    void CheckForUpdates();
    void ShowFirstRunNotice();
    void SendFirstNotifications();
    void ListenForOtherCopies();
    void ExitInstance();

    std::string m_recordFile;
    StartupHooks m_hooks;
    WorkspaceStore m_store;
    UpdateCheckThread m_updateCheck;
    // The cloud pane's best-move answer on its way to the control thread.
    std::shared_ptr<CloudBestMove> m_cloudBest = std::make_shared<CloudBestMove>();
    std::unique_ptr<CMainFrame> m_frame;
    GameVerdictDisplay* m_verdict = nullptr;         // owned by the frame
    CChessView* m_view = nullptr;                    // owned by the frame
    std::unique_ptr<BoardPlay> m_boardPlay;          // outlives the document's control thread
    std::unique_ptr<BusyWindowRelay> m_controlBusy;  // the control thread's busy window; outlives it too
    std::unique_ptr<CChessDoc> m_doc;
    std::unique_ptr<PaneContents> m_contents;
    // The mini-board popups of the analysis pane, the game-database pane and the cloud book pane.
    std::unique_ptr<MiniBoardPopup> m_analysisPopup, m_gameDbPopup, m_cloudPopup;
    std::unique_ptr<LeagueDock> m_league;
    std::unique_ptr<CountdownOverlay> m_countdown;
    std::unique_ptr<CRunWaitWnd> m_busy;
    // The screen link; its poll reads what the document's view shows, so it ends before both.
    std::unique_ptr<ProgramLink> m_link;
    // A close asked for while the window thread pumps messages waits until the pumping is over.
    // Its put-off calls are queued on the context, so that none outlives the application.
    QObject m_closeCalls;
    CloseRequest m_close;
    // Later copies find this one from the start of start-up; their lines wait for its end.
    CopyLineGate m_otherCopies;
    platform::InstanceChannel m_channel;  // declared last: its thread ends before the gate goes
    bool m_shutDown = false;
    bool m_starting = false;
    bool m_loadingEngines = false;  // start-up loads the default engines
    bool m_closeRequested = false;
};
