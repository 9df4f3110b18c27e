// What the change on the other board means for the main game: the opponent's move to hand to
// the controller, the engine's move still to be entered, a synchronisation, or a request to go
// back to the synchronised ply.
#include "base/shared_words.h"
#include "core/chess_types.h"
#include "link/link_poll.h"
#include "link/link_probes.h"
#include "link/platform_identification.h"
#include "platform/messages.h"
#include "platform/ticks.h"
#include "platform/timings.h"

namespace {

bool PseudoLegal(const MainGameView& game, int from, int to) {
    if (from == 0 || to == 0) return false;
    return game.position.IsPseudoLegal(static_cast<MOVE>(from << 8 | to));
}

}  // namespace

void LinkPoll::Synchronise(const MainGameView& game) {
    const LinkBoard main = game.BoardCopy();
    g_linkBoardNow.Set(main);
    g_linkBoardExpected.Set(main);
    g_nSyncPly = game.ply;
}

void LinkPoll::ReturnRequest() {
    m_parts.host.SetPendingMove(0, 1);
    platform::PumpMessagesWait(0);
}

// The move played on the main game must explain the other board: it may differ in no square or
// (a misread pair) in two.
void LinkPoll::CheckAndHandOver(const MainGameView& game, const LinkBoard& now, int move) {
    if (g_nLinkPlatform == kPlatformFixedLayout) g_linkCapture.Set(g_linkCaptureNow.Get());
    if (!MoveShownComplete(now, move & 0xFF)) return;
    ChessPosition played = game.position;
    played.MovePiece(static_cast<MOVE>(move));
    int count = 0;
    for (int square = 0; square < 256; ++square) {
        if (LinkPieceKind(played.m_board[square]) != LinkPieceKind(now[square])) ++count;
    }
    if (count != 0 && count != 2) return;
    g_bLinkMovePending = 1;
    m_parts.host.SetPendingMove(move, 1);
}

// Some clients mark a finished move (a frame, a turn light): until the mark shows, and for some
// until the board has stayed still for a moment, the move may still be under way.
bool LinkPoll::MoveShownComplete(const LinkBoard& now, int to) {
    const int platformCode = g_nLinkPlatform;
    if (!NeedsMoveConfirmation(platformCode)) return true;
    const auto confirmed =
        MoveConfirmed(m_parts.windows, platformCode, g_connScheme.Get().scheme, g_hwndLinkTarget, to, g_nLinkSide);
    if (!confirmed || !*confirmed) return false;
    if (!ConfirmationWaitsForStillBoard(platformCode)) return true;
    platform::PumpMessagesWait(platform::programTimings().linkInput.stillBoardMs);
    LinkBoard again{};
    int side = 2;
    if (m_parts.read(again, side) != ReadStatus::Read || again != now) return false;
    g_dwLinkPollTick = platform::TickCount();
    return true;
}

// The opponent's last move left its own king open, and the engine is to move: take the king.
bool LinkPoll::KingCaptureHandedOver(const MainGameView& game) {
    if (g_nLinkSide != (game.Side() >> 5)) return false;
    int move = game.position.GetKingCapture();
    if (move == 0) {
        const int other = OpponentOf(game.Side());
        const int checker = game.position.GetChecker(other);
        const int king = game.position.m_pieceSquare[other];  // a side's king has the side's id
        if (checker != 0 && king != 0) move = checker << 8 | king;
    }
    if (move == 0) return false;
    g_nDrawResign = 0;
    m_parts.host.SetPendingMove(move, 1);
    return true;
}

void LinkPoll::OpponentMove(const MainGameView& game, const LinkBoard& now, int from, int to) {
    if ((game.Side() >> 5) == g_nLinkSide) return;  // the engine is to move
    const ControllerView controller = m_parts.host.Controller();
    if (controller.ponder && controller.ponderMove != 0 && !controller.ponderStarted) return;
    if (game.ply != game.lastPly || !PseudoLegal(game, from, to)) return;
    CheckAndHandOver(game, now, from << 8 | to);
}

