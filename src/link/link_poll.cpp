#include "link/link_poll.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "core/fen.h"
#include "link/link_probes.h"
#include "link/link_requests.h"
#include "link/platform_identification.h"
#include "platform/ticks.h"
#include "platform/timings.h"

namespace {

// A board as any game shows it: a king in each palace. A covered or half-drawn window does not.
bool ShowsBothKings(const LinkBoard& board) {
    auto palaceHoldsKing = [&](int firstRow) {
        for (int row = firstRow; row < firstRow + 3; ++row)
            for (int column = 6; column <= 8; ++column)
                if (const int piece = board[row * 16 + column]; piece == 16 || piece == 32) return true;
        return false;
    };
    return palaceHoldsKing(3) && palaceHoldsKing(10);
}

}  // namespace

BoardDifference CompareLinkBoards(const LinkBoard& a, const LinkBoard& b) {
    BoardDifference difference;
    for (int index = 0; index < 90; ++index) {
        const int square = SquareOfIndex(index);
        if (LinkPieceKind(a[square]) == LinkPieceKind(b[square])) continue;
        if (difference.count == 0) difference.first = square;
        if (difference.count == 1) difference.second = square;
        ++difference.count;
    }
    return difference;
}

LinkPoll::LinkPoll(Parts parts)
    : m_parts(std::move(parts)),
      m_input(m_parts.windows, m_parts.host, m_parts.read, m_parts.remoteClick),
      m_dialogs(m_parts.windows, m_parts.ownProcessId),
      m_fixedLayout(m_parts.windows, m_parts.fixedLayout) {}

void LinkPoll::Tick() {
    if (g_bLinkActive && !m_parts.windows.Exists(g_hwndLinkTarget)) {
        m_parts.host.PostFrameCommand(ID_LINK_STOP_REQUEST);
        // The link ends without the user's doing: they are told once, not on every tick.
        if (!m_lossTold) m_parts.host.PostFrameCommand(ID_LINK_WINDOW_LOST);
        m_lossTold = true;
    } else {
        m_lossTold = false;
        g_bLinkPollBusy = 1;
        Steps();
    }
    g_bLinkPollBusy = 0;
    g_dwLinkPollTick = platform::TickCount();
}

void LinkPoll::Steps() {
    if (g_nLinkPlatform == kPlatformFixedLayout) {
        FixedLayoutSteps();
        return;
    }
    LinkBoard now{};
    int side = 2;
    const bool read = m_parts.read(now, side) == ReadStatus::Read;
    NoteSight(read && ShowsBothKings(now) &&
              BoardInSight(m_parts.windows, g_hwndLinkTarget, g_connScheme.Get().scheme));
    // A reading that did not happen is no board: comparing it would see every piece gone.
    if (!read) return;
    g_linkBoardNow.Set(now);
    Follow(now, side);
}

void LinkPoll::NoteSight(bool seen) {
    if (seen) {
        m_unseenSince.reset();
        if (m_outOfSightTold) m_parts.host.PostFrameCommand(ID_LINK_BOARD_IN_SIGHT);
        m_outOfSightTold = false;
        return;
    }
    const std::uint32_t now = platform::TickCount();
    if (!m_unseenSince) m_unseenSince = now;
    const auto unseenMs = static_cast<std::int64_t>(now - *m_unseenSince);
    if (!m_outOfSightTold && unseenMs >= platform::programTimings().linkInput.outOfSightMs) {
        m_parts.host.PostFrameCommand(ID_LINK_BOARD_OUT_OF_SIGHT);
        m_outOfSightTold = true;
    }
}

// The fixed-layout client is followed by its turn lights and the picture of its board; only a
// board area that cannot be captured leaves the tick to the steps on the board read before.
void LinkPoll::FixedLayoutSteps() {
    const MainGameView game = m_parts.host.Game();
    const FixedLayoutTick::Outcome outcome = m_fixedLayout.Run(game);
    switch (outcome.kind) {
        case FixedLayoutTick::Outcome::Ended:
            return;
        case FixedLayoutTick::Outcome::NotCaptured:
            Follow(g_linkBoardNow.Get(), g_nLinkSide);
            return;
        case FixedLayoutTick::Outcome::Return:
            ReturnRequest();
            return;
        case FixedLayoutTick::Outcome::HandOver:
            CheckAndHandOver(game, outcome.board, outcome.move);
            return;
    }
}

void LinkPoll::Follow(LinkBoard now, int side) {
    const MainGameView game = m_parts.host.Game();
    if (NewGameAnnounced(game, now, side)) return;
    if (g_bLinkBlockOffers && RequestRefused()) return;
    if (g_bLinkWatch) {
        DeriveObserving(game, now);
        return;
    }
    if (const auto move = DerivePlaying(game, now)) EnterEngineMove(game, *move);
}

