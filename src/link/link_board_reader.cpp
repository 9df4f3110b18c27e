#include "link/link_board_reader.h"

#include "base/shared_words.h"
#include "link/recognize_board.h"

LinkBoardReader SchemeBoardReader(platform::WindowSystem& windows, const RecognitionData& data, LinkHost& host) {
    return [&windows, &data, &host](LinkBoard& board, int& side) {
        CurrentScheme::Snapshot scheme = g_connScheme.Get();
        const MainGameView game = host.Game();
        RecognitionContext context{windows, scheme, data, MainGameTurn{game.Side(), game.ply}, g_nSyncPly.load()};
        return RecognizeLinkedBoard(context, scheme.scheme.vx, scheme.scheme.vy, g_hwndLinkTarget, board, false, side,
                                    0);
    };
}