std::optional<LinkPoll::EngineMove> LinkPoll::DerivePlaying(const MainGameView& game, LinkBoard& now) {
    if (KingCaptureHandedOver(game)) return std::nullopt;
    const LinkBoard main = game.BoardCopy();
    BoardDifference first = CompareLinkBoards(g_linkBoardExpected.Get(), now);
    BoardDifference second = CompareLinkBoards(main, now);
    if (g_nLinkPlatform == kPlatformDarkMark) {
        if (!CorrectDarkMark(game, now, first, second)) return std::nullopt;
        first = CompareLinkBoards(g_linkBoardExpected.Get(), now);
        second = CompareLinkBoards(main, now);
    }
    const bool fixedLayout = g_nLinkPlatform == kPlatformFixedLayout;
    if (second.count == 0 && !fixedLayout) {
        Synchronise(game);
        return std::nullopt;
    }
    EngineMove pair{first.first, first.second};
    if (first.count == 2) {
        if (game.ply != g_nSyncPly) {
            ReturnRequest();
            return std::nullopt;
        }
        if (PseudoLegal(game, first.first, first.second)) {
            CheckAndHandOver(game, now, first.first << 8 | first.second);
            return std::nullopt;
        }
        if (PseudoLegal(game, first.second, first.first)) {
            CheckAndHandOver(game, now, first.second << 8 | first.first);
            return std::nullopt;
        }
        if (second.count != 2) return std::nullopt;
        if (!fixedLayout) {
            g_linkBoardExpected.Set(main);
            g_linkBoardSynced.Set(main);
        }
        pair = {first.second, first.first};
    } else if (second.count != 2) {
        return std::nullopt;
    }
    // Two squares differ from the main game.
    const int b1 = second.first, b2 = second.second;
    const bool c1 = LinkPieceKind(now[b1]) != 0, c2 = LinkPieceKind(now[b2]) != 0;
    if (!c1 && c2) {
        if (PseudoLegal(game, b1, b2)) {
            OpponentMove(game, now, b1, b2);
            return std::nullopt;
        }
        return EngineMove{b2, b1};
    }
    if (c1 && !c2) {
        if (PseudoLegal(game, b2, b1)) {
            OpponentMove(game, now, b2, b1);
            return std::nullopt;
        }
        return EngineMove{b1, b2};
    }
    if (c1 && c2) {
        // The engine captured: its move starts on the square the main game has emptied.
        if (main[b1] == 0) return EngineMove{b1, b2};
        if (main[b2] == 0) return EngineMove{b2, b1};
    }
    return pair;
}

void LinkPoll::DeriveObserving(const MainGameView& game, LinkBoard& now) {
    BoardDifference first = CompareLinkBoards(g_linkBoardExpected.Get(), now);
    BoardDifference third = CompareLinkBoards(g_linkBoardSynced.Get(), now);
    if (g_nLinkPlatform == kPlatformDarkMark) {
        if (!CorrectDarkMark(game, now, first, third)) return;
        first = CompareLinkBoards(g_linkBoardExpected.Get(), now);
        third = CompareLinkBoards(g_linkBoardSynced.Get(), now);
    }
    const bool fixedLayout = g_nLinkPlatform == kPlatformFixedLayout;
    if (first.count == 2) {
        if (game.ply != g_nSyncPly) {
            ReturnRequest();
        } else if (PseudoLegal(game, first.first, first.second)) {
            CheckAndHandOver(game, now, first.first << 8 | first.second);
        } else if (PseudoLegal(game, first.second, first.first)) {
            CheckAndHandOver(game, now, first.second << 8 | first.first);
        }
        return;
    }
    if (third.count == 0) {
        if (fixedLayout) {
            g_linkCapture.Set(g_linkCaptureNow.Get());
        } else {
            g_linkBoardExpected.Set(now);
        }
        return;
    }
    if (third.count != 2) return;
    const bool c1 = LinkPieceKind(now[third.first]) != 0, c2 = LinkPieceKind(now[third.second]) != 0;
    if (c1 == c2) return;
    const int from = c1 ? third.second : third.first;
    const int to = c1 ? third.first : third.second;
    if (!PseudoLegal(game, from, to)) return;
    if (fixedLayout) g_linkCapture.Set(g_linkCaptureNow.Get());
    if (game.ply != g_nSyncPly) {
        ReturnRequest();
        return;
    }
    CheckAndHandOver(game, now, from << 8 | to);
}

// Applied at most once per tick: the corrected board is compared again, but not corrected again.
bool LinkPoll::CorrectDarkMark(const MainGameView& game, LinkBoard& now, const BoardDifference& first,
                               const BoardDifference& second) {
    if (first.count != 1 && second.count != 1) return true;
    const int lastTo = static_cast<int>(game.Entry(g_nSyncPly - 1) & 0xFF);
    if (first.first != lastTo) return true;
    const auto covered =
        DarkMarkCovers(m_parts.windows, g_hwndLinkTarget, g_connScheme.Get().scheme, first.first, g_nLinkSide);
    if (!covered) return false;
    if (*covered) {
        now[first.first] = game.Board()[first.first];
        g_linkBoardNow.Set(now);
    }
    return true;
}
