#include "link/link_board_reader.h"

#include "base/shared_words.h"
#include "link/link_state.h"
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

bool BoardInSight(platform::WindowSystem& windows, platform::WindowHandle target, const ConnScheme& scheme) {
    const auto geometry = windows.Geometry(target);
    if (!geometry) return false;
    const auto points = IntersectionPoints(scheme.vx, scheme.vy, scheme.vw, 1);
    for (const int index : {0, 8, 40, 81, 89}) {
        platform::WindowHandle shown =
            windows.WindowAt({points[index].x + geometry->left, points[index].y + geometry->top});
        while (shown != 0 && shown != target) shown = windows.Parent(shown);
        if (shown == 0) return false;
    }
    return true;
}
