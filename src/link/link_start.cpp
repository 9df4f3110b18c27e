#include "link/link_start.h"

#include <algorithm>

#include "base/shared_words.h"
#include "core/chess_game.h"
#include "core/chess_types.h"
#include "core/fen.h"
#include "link/fixed_layout.h"
#include "link/link_board_reader.h"
#include "link/link_messages.h"
#include "link/platform_identification.h"
#include "link/recognize_board.h"
#include "link/target_search.h"

namespace {

constexpr int kAnalyseMode = 0x80;

}  // namespace

bool LowerPalaceHoldsKing(const LinkBoard& board) {
    for (int row = 10; row <= 12; ++row)
        for (int column = 6; column <= 8; ++column) {
            const int piece = board[row * 16 + column];
            if (piece == 16 || piece == 32) return true;
        }
    return false;
}

LinkStartRequest LinkRequestOfComboText(const std::string& text) {
    // 轮到红走, 轮到黑走, 观战(红走), 观战(黑走)
    if (text.find("轮到红走") != std::string::npos) return {false, 1};
    if (text.find("轮到黑走") != std::string::npos) return {false, 0};
    if (text.find("观战(红走)") != std::string::npos) return {true, 1};
    if (text.find("观战(黑走)") != std::string::npos) return {true, 0};
    return {false, 1};
}

int FirstRedMoveShown(const LinkBoard& board) {
    LinkBoard start{};
    int pieceSquare[48] = {};
    int side = 0;
    FenToBoard(START_FEN, start.data(), pieceSquare, &side);
    int squares[2] = {};
    int count = 0;
    for (int square = 0; square < 256; ++square) {
        if (LinkPieceKind(start[square]) == LinkPieceKind(board[square])) continue;
        if (count < 2) squares[count] = square;
        ++count;
    }
    if (count != 2) return 0;
    const int lower = squares[0], other = squares[1];
    return board[lower] == 0 ? lower << 8 | other : other << 8 | lower;
}

bool LinkStarter::Refused(const LinkStartRequest& request) {
    if (g_bLinkActive || (!request.sideCommand && !request.generic && g_bOnlineGame)) return true;
    if (!m_host.EngineLoaded()) {
        m_host.Tell(kNoEngineLoaded, platform::Icon::Error);
        return true;
    }
    if (g_nSchemeCount < 1) {
        m_host.Tell(kNoSchemeMade, platform::Icon::Error);
        return true;
    }
    return false;
}

void LinkStarter::CopyOptions(const LinkStartOptions& options) {
    g_nLinkPollRate = options.pollRate;
    g_bManualPlay = options.manualPlay;
    g_bNewChessAsk = options.newChessAsk;
    g_bTopWin = options.topWin;
    g_bDisableTop = options.disableTop;
    g_bLinkMoveClicked = 0;
    m_host.ApplyOptions(options);
}

bool LinkStarter::FindTarget(bool frontmost) {
    // A custom input style never outlives the link it was chosen for.
    g_bMove = 0;
    g_nMoveStyle = 0;
    g_hwndLinkTarget = 0;
    g_nLinkPlatform = 0;
    g_linkCandidates.Set({});
    const ConnScheme scheme = g_connScheme.Get().scheme;
    std::vector<LinkCandidate> candidates = FindCandidateWindows(m_windows, scheme, m_ownProcessId, m_mainFrame);
    if (candidates.empty()) {
        // The command would otherwise do nothing at all; a chooser the user cancels needs no word.
        m_host.Tell(kNoLinkedWindow, platform::Icon::Information);
        return false;
    }
    const auto choice = ChooseAmongCandidates(
        m_windows, scheme, std::move(candidates), m_ownProcessId, frontmost,
        [this](const std::vector<platform::WindowHandle>& list) { return m_host.ChooseTarget(list); });
    if (!choice || choice->target == 0) return false;
    StoreLinkTarget(*choice);
    return true;
}

void LinkStarter::ReadOtherBoard() {
    CurrentScheme::Snapshot scheme = g_connScheme.Get();
    const MainGameView game = m_host.Game();
    RecognitionContext context{m_windows, scheme, m_data, MainGameTurn{game.Side(), game.ply}, g_nSyncPly.load()};
    LinkBoard board{};
    int side = 2;
    if (g_nLinkPlatform == kPlatformFixedLayout) {
        ReadFixedLayoutBoard(context, g_hwndLinkTarget);
        LinkBoard expected = g_linkBoardExpected.Get(), recognised{};
        side = OrientFixedLayoutBoard(expected, recognised);
        board = expected;
        if (scheme.scheme.vr != g_connScheme.Get().scheme.vr) g_connScheme.Set(scheme.scheme);
    } else if (RecognizeLinkedBoard(context, scheme.scheme.vx, scheme.scheme.vy, g_hwndLinkTarget, board, false, side,
                                    0) != ReadStatus::Read) {
        board = {};
    }
    g_linkBoardExpected.Set(board);
    g_nLinkSide = side;
}

