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

constexpr const char* kBookMoveOnly = "已设置'库招模式',请走本地主库有效着法！";
constexpr const char* kBannedMove = "这步棋将违反棋规禁例，给对手创造机会！\n是否更换别的着法？";
constexpr const char* kSuicideMove = "这步棋是自杀性着法！\n是否更换别的着法？";
constexpr const char* kManualPlayedMoves = "人机模式下不允许修改已走棋步!";
constexpr const char* kRecordMode = "打谱模式下不能改步!\r\n\r\n可同时按下SHIFT键分析该着法!";
constexpr const char* kCutLaterMoves = "走棋后，将会清除后续着法和注释。\n是否继续？";
constexpr const char* kInBookWithoutExtension = "开局库 {%s} 中已有此着法！\r\n走这步棋吗？";
constexpr const char* kInBook = "开局库{%s}中已有此着法！\r\n走这步棋吗？";
constexpr const char* kInsertCaption = "插入着法： %.8s";
// 写入开局库失败，开局库保持原样！ (the book panes' words for a failed write)
constexpr const char* kBookWriteFailed = "写入开局库失败，开局库保持原样！";
// 开局库中已经存在此记录，无需插入！ (the book panes' words for a move the book holds)
constexpr const char* kAlreadyInChosenBook = "开局库中已经存在此记录，无需插入！";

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
