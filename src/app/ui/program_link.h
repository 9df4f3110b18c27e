#pragma once
// The screen link inside the program: its commands (the starts, the requests the control thread
// serves, the scheme choice), the poll's timer and tick on the document's game, the pictures and
// model the recognisers read, and the move handler's view of the linked board.
//
// The poll's thread never reads the main game: it reads the copy taken whenever the board view
// takes its own, which happens on the interface's thread while the control thread waits for it.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/engine_services.h"
#include "link/link_poll.h"
#include "link/link_start.h"
#include "link/link_timer.h"
#include "link/recognition_context.h"
#include "platform/x11_windows.h"

class CChessDoc;
class CChessGame;
class CMainFrame;
class CChessView;
class QComboBox;
class LinkBoardNotice;
class LinkFinderHost;
class WindowFinder;

class ProgramLink : public LinkStartHost {
public:
    // The display of the other programs' windows: like $DISPLAY, "" for $DISPLAY itself.
    explicit ProgramLink(std::string display = "");
    ~ProgramLink() override;

    // The recognisers' pictures and model from the program folder (ending in "/"); what is
    // missing leaves its recogniser without data.
    void LoadRecognitionData(const std::string& programFolder);
    void ReleaseRecognitionData();

    // What the control thread and the document drive: the poll's timer and the reference boards.
    LinkServices Services();
    // Once the document and its windows exist.
    void Attach(CChessDoc& doc, CMainFrame& frame, CChessView& view);
    // The toolbar's scheme list from "connect.db", the remembered scheme chosen.
    void FillSchemeCombo(QComboBox& combo);
    // The window finder the settings dialog hands its icon's drags to; none leaves the icon idle.
    void SetFinder(LinkFinderHost* finder) { m_finder = finder; }

    // The link's commands; false for any other.
    bool OnCommand(unsigned id);
    // The view's command 1732, posted when the link dialog closed with OK: the toolbar's scheme
    // combo shows the scheme the dialog left chosen ([MyConnect] ChooseIndex) and makes it the
    // current one, as choosing it there does.
    void OnLinkStarted();
    // Whether a link command can be chosen now; nothing for other commands.
    static std::optional<bool> IsEnabled(unsigned id);
    // The board view copied the game: the poll's copy follows.
    void OnGameShown(const CChessGame& game);
    // The poll stops for good (before the document ends): a start the control thread asks for
    // afterwards does nothing.
    void StopTimer();

    // ---- What the link sees of the program ----
    MainGameView Game() override;
    ControllerView Controller() override;
    void SetPendingMove(int move, int flag) override;
    void PostFrameCommand(unsigned command) override;
    bool EngineLoaded() override;
    void Tell(const std::string& text, platform::Icon icon) override;
    platform::WindowHandle ChooseTarget(const std::vector<platform::WindowHandle>& candidates) override;
    void StopClocks() override;
    void StopSearchTimer() override;
    void StopLinkTimer() override;
    void StartLinkTimer(int intervalMs) override;
    void ApplyOptions(const LinkStartOptions& options) override;
    void SetUpGame(const std::string& fen, bool blackAtBottom) override;
    void BeginThinking(int mode) override;
    void EnginePlays(int side) override;

    platform::WindowSystem& Windows() { return m_windows; }

private:
    void StartLink(const LinkStartRequest& request, const LinkStartOptions& options);
    // Command 1776: the settings dialog, then what its ending button asks for.
    void OnLinkGeneric();
    // The toolbar's scheme list again after the dialog changed schemes.
    int ToolbarSchemeIndex() const;
    // Refills the toolbar's scheme list with the scheme at list index `selected` chosen.
    void RefillSchemeCombo(int selected, bool deleted);
    // The timing adjustment dialog; confirmed values apply at once.
    void OnAdjustLinkTiming();
    LinkStartRequest UniversalRequest() const;

    platform::X11Windows m_windows;
    RecognitionData m_data;
    CChessDoc* m_doc = nullptr;
    CMainFrame* m_frame = nullptr;
    CChessView* m_view = nullptr;
    LinkFinderHost* m_finder = nullptr;
    LinkBoardNotice* m_notice = nullptr;  // the frame's status bar owns it
    std::unique_ptr<WindowFinder> m_windowFinder;
    std::mutex m_gameMutex;
    MainGameView m_game;
    std::unique_ptr<LinkPoll> m_poll;
    // Starts and stops of the poll's timer come from the interface's and the control thread.
    std::mutex m_timerMutex;
    LinkTimer m_timer;
    bool m_ended = false;
};
