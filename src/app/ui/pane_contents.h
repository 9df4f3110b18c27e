#pragma once
// The contents of the frame's move-history and score-curve panes, and the board view's editing,
// clipboard and appearance commands, wired to the document, the frame and the layout store.
#include <memory>

class BoardEditCommands;
class CChessCurveBar;
class CChessDoc;
class CChessView;
class ClockDisplay;
class CHisMoveBar;
class CMainFrame;
class LayoutValues;
class ViewClipboardCommands;
class WorkspaceStore;
namespace platform {
class MessageTarget;
}

class PaneContents {
public:
    // verdict: the window that shows how the last game ended.
    PaneContents(CMainFrame& frame, CChessDoc& document, CChessView& view, WorkspaceStore& store,
                 platform::MessageTarget* verdict);
    ~PaneContents();

    CHisMoveBar* History() const { return m_history; }
    CChessCurveBar* Curve() const { return m_curve; }
    BoardEditCommands& BoardEdit() { return *m_boardEdit; }
    ViewClipboardCommands& Clipboard() { return *m_clipboard; }
    // The two clock displays on the board view, [0] black's and [1] red's.
    ClockDisplay* Clock(int index) const { return m_clocks[index]; }

private:
    std::unique_ptr<LayoutValues> m_layout;
    CHisMoveBar* m_history = nullptr;  // owned by their panes
    CChessCurveBar* m_curve = nullptr;
    ClockDisplay* m_clocks[2] = {};  // owned by the view
    std::unique_ptr<BoardEditCommands> m_boardEdit;
    std::unique_ptr<ViewClipboardCommands> m_clipboard;
};
