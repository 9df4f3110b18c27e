#include "view/board_click.h"

#include <mutex>

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "book/book_lookup.h"
#include "book/book_slots.h"
#include "core/notation.h"
#include "platform/format_text.h"
#include "platform/messages.h"
#include "platform/prompter.h"

namespace {

constexpr const char* kBookMoveOnly =
    "\xD2\xD1\xC9\xE8\xD6\xC3'\xBF\xE2\xD5\xD0\xC4\xA3\xCA\xBD',\xC7\xEB\xD7\xDF\xB1\xBE\xB5\xD8\xD6\xF7\xBF\xE2\xD3"
    "\xD0\xD0\xA7\xD7\xC5\xB7\xA8\xA3\xA1";
constexpr const char* kBannedMove =
    "\xD5\xE2\xB2\xBD\xC6\xE5\xBD\xAB\xCE\xA5\xB7\xB4\xC6\xE5\xB9\xE6\xBD\xFB\xC0\xFD\xA3\xAC\xB8\xF8\xB6\xD4\xCA\xD6"
    "\xB4\xB4\xD4\xEC\xBB\xFA\xBB\xE1\xA3\xA1\n\xCA\xC7\xB7\xF1\xB8\xFC\xBB\xBB\xB1\xF0\xB5\xC4\xD7\xC5\xB7\xA8\xA3"
    "\xBF";
constexpr const char* kSuicideMove =
    "\xD5\xE2\xB2\xBD\xC6\xE5\xCA\xC7\xD7\xD4\xC9\xB1\xD0\xD4\xD7\xC5\xB7\xA8\xA3\xA1\n\xCA\xC7\xB7\xF1\xB8\xFC\xBB"
    "\xBB\xB1\xF0\xB5\xC4\xD7\xC5\xB7\xA8\xA3\xBF";
constexpr const char* kManualPlayedMoves =
    "\xC8\xCB\xBB\xFA\xC4\xA3\xCA\xBD\xCF\xC2\xB2\xBB\xD4\xCA\xD0\xED\xD0\xDE\xB8\xC4\xD2\xD1\xD7\xDF\xC6\xE5\xB2\xBD!";
constexpr const char* kRecordMode =
    "\xB4\xF2\xC6\xD7\xC4\xA3\xCA\xBD\xCF\xC2\xB2\xBB\xC4\xDC\xB8\xC4\xB2\xBD!\r\n\r\n\xBF\xC9\xCD\xAC\xCA\xB1\xB0\xB4"
    "\xCF\xC2SHIFT\xBC\xFC\xB7\xD6\xCE\xF6\xB8\xC3\xD7\xC5\xB7\xA8!";
constexpr const char* kCutLaterMoves =
    "\xD7\xDF\xC6\xE5\xBA\xF3\xA3\xAC\xBD\xAB\xBB\xE1\xC7\xE5\xB3\xFD\xBA\xF3\xD0\xF8\xD7\xC5\xB7\xA8\xBA\xCD\xD7\xA2"
    "\xCA\xCD\xA1\xA3\n\xCA\xC7\xB7\xF1\xBC\xCC\xD0\xF8\xA3\xBF";
constexpr const char* kInBookWithoutExtension =
    "\xBF\xAA\xBE\xD6\xBF\xE2 {%s} \xD6\xD0\xD2\xD1\xD3\xD0\xB4\xCB\xD7\xC5\xB7\xA8\xA3\xA1\r\n\xD7\xDF\xD5\xE2\xB2"
    "\xBD\xC6\xE5\xC2\xF0\xA3\xBF";
constexpr const char* kInBook =
    "\xBF\xAA\xBE\xD6\xBF\xE2{%s}\xD6\xD0\xD2\xD1\xD3\xD0\xB4\xCB\xD7\xC5\xB7\xA8\xA3\xA1\r\n\xD7\xDF\xD5\xE2\xB2\xBD"
    "\xC6\xE5\xC2\xF0\xA3\xBF";
constexpr const char* kInsertCaption = "\xB2\xE5\xC8\xEB\xD7\xC5\xB7\xA8\xA3\xBA %.8s";
// 写入开局库失败，开局库保持原样！ (the book panes' words for a failed write)
constexpr const char* kBookWriteFailed =
    "\xD0\xB4\xC8\xEB\xBF\xAA\xBE\xD6\xBF\xE2\xCA\xA7\xB0\xDC\xA3\xAC\xBF\xAA\xBE\xD6\xBF\xE2\xB1\xA3\xB3\xD6\xD4\xAD"
    "\xD1\xF9\xA3\xA1";
// 开局库中已经存在此记录，无需插入！ (the book panes' words for a move the book holds)
constexpr const char* kAlreadyInChosenBook =
    "\xBF\xAA\xBE\xD6\xBF\xE2\xD6\xD0\xD2\xD1\xBE\xAD\xB4\xE6\xD4\xDA\xB4\xCB\xBC\xC7\xC2\xBC\xA3\xAC\xCE\xDE\xD0\xE8"
    "\xB2\xE5\xC8\xEB\xA3\xA1";

platform::Answer Ask(const char* text, platform::Buttons buttons) {
    return platform::AskUser(text, {}, buttons, platform::Icon::Question);
}

bool IsBoardSquare(int square) {
    const int row = square >> 4, column = square & 15;
    return row >= 3 && row <= 12 && column >= 3 && column <= 11;
}

// "Opening book {name} already has this move": the name is the file name of the book's path;
// a name with an extension is shown without it and set off by blanks.
std::string AlreadyInBookQuestion(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name.resize(dot);
        return platform::FormatText(kInBookWithoutExtension, name.c_str());
    }
    return platform::FormatText(kInBook, name.c_str());
}

}  // namespace

