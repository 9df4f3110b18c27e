#pragma once
// The window finder of the link settings dialog: while the user drags its cross over another
// program, every mouse move finds the window under the cursor, its top-level window and the lobby
// window of the program that started it, names the scheme by the finder's rules, calibrates or
// reads the board there and shows the FEN read as the dialog's caption and the pieces on its
// preview board. The current scheme takes the name, the title and what the calibration found.
#include <functional>

#include "link/link_finder_host.h"
#include "link/recognition_context.h"
#include "link/window_finder_rules.h"

class WindowFinder : public LinkFinderHost {
public:
    struct Parts {
        platform::WindowSystem& windows;
        const RecognitionData& data;
        int ownProcessId = 0;
        // The program's main window, which the finder passes over; 0 for none.
        std::function<platform::WindowHandle()> mainFrame;
        // The process that started a process, 0 when unknown.
        std::function<int(int)> parentProcess;
    };

    explicit WindowFinder(Parts parts);

    // The dialog takes and gives back the mouse itself; the finder works only on the moves.
    void OnFinderPress(LinkFinderDialog&) override {}
    void OnFinderMove(LinkFinderDialog& dialog, platform::ScreenPoint cursor) override;
    void OnFinderRelease(LinkFinderDialog&) override {}
    void OnTargetFound(LinkFinderDialog& dialog) override;

    // What the last move found of the program's lobby.
    platform::WindowHandle Lobby() const { return m_lobby; }
    int LobbyProcess() const { return m_lobbyProcess; }

private:
    void Run(LinkFinderDialog& dialog, platform::ScreenPoint cursor);
    // The top-level window that holds `window`.
    platform::WindowHandle RootOf(platform::WindowHandle window);
    // The first window of the starting process whose title names a lobby, else the last one of
    // that process looked at; its title.
    std::string FindLobby(platform::WindowHandle root);
    void Carry(LinkFinderDialog& dialog, CurrentScheme::Snapshot& scheme, const FinderOutcome& outcome,
               bool firstGroup);
    // Runs a reading of the outcome's action; false when there is none to run.
    bool Read(LinkFinderDialog& dialog, CurrentScheme::Snapshot& scheme, FinderAction action, int code);
    void ShowFen(LinkFinderDialog& dialog);
    void Apollo(LinkFinderDialog& dialog, CurrentScheme::Snapshot& scheme);

    Parts m_parts;
    bool m_busy = false;
    bool m_showing = false;
    platform::WindowHandle m_lobby = 0;
    int m_lobbyProcess = 0;
    // Of the run in progress.
    platform::WindowHandle m_root = 0;
    platform::ScreenPoint m_point;  // the cursor in the root window's coordinates
};
