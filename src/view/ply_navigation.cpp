#include "view/ply_navigation.h"

#include <mutex>

#include "base/shared_words.h"
#include "book/book_lookup.h"
#include "platform/window_messages.h"

namespace {

constexpr platform::LParam kForward = 1;
constexpr platform::LParam kBackward = -1;

}  // namespace

void RequestPly(ViewSharedState& view, int ply) {
    view.m_nReqPly = ply;
    view.m_nReqSelectRow = 1;
    view.m_nReqSetEngine = 1;
    g_bUserNavigate = 1;
    g_ctrlWake.Set();
}

void RequestPlyFromPane(ViewSharedState& view, int ply, int selectRow, int shownPly) {
    view.m_nReqPly = ply;
    if (ply == shownPly) return;
    view.m_nReqSelectRow = selectRow;
    view.m_nReqSetEngine = 1;
    g_bUserNavigate = 1;
    g_ctrlWake.Set();
}

void PlyNavigator::RebuildBookLists() {
    std::lock_guard lock(g_csBookMoves);
    RefreshBookLists(m_p.game, m_p.books);
}

void PlyNavigator::Refresh() {
    platform::MessageBus& bus = platform::MainBus();
    CChessGame* game = &m_p.game;
    const auto gameParam = reinterpret_cast<platform::WParam>(game);
    bus.Send(m_p.windows.view, platform::UM_SHOWMOVE, 0, 0);
    RebuildBookLists();
    bus.Send(m_p.windows.bookMoves, platform::UM_VYNMOVES_UPDATE, gameParam, game->m_nPly);
    bus.Send(m_p.windows.auxBook, platform::UM_VYNMOVES_UPDATE, gameParam, game->m_nPly);
    bus.Post(m_p.windows.curve, platform::UM_CURVE_CURSOR, 0, game->m_nPly);
    bus.Send(m_p.windows.history, platform::UM_HISMOVE_SHOW, gameParam, game->m_nPly);
    bus.Send(m_p.windows.gameDb, platform::UM_DJK_QUERY, gameParam, 0);
    bus.Send(m_p.windows.cloud, platform::UM_CLOUD_QUERY, gameParam, 0);
    platform::PumpMessagesWait(1);
}

void PlyNavigator::TellPanes(bool selectRow) {
    platform::MessageBus& bus = platform::MainBus();
    CChessGame* game = &m_p.game;
    const auto gameParam = reinterpret_cast<platform::WParam>(game);
    bus.Send(m_p.windows.bookMoves, platform::UM_VYNMOVES_UPDATE, gameParam, game->m_nPly);
    bus.Send(m_p.windows.auxBook, platform::UM_VYNMOVES_UPDATE, gameParam, game->m_nPly);
    bus.Post(m_p.windows.curve, platform::UM_CURVE_CURSOR, 0, game->m_nPly);
    if (selectRow) bus.Send(m_p.windows.history, platform::UM_HISMOVE_SELECT, gameParam, game->m_nPly);
    bus.Send(m_p.windows.gameDb, platform::UM_DJK_QUERY, gameParam, 0);
    bus.Send(m_p.windows.cloud, platform::UM_CLOUD_QUERY, gameParam, 0);
}

int PlyNavigator::GotoPly(int ply, int selectRow, int setEngine, bool navigationPending) {
    CChessGame& game = m_p.game;
    if (ply > kRefreshPly) {
        Refresh();
        return game.m_nPly;
    }
    if (ply < 1) ply = 1;
    if (ply > game.m_nLastPly || ply == game.m_nPly) {
        if (navigationPending && setEngine && m_p.rebuildEngineCommand) m_p.rebuildEngineCommand();
        platform::PumpMessagesWait(1);
        return game.m_nPly;
    }
    platform::MessageBus& bus = platform::MainBus();
    const int start = game.m_nPly;
    // The view copies the game while this thread waits in the send, so the game is stepped
    // first and the view shown the step afterwards.
    if (ply == start + 1) {
        game.MakeMove(static_cast<MOVE>(game.m_history[start] & 0xFFFF));
        bus.Send(m_p.windows.view, platform::UM_SHOWMOVE, 0, kForward);
    } else if (ply == start - 1) {
        game.UndoMove();
        bus.Send(m_p.windows.view, platform::UM_SHOWMOVE, 0, kBackward);
    } else {
        if (m_p.playSound) m_p.playSound("skip.wav");
        while (game.m_nPly < ply) game.MakeMove(static_cast<MOVE>(game.m_history[game.m_nPly] & 0xFFFF));
        while (game.m_nPly > ply) game.UndoMove();
        bus.Send(m_p.windows.view, platform::UM_SHOWMOVE, 0, 0);
    }
    RebuildBookLists();
    TellPanes(selectRow != 0);
    if (m_p.announceMove) m_p.announceMove(game);
    if (setEngine && m_p.rebuildEngineCommand) m_p.rebuildEngineCommand();
    platform::PumpMessagesWait(1);
    return game.m_nPly;
}
