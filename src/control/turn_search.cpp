// The search an engine turn starts: the position and the "go" line, limited to the book's moves
// in book-move-only mode, to the position after a marked move while only that move is analysed,
// to the book move's position when the engine is to be stopped for it, and else told the
// moves the rules forbid and what the cloud book knows.
#include "control/control_thread.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "book/book_lookup.h"
#include "core/chess_types.h"
#include "core/engine_lines.h"
#include "core/notation.h"
#include "engine/option_command.h"

namespace control {

namespace {

std::string Coordinates(std::uint32_t entry) { return " " + MoveToIccs(static_cast<MOVE>(entry & 0xFFFF)); }

}  // namespace

void ControlThread::SendSearch(const TurnMove& found, bool infinite, int& marked) {
    CEngineCtrl& ctrl = m_p.ctrl;
    CChessGame& game = m_p.game;
    const CPlayer& player = ctrl.m_cur[SideIndex(ctrl.m_nCmdSide)];
    const int protocol = player.m_nProtocol;
    const bool uciFamily = protocol == PROTOCOL_UCI || protocol == PROTOCOL_UCCI;
    if (uciFamily && found.flag) {
        // The engine is told "stop" at once; it only needs the position, not the game.
        ctrl.SendSearchLine(player.m_strPositionCmd + " " + game.GetFen(game.m_nPly));
        SendGo(false, infinite);
    } else if (uciFamily && g_bOnlyVynMove) {
        SendBookOnlySearch(protocol, infinite);
    } else if (uciFamily && game.m_bOnlyMarked) {
        SendMarkedSearch(protocol, marked);
    } else {
        ctrl.SendSearchLine(m_p.positionCmd);
        SendBanMoves();
        SendGo(false, infinite, g_nCtrlState == kStateChangeMove ? m_searchCmd : CloudSuffix());
    }
}

// Only moves of allowed rows of the main book list: a UCI engine gets them as "searchmoves"
// (nothing when there is none), a UCCI engine hears every other listed move as banned.
void ControlThread::SendBookOnlySearch(int protocol, bool infinite) {
    CEngineCtrl& ctrl = m_p.ctrl;
    const CChessGame& game = m_p.game;
    std::string allowed, banned;
    {
        // The panes rebuild the lists of the main game too.
        std::lock_guard lock(g_csBookMoves);
        for (int i = 0; i < game.m_nMoves; ++i)
            (game.m_bookMoves[i].sValid != 0 ? allowed : banned) += Coordinates(game.m_moves[i]);
    }
    ctrl.SendSearchLine(m_p.positionCmd);
    if (protocol == PROTOCOL_UCCI) {
        ctrl.SendSearchLine("banmoves" + banned);
        SendGo(false, infinite);
    } else {
        SendGo(false, infinite, allowed.empty() ? std::string() : " searchmoves" + allowed);
    }
}

// Only the marked move is analysed: the engine searches the position after it, for the other
// side, without limit. The position without the move becomes the stored command.
void ControlThread::SendMarkedSearch(int protocol, int& marked) {
    CEngineCtrl& ctrl = m_p.ctrl;
    CChessGame& game = m_p.game;
    const CPlayer& player = ctrl.m_cur[SideIndex(ctrl.m_nCmdSide)];
    MOVE move = static_cast<MOVE>(marked);
    std::string analysis;
    BuildMarkedMovePosition(&game, &move, player.m_strPositionCmd.c_str(), m_p.positionCmd, analysis);
    marked = move;
    ctrl.SendSearchLine(analysis);
    std::string go;
    const int opponent = OpponentOf(game.m_nSide);
    m_p.clocks.BuildGoCommand(GoPosition{game.m_nLastPly, opponent}, go, SideIndex(opponent), protocol,
                              m_p.clocks.m_nTimeMode, false, true);
    SendGoLine(go);
    g_bPonderGoSent = 0;
}

// What the cloud book adds to the "go" line: the endgame table's move, and the rows the user
// marked in the cloud pane as the only moves to search.
std::string ControlThread::CloudSuffix() {
    if (!m_p.services.cloudReply) return {};
    const CloudReply reply = m_p.services.cloudReply(m_p.game.m_key);
    const std::uint32_t first = reply.FirstRow();
    std::string suffix;
    if (reply.endgameTable && PseudoLegal(static_cast<int>(first & 0xFFFF))) suffix += " egtbmove" + Coordinates(first);
    if (first & MF_MARKED) {
        suffix += " searchmoves";
        const std::size_t rows = std::min<std::size_t>(reply.moves.size(), CloudReply::kMaxRows);
        for (std::size_t i = 0; i < rows; ++i) {
            const std::uint32_t row = reply.moves[i];
            if ((row & MF_MARKED) && PseudoLegal(static_cast<int>(row & 0xFFFF))) suffix += Coordinates(row);
        }
    }
    return suffix;
}

}  // namespace control