int BoardClick::LastMove() const {
    const CChessGame& game = m_p.game;
    return game.m_nPly > 1 ? static_cast<int>(game.m_history[game.m_nPly - 1] & 0xFFFF) : 0;
}

bool BoardClick::IsOwnPiece(int viewSquare) const {
    const int piece = m_p.game.m_board[ToViewSquare(viewSquare, Flip())];
    return piece != 0 && (piece & m_p.game.m_nSide) != 0;
}

int BoardClick::Select(int viewSquare) {
    Call(m_p.services.playSound, "pick.wav");
    m_p.view.m_nSelPiece = m_p.game.m_board[ToViewSquare(viewSquare, Flip())];
    m_p.view.m_nMarkMove = viewSquare << 8;
    Call(m_p.services.repaint);
    // At the end of a finished game the clock stays stopped: a mated side has no move to make, and
    // a move played on starts the clocks of the game that goes on.
    const bool atFinishedEnd = g_nGameResult != RESULT_NONE && m_p.game.m_nPly == m_p.game.m_nLastPly;
    if (!g_bLinkActive && !g_bOnlineGame && !atFinishedEnd && !m_p.clocks.IsClockRunning())
        m_p.clocks.StartClock(m_p.game.m_nSide >> 5);
    return kClickNothing;
}

void BoardClick::DropSelection() {
    m_p.view.m_nSelPiece = 0;
    const int last = LastMove();
    m_p.view.m_nMarkMove = last ? ToViewMove(static_cast<MOVE>(last), Flip()) : 0;
    Call(m_p.services.repaint);
}

