#pragma once
// The board view's editing, orientation, replay and take-back commands, apart from the widget:
// they change the view's copy of the position (the edit board while editing), the main game and
// the orientation word, and reach the windows through the hooks below. Entering and leaving the
// editing mode is asked of the control thread (request 22), which has the GUI thread run it while
// it waits.
#include <atomic>
#include <functional>
#include <optional>

#include "platform/messages.h"
#include "view/board_edit.h"
#include "view/view_copy.h"

class CChessGame;

class BoardEditor {
public:
    struct Hooks {
        platform::MessageTarget* history = nullptr;  // the move-history pane
        platform::MessageTarget* bookMoves = nullptr;
        platform::MessageTarget* auxBook = nullptr;
        platform::MessageTarget* gameDb = nullptr;
        platform::MessageTarget* cloud = nullptr;
        std::function<void(bool shown)> showClocks;
        std::function<void()> layoutClocks;  // the clocks' places for the orientation
        std::function<board_edit::WindowRect()> windowRect;
        std::function<void(const board_edit::WindowRect&)> setWindowRect;
        std::function<void()> repaint;      // the board layer drawn anew and the view repainted
        std::function<void()> newGame;      // the document's new game
        std::function<void()> newPosition;  // command 1730 to the view
        std::function<void()> rebuildBookLists;
        std::function<void()> recountClocks;  // the clocks from the move times up to the shown ply
        std::function<void()> rebuildEnginePosition;
        std::function<void()> playNewGameSound;
        std::function<void()> documentSaved;                         // the modified flag cleared
        std::function<void(const board_edit::GotoPly&)> requestPly;  // the view's go-to-ply request
        std::function<void(int interval)> startReplayTimer;
        std::function<void()> stopReplayTimer;
        std::function<void()> stopSearchTimer;
        std::function<void(int ply)> gotoPlyNow;     // the view steps the game at once (take-back)
        std::function<void(const char* gbk)> tell;   // a message box
        std::function<int()> linkPly;                // the ply the screen link last synchronised
        std::function<void()> analysisMode;          // command ID_ENGINE_ANALYSIS posted to the main frame
        platform::MessageTarget* verdict = nullptr;  // shows how the game ended: told that it goes on
    };

    // boardFlip: the program's one orientation word, which the board's play and the panes read.
    BoardEditor(CChessGame& game, ViewCopy& copy, std::atomic<int>& boardFlip, Hooks hooks);

    int Flip() const { return m_nBoardFlip; }
    int MarkMove() const { return m_nMarkMove; }
    bool Editing() const;
    bool Replaying() const;

    // Request 22: enters the editing mode, or leaves it with the edited position as the new game.
    void ToggleBoardEdit();
    void CancelEdit();
    void ClearBoard();
    void InitialBoard();
    void SwapColours();
    void SetSideToMove(int side);
    void MirrorBoard();
    void FlipBoard();
    void RotateBoard();
    // A new position always shows the board in its normal orientation; the clocks of a turned
    // board go back to their places.
    void ResetOrientation();

    void AutoReplay(int replayInterval);
    void ReplayTick();
    // Command 1785 (the control thread's answer to request 19).
    void TakeBack();
    // ID_ENGINE_ANALYSE_PIECE: the engine analyses only the moves of the selected piece (a piece id of the view).
    void AnalysePiece(int selectedPiece);
    // Cuts the record after the game's current ply; bRecountClocks recounts both clocks.
    void TruncateGame(bool bRecountClocks);

private:
    void EnterEditing();
    void LeaveEditing();
    void MirrorMainGame();
    void ReloadCopy();
    void TellBookAndSearchPanes();

    CChessGame& m_game;
    ViewCopy& m_copy;
    Hooks m_hooks;
    std::atomic<int>& m_nBoardFlip;
    int m_nMarkMove = 0;
    board_edit::WindowRect m_rcStored, m_rcEditing;
};
