#pragma once
// The league in the main window: the league flow behind the league pane, the pane's tree in its
// dock, the league menu's commands (they only leave requests for the control thread, which
// hands them to the flow between two of its passes) and the dialogs the flow asks for.
#include <functional>
#include <memory>
#include <optional>

class CChessApp;
class CChessDoc;
class CChessMatchBar;
class CChessView;
class CMainFrame;
namespace league {
class LeagueRunner;
}

class LeagueDock {
public:
    // openEngineManager shows the engine manager, where the participants are ticked; true on OK.
    // showBusy shows or hides the program's busy window while engines load.
    LeagueDock(CMainFrame& frame, CChessView& view, CChessDoc& doc, std::function<bool()> openEngineManager,
               std::function<void(bool shown)> showBusy);
    ~LeagueDock();
    LeagueDock(const LeagueDock&) = delete;
    LeagueDock& operator=(const LeagueDock&) = delete;

    // The league menu's commands; true when the command is one of them.
    bool OnCommand(unsigned id);
    // Whether a league command is available now; nothing for other commands.
    std::optional<bool> IsEnabled(unsigned id) const;

private:
    CMainFrame& m_frame;
    CChessDoc& m_doc;
    std::unique_ptr<league::LeagueRunner> m_runner;
    CChessMatchBar* m_bar = nullptr;  // owned by the pane
};