int BoardClick::Process() {
    if (g_nCtrlState == kStateEditing) {
        Call(m_p.services.editBoardClick, m_p.view.Click());
        return kClickNothing;
    }
    if (g_nCtrlState == kStateReplay) return kClickNothing;
    const ViewClick click = m_p.view.Click();
    const int square = click.geometry.SquareAt(click.point);
    if (square == 0 || !IsBoardSquare(square)) return kClickNothing;
    if (IsOwnPiece(square)) return Select(square);
    if (m_p.view.m_nSelPiece == 0) return kClickNothing;

    const int viewMove = (m_p.view.m_nMarkMove & 0xFF00) | square;
    const int move = ToViewMove(static_cast<MOVE>(viewMove), Flip());
    const uint32_t flags = m_p.game.GetMoveFlags(static_cast<MOVE>(move));
    if (flags & MF_ILLEGAL) {
        Call(m_p.services.playSound, "deng.wav");
        if (g_bEngineThinking) DropSelection();
        return kClickNothing;
    }
    if (g_bOnlyVynMove && !InMainBookList(move)) {
        Ask(kBookMoveOnly, platform::Buttons::Ok);
        return kClickNothing;
    }
    if (RefusedByQuestions(flags)) return kClickNothing;
    if (const auto stepped = InsideRecord(move, click.flags)) return *stepped;
    if ((click.flags & MK_CONTROL) && BookWriteAllowed()) {
        if (const auto added = AddToBook(move)) return *added;
    }
    if (click.flags & MK_SHIFT) {
        Call(m_p.services.stopSearchTimer);
        CChessGame& game = m_p.game;
        for (int i = 0; i < game.m_nMoves; ++i) {
            if ((game.m_moves[i] & 0xFFFF) != static_cast<uint32_t>(move)) continue;
            game.m_moves[i] |= MF_MARKED;
            break;
        }
        return kClickMarked;
    }
    return Play(move);
}

bool BoardClick::InMainBookList(int move) const {
    std::lock_guard lock(g_csBookMoves);
    const CChessGame& game = m_p.game;
    for (int i = 0; i < game.m_nBookMoves; ++i)
        if (game.m_bookMoves[i].wMove == move && game.m_bookMoves[i].sValid != 0) return true;
    return false;
}

// The rule questions of a banned or suicidal move: Yes drops the selection, No plays on.
bool BoardClick::RefusedByQuestions(uint32_t flags) {
    if (!m_p.clocks.m_bHintHumanBanMove) return false;
    const char* question = nullptr;
    if (flags & MF_BANNED)
        question = kBannedMove;
    else if ((flags & MF_SUICIDE) && m_p.game.m_nMoves != 0)
        question = kSuicideMove;
    if (!question || Ask(question, platform::Buttons::YesNo) != platform::Answer::Yes) return false;
    DropSelection();
    return true;
}

std::optional<int> BoardClick::InsideRecord(int move, int modifiers) {
    CChessGame& game = m_p.game;
    const bool linked = g_bLinkActive && !g_bLinkWatch;
    const bool online = g_bOnlineGame && !g_bOnlineWatch;
    const int recorded = static_cast<int>(game.m_history[game.m_nPly] & 0xFFFF);
    if ((linked || online) && g_bManualPlay && game.m_nPly < g_nSyncPly && move != recorded) {
        Ask(kManualPlayedMoves, platform::Buttons::Ok);
        return kClickNothing;
    }
    if ((modifiers & (MK_SHIFT | MK_CONTROL)) || game.m_nPly < g_nSyncPly || game.m_nPly >= game.m_nLastPly)
        return std::nullopt;
    const std::string& source = m_p.recordPath;
    if (!source.empty() && source != "qvxn" && m_p.ctrl.m_nEngineSides == 0) {
        if (move != recorded) {
            Ask(kRecordMode, platform::Buttons::Ok);
            return kClickNothing;
        }
        {
            std::lock_guard lock(g_csRequest);
            m_p.view.m_nReqPly = game.m_nPly + 1;
            m_p.view.m_nReqSelectRow = 1;
            m_p.view.m_nReqSetEngine = 1;
            g_bUserNavigate = 1;
        }
        return kClickReplayStep;
    }
    if (!(g_bLinkActive && g_bManualPlay) && !m_p.ctrl.m_bAnalysis &&
        Ask(kCutLaterMoves, platform::Buttons::OkCancel) != platform::Answer::Ok)
        return kClickNothing;
    Call(m_p.services.truncateGame);
    return std::nullopt;
}

// A book move of the other party's side is not the user's to add while the link or the
// platform plays the game, unless the user plays by hand or analyses.
bool BoardClick::BookWriteAllowed() const {
    if (g_bManualPlay || m_p.ctrl.m_bAnalysis) return true;
    const int sideIndex = m_p.game.m_nSide >> 5;
    if (g_bLinkActive && g_nLinkSide != sideIndex) return false;
    if (g_bOnlineGame && g_nOnlineSide != 1 - sideIndex) return false;
    return true;
}

