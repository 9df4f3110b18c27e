#pragma once
// The board view's part in play: the click routine and the ply navigation that the control
// thread runs, the record cut, and the navigation commands of the menus. The hooks go into the
// control thread's services before the document exists; the document is attached afterwards.
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "control/control_thread.h"
#include "play/move_handler.h"
#include "view/board_click.h"
#include "view/ply_navigation.h"

class BoardBookDialogs;
class CChessDoc;
class CChessView;

class BoardPlay {
public:
    // analysisPane: the engine analysis pane; setStatusText: a pane of the frame's status bar.
    BoardPlay(CChessView& view, const play::PlayWindows& windows, platform::MessageTarget* analysisPane,
              std::function<void(int pane, const std::string& text)> setStatusText);
    ~BoardPlay();
    BoardPlay(const BoardPlay&) = delete;
    BoardPlay& operator=(const BoardPlay&) = delete;

    void FillControlServices(control::ControlServices& services);
    // showBusy: the busy window over the board (GUI thread), shown while a CTRL click writes a book.
    void Attach(CChessDoc& doc, std::function<void(bool shown)> showBusy);

    // The view's commands: the first, previous, next and last ply (ID_GAME_FIRST to ID_GAME_LAST), the piece
    // sets (32880 to 32886, 45000 to 45100) and the new position (1730); false for others.
    bool OnViewCommand(unsigned id);
    // Whether a navigation command (ID_GAME_FIRST to ID_GAME_LAST) can be used now; none for other commands.
    std::optional<bool> NavigationState(unsigned id) const;

private:
    bool OnNavigationCommand(unsigned id);
    // A new game or position stands in the main game: book lists, panes, status bar and view.
    void OnNewPosition();

    CChessView& m_view;
    // The view belongs to the frame, which the program's shutdown ends before the board play.
    QPointer<CChessView> m_viewAlive;
    play::PlayWindows m_windows;
    platform::MessageTarget* m_analysisPane;
    std::function<void(int pane, const std::string& text)> m_setStatusText;
    CChessDoc* m_doc = nullptr;
    std::unique_ptr<BoardBookDialogs> m_bookDialogs;  // before the click routine that asks it
    std::unique_ptr<BoardClick> m_click;
    std::unique_ptr<PlyNavigator> m_navigator;
};
