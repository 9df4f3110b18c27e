#pragma once
// The board click routine. The view's button handler only stores the click and raises request
// 50; the control thread runs this routine, which selects a piece on the first click and, on the
// second, tests the move and hands it on as the pending move. With SHIFT down it marks the move
// for analysis, with CTRL down it adds the move to an opening book, and inside a loaded record it
// steps the record or, in a game of the program's own, asks before cutting the later moves.
// Questions go through the prompter; the view repaints when asked.
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "book/book_slot.h"
#include "clock/time_ctrl.h"
#include "core/chess_game.h"
#include "engine/engine_ctrl.h"
#include "play/play_state.h"
#include "view/view_shared_state.h"

// What the click routine returns.
enum BoardClickResult : int {
    kClickNothing = 0,  // a piece selected, a miss, a refusal or a question answered so
    kClickAddedToBook = 1,
    kClickPendingMove = 2,
    kClickReplayStep = 3,  // the go-to-ply request names the record's next ply
    kClickMarked = 4,      // the move was marked for analysis
};

// What the entry dialog of a new book move shows and returns.
struct BookEntryValues {
    std::string caption;  // GBK
    int win = 1, draw = 0, lost = 0, score = 1, valid = 1;
    std::string memo;    // GBK
    int bookChoice = 0;  // the book chosen in the dialog: its slot index + 1, 0 unset
};

struct BoardClickServices {
    // An event sound of the "Sound" folder ("pick.wav", "deng.wav"); silent when the sound
    // option is off or the file is missing.
    std::function<void(const char* file)> playSound;
    // The view paints the selection and the mark anew.
    std::function<void()> repaint;
    // Hands the move to the controller (origin 0: a board click).
    std::function<void(int move)> setPendingMove;
    std::function<void()> stopSearchTimer;
    // Cuts the record after the shown ply, recounting the clocks.
    std::function<void()> truncateGame;
    // The book chooser: the chosen slot index, none when cancelled.
    std::function<std::optional<int>()> chooseBook;
    // The entry dialog of a new book move; false when cancelled.
    std::function<bool(BookEntryValues&)> editBookEntry;
    // The busy window over the main window during a book write.
    std::function<void(bool shown)> showBusyWindow;
    // UM_VYNMOVES_UPDATE to the book moves pane and the auxiliary book pane.
    std::function<void()> updateBookPanes;
    // A click while the board is being edited.
    std::function<void(const ViewClick&)> editBoardClick;
};

struct BoardClickParts {
    CChessGame& game;
    CEngineCtrl& ctrl;
    CTimeCtrl& clocks;
    play::PlayFlags& flags;
    std::span<CBookSlot> books;
    // The document's record path: empty or "qvxn" for a game started in the program.
    const std::string& recordPath;
    ViewSharedState& view;
    BoardClickServices services;
};

class BoardClick {
public:
    explicit BoardClick(BoardClickParts parts) : m_p(std::move(parts)) {}
    // Runs one stored click; control thread only.
    int Process();

private:
    bool IsOwnPiece(int viewSquare) const;
    bool InMainBookList(int move) const;
    int Select(int viewSquare);
    void DropSelection();
    bool RefusedByQuestions(uint32_t flags);
    std::optional<int> InsideRecord(int move, int modifiers);
    bool BookWriteAllowed() const;
    std::optional<int> AddToBook(int move);
    int InsertBookRow(int move, int slot);
    int Play(int move);
    int LastMove() const;
    int Flip() const { return m_p.flags.boardFlip; }
    template <class F, class... A>
    void Call(const F& service, A&&... args) const {
        if (service) service(std::forward<A>(args)...);
    }

    BoardClickParts m_p;
};