void LinkStarter::SetUpMainGame(const LinkStartRequest& request) {
    const LinkBoard board = g_linkBoardExpected.Get();
    const bool blackAtBottom = g_nLinkSide == 0;
    if (request.generic && request.observe && request.sideToMove == 1) {
        m_host.SetUpGame(BoardToFen(board.data(), blackAtBottom ? SIDE_BLACK : SIDE_RED), blackAtBottom);
        return;
    }
    if (request.sideToMove == 1) {
        m_host.SetUpGame(BoardToFen(board.data(), SIDE_RED), blackAtBottom);
        return;
    }
    // Red's first move may already stand on the other board: the record then starts from the
    // start position and the controller plays that move.
    if (const int move = FirstRedMoveShown(board)) {
        m_host.SetUpGame(START_FEN, blackAtBottom);
        m_host.SetPendingMove(move, 1);
        return;
    }
    m_host.SetUpGame(BoardToFen(board.data(), SIDE_BLACK), blackAtBottom);
}

void LinkStarter::Synchronise() {
    const MainGameView game = m_host.Game();
    g_linkBoardSynced.Set(game.BoardCopy());
    g_nSyncPly = game.ply;
}

// The engine moves first and the opponent's king stands open: the engine takes it at once.
bool LinkStarter::KingCaptureHandedOver() {
    const MainGameView game = m_host.Game();
    if (g_nLinkSide != (game.Side() >> 5)) return false;
    int move = game.position.GetKingCapture();
    if (move == 0) {
        const int other = OpponentOf(game.Side());
        const int checker = game.position.GetChecker(other);
        const int king = game.position.m_pieceSquare[other];
        if (checker != 0 && king != 0) move = checker << 8 | king;
    }
    if (move == 0) return false;
    m_host.SetPendingMove(move, 1);
    return true;
}

LinkStartResult LinkStarter::Start(const LinkStartRequest& request, const LinkStartOptions& options) {
    if (Refused(request)) return LinkStartResult::Refused;
    g_bLinkWatch = request.observe ? 1 : 0;
    g_bLinkActive = 0;
    g_nLinkSide = 2;
    g_nSyncPly = 1;
    CopyOptions(options);
    if ((request.sideCommand || (request.generic && !request.observe)) && options.keepAutoSend) g_bRelayMoves = 1;
    if (request.sideCommand) m_host.StopSearchTimer();
    if (!FindTarget(options.topWin != 0)) return LinkStartResult::NoTarget;
    m_host.StopClocks();
    m_host.StopLinkTimer();
    ReadOtherBoard();
    // A generic watch with red to move has no side to give the move to without a bottom side.
    const bool noSideToMove = request.generic && request.observe && request.sideToMove == 1 && g_nLinkSide == 2;
    // A board partly covered or off the screen reads as a position that is not the game's.
    const bool hidden = g_nLinkPlatform != kPlatformFixedLayout &&
                        !BoardInSight(m_windows, g_hwndLinkTarget, g_connScheme.Get().scheme);
    if (!LowerPalaceHoldsKing(g_linkBoardExpected.Get()) || noSideToMove || hidden) {
        m_host.Tell(kBoardMisread, platform::Icon::Information);
        return LinkStartResult::Misread;
    }
    SetUpMainGame(request);
    const int interval = 1000 / std::max(1, options.pollRate);
    if (request.observe) {
        g_bRelayMoves = 0;
        Synchronise();
        m_host.BeginThinking(kAnalyseMode);
        g_bLinkActive = 1;
        g_bLinkWatch = 1;
        g_nLinkSide = 2;
        g_bManualPlay = 1;
        m_host.StartLinkTimer(interval);
        return LinkStartResult::Started;
    }
    Synchronise();
    g_bLinkActive = 1;
    g_bLinkWatch = 0;
    if (!request.generic && KingCaptureHandedOver()) {
        // The next game on the other board must still be seen.
        m_host.StartLinkTimer(interval);
        return LinkStartResult::KingTaken;
    }
    if (g_bManualPlay) {
        g_bRelayMoves = 0;
        m_host.BeginThinking(kAnalyseMode);
    } else {
        g_bRelayMoves = 1;
        if (g_nLinkSide == 1 || g_nLinkSide == 0) m_host.EnginePlays(g_nLinkSide == 1 ? SIDE_RED : SIDE_BLACK);
    }
    m_host.StartLinkTimer(interval);
    return LinkStartResult::Started;
}