// None: no usable book, the move is played.
std::optional<int> BoardClick::AddToBook(int move) {
    int book = g_nMainBookSel ? g_nMainBookSel : g_nMainBookSlot;
    if (book == 0) {
        const std::optional<int> chosen = m_p.services.chooseBook ? m_p.services.chooseBook() : std::nullopt;
        if (!chosen) return kClickNothing;
        book = *chosen + 1;
    }
    bool open = false;
    std::string path;
    {
        std::lock_guard lock(g_csBookMoves);
        if (book >= 1 && book <= static_cast<int>(m_p.books.size()) && m_p.books[book - 1].IsOpen()) {
            open = true;
            path = m_p.books[book - 1].m_szPath;
        }
    }
    if (!open) return std::nullopt;
    const CChessGame& game = m_p.game;
    for (int i = 0; i < game.m_nMoves; ++i) {
        if ((game.m_moves[i] & 0xFFFF) != static_cast<uint32_t>(move) || game.m_bookMoves[i].nScore == kNoBookScore)
            continue;
        if (Ask(AlreadyInBookQuestion(path).c_str(), platform::Buttons::OkCancel) != platform::Answer::Ok)
            return kClickNothing;
        return std::nullopt;
    }
    return InsertBookRow(move, book);
}

int BoardClick::InsertBookRow(int move, int book) {
    CChessGame& game = m_p.game;
    BookEntryValues entry;
    const std::string notation = MoveToChinese(static_cast<MOVE>(move), game.m_board);
    entry.caption = platform::FormatText(kInsertCaption, notation.c_str());
    if (!m_p.services.editBookEntry || !m_p.services.editBookEntry(entry)) return kClickNothing;
    Call(m_p.services.showBusyWindow, true);
    game.ComputeKeys();
    BookMove row;
    row.nKey = game.m_key;
    row.wMove = static_cast<uint16_t>(move);
    row.nWin = entry.win;
    row.nTotal = entry.win + entry.draw + entry.lost;
    row.nLost = entry.lost;
    row.nScore = entry.score;
    row.sValid = static_cast<int16_t>(entry.valid);
    SetMemo(row, entry.memo);
    const int slot = (entry.bookChoice > 0 ? entry.bookChoice : book) - 1;
    bool written = false, alreadyThere = false;
    {
        std::lock_guard lock(g_csBookMoves);
        if (slot >= 0 && slot < static_cast<int>(m_p.books.size()) && m_p.books[slot].IsOpen()) {
            CBookSlot& chosen = m_p.books[slot];
            // The dialog may send the row to a book other than the one listed, which may hold the
            // move already: its row is kept and the values typed in are not written.
            alreadyThere =
                chosen.HoldsMove(game.m_key, static_cast<unsigned>(move), game.m_mirrorKey, MirrorBookMove(move));
            if (!alreadyThere) written = chosen.InsertMove(game.m_key, row, game.m_mirrorKey, MirrorBookMove(move));
        }
        RefreshBookLists(game, m_p.books);
    }
    Call(m_p.services.updateBookPanes);
    Call(m_p.services.showBusyWindow, false);
    if (alreadyThere) {
        platform::AskUser(kAlreadyInChosenBook, {}, platform::Buttons::Ok, platform::Icon::None);
        return kClickNothing;
    }
    // A write the book refused (read-only file, full disk) was rolled back: the user must know
    // the row is not there.
    if (!written) {
        platform::AskUser(kBookWriteFailed, {}, platform::Buttons::Ok, platform::Icon::Warning);
        return kClickNothing;
    }
    return kClickAddedToBook;
}

int BoardClick::Play(int move) {
    if (move == LastMove()) {
        platform::PumpMessagesWait(1);
        return kClickNothing;
    }
    Call(m_p.services.setPendingMove, move);
    return kClickPendingMove;
}
