#pragma once
// The board view's editing, orientation, replay and take-back commands on the GUI thread: the
// menu commands by id, the control thread's request to enter or leave the editing mode (sent here
// so that the window work happens on this thread while the control thread waits), and the replay
// timer.
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <optional>

#include "platform/messages.h"
#include "view/board_editor.h"

class CChessView;
class QWidget;

class BoardEditCommands : public QObject, public platform::MessageTarget {
public:
    // hooks: the panes and the document's parts; the view's and the main window's own hooks are
    // filled in here.
    // boardFlip: the program's orientation word (the document's).
    BoardEditCommands(CChessView& view, CChessGame& game, std::atomic<int>& boardFlip, QWidget& mainWindow,
                      BoardEditor::Hooks hooks);
    ~BoardEditCommands() override;

    // A command of the view's menu; false when it is none of these or not enabled now.
    bool OnCommand(unsigned id);
    // A command sent to the view: a new position turns the board upright (and the view goes on to
    // show it); the control thread's take-back is served here. True when it was served.
    bool OnViewCommand(unsigned id);
    platform::LResult OnMessage(platform::Message& message) override;
    // How the command's menu item looks now; none for other commands.
    std::optional<board_edit::CommandLook> LookOf(unsigned id) const;

    BoardEditor& Editor() { return m_editor; }
    // Whether "move now" can be asked: an engine plays the side to move, or analyses.
    void SetMoveNowAllowed(std::function<bool()> allowed) { m_moveNowAllowed = std::move(allowed); }

private:
    CChessView& m_view;
    CChessGame& m_game;
    QWidget& m_mainWindow;
    BoardEditor m_editor;
    QTimer m_replay;
    std::function<bool()> m_moveNowAllowed;
};
