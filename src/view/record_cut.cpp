#include "view/record_cut.h"

#include <string>

#include "base/shared_words.h"
#include "platform/window_messages.h"

void CutRecordAfterPly(const RecordCut& cut) {
    CChessGame& game = cut.game;
    if (game.m_nLastPly == g_nSyncPly) return;
    platform::MessageBus& bus = platform::MainBus();
    const auto gameParam = reinterpret_cast<platform::WParam>(&game);
    bus.Send(cut.history, platform::UM_HISMOVE_TRUNCATE, gameParam, 0);
    if (cut.recountClocks) cut.recountClocks->SetClocksFromMoveTimes(game.m_moveTime, game.m_nStartSide, game.m_nPly);
    cut.view.m_nSelPiece = 0;
    const int last = game.m_nPly > 1 ? static_cast<int>(game.m_history[game.m_nPly - 1] & 0xFFFF) : 0;
    cut.view.m_nMarkMove = last ? ToViewMove(static_cast<MOVE>(last), cut.boardFlip) : 0;
    for (int ply = game.m_nPly; ply < game.m_nLastPly; ++ply) {
        game.m_history[ply] = 0;
        game.m_comments[ply].clear();
    }
    game.m_nLastPly = game.m_nPly;
    bus.Send(cut.history, platform::UM_HISMOVE_SHOW, gameParam, game.m_nPly);
    g_nGameResult = 0;
    // The moves that ended the game are gone: the game goes on, so its verdict no longer holds.
    if (cut.verdict) bus.Post(cut.verdict, platform::UM_GAMEVERDICT, 0, 0, std::string());
}