// The other board shows the start position after a game: the next linked game, announced once.
bool LinkPoll::NewGameAnnounced(const MainGameView& game, const LinkBoard& now, int side) {
    if (game.ply < 1 || !(g_bRelayMoves || g_bLinkWatch) || g_bLinkMovePending || !ShowsStartPlacement(now) ||
        g_nSyncPly < 1 || m_parts.host.Controller().engineShift) {
        return false;
    }
    const int oldSide = g_nLinkSide.exchange(side);
    if (g_nLinkPlatform == kPlatformFixedLayout) return false;
    const LinkBoard expected = g_linkBoardExpected.Get();
    int count = 0;
    for (int square = 0; square < 256; ++square) {
        // A board turned over counts in every square.
        if (LinkPieceKind(expected[square]) != LinkPieceKind(now[square]) || oldSide == 1 - side) ++count;
    }
    if (count == 0) return false;
    if (count == 2 && side == 1) {
        // The first move entered into the other program may not be drawn yet: the start
        // position with that move is what the link expects, and that is no new game.
        ChessPosition start;
        const int synced = g_nSyncPly;
        FenToBoard(BoardToFen(now.data(), synced % 2 == 1 ? SIDE_RED : SIDE_BLACK).c_str(), start.m_board,
                   start.m_pieceSquare, &start.m_nSide);
        start.RebuildBits();
        const std::uint32_t entry = game.Entry(synced - 1);
        if (start.m_board[entry >> 8 & 0xFF] != 0) start.MovePiece(static_cast<MOVE>(entry & 0xFFFF));
        LinkBoard played{};
        std::copy(start.m_board, start.m_board + 256, played.begin());
        if (SameLinkBoards(played, expected)) return false;
    }
    g_bRelayMoves = 0;
    g_linkBoardExpected.Set(now);
    m_parts.host.PostFrameCommand(ID_LINK_NEWGAME);
    return true;
}

// Draw offers and take-back requests of the other program: its dialogs are answered and the
// tick goes on; a panel drawn over the board is refused by a click, which ends the tick.
bool LinkPoll::RequestRefused() {
    const int code = g_nLinkPlatform;
    const ConnScheme scheme = g_connScheme.Get().scheme;
    if (code == 2 || code == 3 || code == 8) {
        m_dialogs.Handle(g_hwndLinkTarget, code, scheme.vname);
        return false;
    }
    return RefuseRequest(m_parts.windows, code, scheme, g_hwndLinkTarget, g_hwndLinkBoard);
}

bool LinkPoll::StillShowsPositionBefore(const MainGameView& game, const LinkBoard& now, EngineMove move) const {
    return now[move.from] != 0 && LinkPieceKind(now[move.to]) != LinkPieceKind(game.Board()[move.to]);
}

// The engine's move, played in the main game but not yet shown by the other program.
void LinkPoll::EnterEngineMove(const MainGameView& game, EngineMove move) {
    if (m_parts.windows.LeftButtonHeld()) return;  // the user drags
    if ((game.Side() >> 5) == g_nLinkSide || !g_bRelayMoves) return;
    if ((move.from << 8 | move.to) != game.LastMove()) return;
    if (m_parts.host.Controller().ctrlState == kStatePonderShift) return;
    LinkBoard now = g_linkBoardNow.Get();
    if (!StillShowsPositionBefore(game, now, move)) return;
    if (g_nLinkPlatform != kPlatformFixedLayout) {
        now = {};
        int side = 2;
        if (m_parts.read(now, side) != ReadStatus::Read) return;
        g_linkBoardNow.Set(now);
        if (!StillShowsPositionBefore(game, now, move)) return;
    }
    const ConnScheme scheme = g_connScheme.Get().scheme;
    const int bottom = g_nLinkSide;
    const auto points = IntersectionPoints(scheme.vx, scheme.vy, scheme.vw, bottom);
    const auto target = m_parts.windows.Geometry(g_hwndLinkTarget);
    if (!target) return;
    const platform::ScreenPoint fromAt = points[IndexOfSquare(move.from)];
    const platform::ScreenPoint toAt = points[IndexOfSquare(move.to)];
    const std::uint32_t tick = platform::TickCount();
    if (tick - g_dwLinkPollTick < static_cast<std::uint32_t>(platform::programTimings().linkInput.entryGapMs)) return;
    g_dwLinkPollTick = tick;
    if (bottom != 0 && bottom != 1) return;
    if (game.lastPly != game.ply) return;  // the user steps through the record
    m_input.Enter({fromAt.x + target->left, fromAt.y + target->top}, {toAt.x + target->left, toAt.y + target->top});
}
