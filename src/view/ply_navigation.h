#pragma once
// Stepping the main game through its record for the board view: the control thread carries out
// the view's go-to-ply request here, one ply forward or back (the view redraws the move) or a
// jump (the view repaints). After every step the book lists are rebuilt and the panes hear of
// the new ply, in the order they expect.
#include <functional>
#include <span>

#include "book/book_slot.h"
#include "core/chess_game.h"
#include "platform/messages.h"
#include "play/play_state.h"
#include "view/view_shared_state.h"

// The windows that hear of a step.
struct NavigationWindows {
    platform::MessageTarget* view = nullptr;
    platform::MessageTarget* bookMoves = nullptr;
    platform::MessageTarget* auxBook = nullptr;
    platform::MessageTarget* curve = nullptr;
    platform::MessageTarget* history = nullptr;
    platform::MessageTarget* gameDb = nullptr;
    platform::MessageTarget* cloud = nullptr;
};

struct NavigationParts {
    CChessGame& game;
    ViewSharedState& view;
    play::PlayFlags& flags;
    std::span<CBookSlot> books;
    NavigationWindows windows;
    // An event sound of the "Sound" folder ("skip.wav"); silent when the sound option is off.
    std::function<void(const char* file)> playSound;
    // Announces the move that produced the shown position (the spoken-move option decides).
    std::function<void(const CChessGame&)> announceMove;
    // Builds the engine position command of the shown position again.
    std::function<void()> rebuildEngineCommand;
};

// A ply above this asks only for the view and the panes to follow the game as it stands.
inline constexpr int kRefreshPly = 10000;

class PlyNavigator {
public:
    explicit PlyNavigator(NavigationParts parts) : m_p(std::move(parts)) {}

    // Shows the main game at ply; returns the ply shown afterwards. Control thread only.
    // navigationPending: the control thread carries out the user's request, so a request that
    // steps nothing still rebuilds the engine position.
    int GotoPly(int ply, int selectRow, int setEngine, bool navigationPending = false);

private:
    void Refresh();
    void RebuildBookLists();
    void TellPanes(bool selectRow);

    NavigationParts m_p;
};

// The go-to-ply request of a navigation command, written by the GUI thread: the ply, with the
// history pane's row selected and the engine position rebuilt.
void RequestPly(ViewSharedState& view, int ply);
// The go-to-ply request of a pane (the history pane's chosen row, the score curve's double-click):
// the ply is always taken; the row and engine words and the user's navigation only when the ply
// is not the one shown, so choosing the shown row steps nothing.
void RequestPlyFromPane(ViewSharedState& view, int ply, int selectRow, int shownPly);
