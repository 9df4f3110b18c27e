// The engine's answer line: the move to play, the ponder move, the special answers, king
// captures of a linked board, and the start of pondering.
#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/shared_words.h"
#include "book/cloud_submit.h"
#include "control/engine_wait.h"
#include "core/ascii_case.h"
#include "core/engine_lines.h"
#include "core/fen.h"
#include "core/notation.h"
#include "engine/engine_log.h"
#include "engine/offered_options.h"
#include "engine/option_command.h"
#include "platform/local_time.h"
#include "platform/window_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>

namespace control {

namespace {

constexpr const char* kNoMoveWords[] = {"null", "none", "(none)", "0000", "a1a1"};

bool WordAt(const std::string& line, std::size_t at, const char* word) {
    return at <= line.size() && StartsWithNoCase(std::string_view(line).substr(at), word);
}

// The answers that name no move on purpose (see AnswerSpecial).
bool NoMoveWord(const std::string& line) {
    return WordAt(line, 0, "nobestmove") || std::any_of(std::begin(kNoMoveWords), std::end(kNoMoveWords),
                                                        [&](const char* word) { return WordAt(line, 9, word); });
}

}  // namespace

bool EngineWait::AnyRequestWord() const {
    std::lock_guard lock(g_csRequest);
    return g_nOnlineRequest || g_nLinkRequest || g_bNewDocument || g_nAnalysisRequest || g_nEngineSideRequest ||
           g_bDocOpened;
}

// A request that the control thread must serve ends the wait. A board click the view has
// already handled (results 0 to 2) is cleared instead and does not count.
bool EngineWait::RequestEndsWait(bool clearClick) {
    std::lock_guard lock(g_csRequest);
    int event = g_nCtrlEvent;
    if (event == kRequestBoardClick && ClickHandled(g_nClickResult)) {
        if (clearClick) g_nCtrlEvent = kRequestNone;
        return false;
    }
    return event != 0;
}

void EngineWait::HandleAnswer(const std::string& line) {
    const int stateAtAnswer = g_nCtrlState;
    // The engine that plays the side to move ends its move here, whatever is done with it next.
    if (m_ctx.clocks && !m_ctrl.m_bAnalysis && (m_ctrl.m_nEngineSides & m_game.m_nSide))
        m_ctx.clocks->EndEngineMove(SideIndex(m_game.m_nSide));
    g_nBestMoveSide = 0;
    const bool moveNow = ReadLocked(g_csMoveNow, g_bMoveNow) != 0;
    const bool markedTaken = TakeMarkedMove(moveNow);
    // The cloud book learns from long, deep searches.
    if (m_services.cloud) {
        m_services.cloud->Submit(m_game, line, markedTaken ? *m_marked : 0, g_engineBestLine.depth,
                                 g_engineBestLine.time);
    }
    ReadAnswerMove(line, markedTaken, stateAtAnswer);
    // Told to move now, an engine that analyses or plays the side to move has moved.
    if (moveNow && (m_ctrl.m_bAnalysis || g_bManualPlay || (m_ctrl.m_nEngineSides & m_game.m_nSide))) {
        g_nCtrlState = kStateEngineMoved;
    }
    // Switching engines or to human play: the answer is left as it is.
    if (ReadLocked(g_csEngineShift, g_bEngineShift) || ReadLocked(g_csHumanMachine, g_bHumanMachine)) {
        EndWait();
        return;
    }
    const int state = g_nCtrlState;
    if (!g_bTimeUp && (state == kStatePondering || state == kStateWaitOpponent || state == kStateThinkOnly)) {
        SetAsideAnswer(state);
        return;
    }
    ReadPonderMove(line);
    OverrideAnswerByState(state);
    bool skipToLog = false;
    const bool pondering = TakeLinkedKingCapture() || AnswerSpecial(line, skipToLog);
    if (!skipToLog) DropOrStartPondering(state, pondering);
    LogAnswer();
    if (!RequestEndsWait(true) && !AnyRequestWord()) Breathe();
    EndWait();
}

// Move now while the engine searched the position after a marked move: that move is the answer.
// True when it is taken.
bool EngineWait::TakeMarkedMove(bool moveNow) {
    bool taken = false;
    if (moveNow && m_game.m_bOnlyMarked) {
        m_game.m_bOnlyMarked = 0;
        taken = true;
    }
    if (ReadLocked(g_csRequest, g_nAnalysisRequest) != kAnalysisChosenMove) m_game.m_bOnlyMarked = 0;
    return taken;
}

void EngineWait::ReadAnswerMove(const std::string& line, bool markedTaken, int stateAtAnswer) {
    *m_ponder = 0;
    if (stateAtAnswer != kStatePondering) m_ctrl.m_nPonderMove = 0;
    *m_answer = markedTaken ? *m_marked : DecodeEngineMove(line, line.find("bestmove") + 9);
    // An answer line whose move text is none of the words for no move, nor a move at all.
    m_ctx.unreadableAnswer = *m_answer == 0 && !markedTaken && !NoMoveWord(line);
}

// An answer that is not to be played (the engine ponders, waits for the opponent or only
// thinks): the wait goes on unless a request ends it.
void EngineWait::SetAsideAnswer(int state) {
    if (m_ctrl.m_bLog) {
        char text[160];
        std::snprintf(text, sizeof text, "\r\nexcept: %d,%d,%d,%d,%d,%d,%d,%d,%d\r\n", state, g_bLinkActive.load(),
                      g_nLinkSide.load(), g_bOnlineGame.load(), g_nOnlineSide.load(), m_ctrl.m_bPonder.load(),
                      m_ctrl.m_nEngineSides.load(), *m_answer, *m_ponder);
        m_ctrl.WriteLog(text, LOG_TRACE);
    }
    if (RequestEndsWait(true) || AnyRequestWord()) {
        EndWait();
        return;
    }
    *m_answer = kNoMove;
    *m_ponder = 0;
    Breathe();
}

// The reply an engine names is pondered on only by an engine that offered pondering.
void EngineWait::ReadPonderMove(const std::string& line) {
    if (m_ctrl.m_bPonder && OffersPondering(ReadPlayer())) {
        std::size_t at = line.find("ponder ");
        *m_ponder = at == std::string::npos ? 0 : DecodeEngineMove(line, at + 7);
    } else {
        *m_ponder = 0;
    }
    m_ctrl.m_nPonderMove = *m_ponder;
}

// The user's move played meanwhile is the answer; a book or cloud stop move that differs from
// the answer leaves nothing to ponder on.
void EngineWait::OverrideAnswerByState(int state) {
    if (state == kStateUserMove) {
        if (*m_answer != m_ctrl.m_nUserMove) *m_ponder = m_ctrl.m_nPonderMove = 0;
        *m_answer = m_ctrl.m_nUserMove;
    } else if (state == kStateStopMoveBook || state == kStateStopMoveCloud) {
        int stopMove = m_ctrl.m_nStopMove;
        if (m_game.IsPseudoLegal(static_cast<MOVE>(stopMove)) && stopMove != *m_answer) {
            *m_ponder = m_ctrl.m_nPonderMove = 0;
        }
    }
}

// On a linked board that plays, a king that can be taken is taken (or shown in check) whatever
// the engine said. True when that decided the answer.
bool EngineWait::TakeLinkedKingCapture() {
    if (!g_bLinkActive || g_bLinkWatch) return false;
    const int linkScore = g_nLinkSide == 1 ? kMateScore : -kMateScore;
    const int opponent = OpponentOf(m_game.m_nSide);
    if (MOVE capture = m_game.GetKingCapture()) {
        *m_answer = capture;
        g_nEngineScore = linkScore;
        g_nDrawResign = 0;
        return true;
    }
    if (g_nLinkSide != SideIndex(m_game.m_nSide)) return false;
    const int checker = m_game.GetChecker(opponent);
    const int king = m_game.m_pieceSquare[opponent];
    if (checker == 0 || king == 0) return false;
    g_nEngineScore = linkScore;
    g_nDrawResign = 0;
    Trace("ek", -1, false, checker << 8 | king);
    return true;
}

// After a ponder miss the answer is void; thinking only, stopping or analysing, nobody ponders;
// otherwise a playing engine ponders on its reply.
void EngineWait::DropOrStartPondering(int state, bool pondering) {
    if (state == kStatePonderMiss) {
        *m_answer = 0;
        *m_ponder = m_ctrl.m_nPonderMove = 0;
    } else if (state == kStateThinkOnly || state == kStateStopping || m_ctrl.m_bAnalysis) {
        *m_ponder = m_ctrl.m_nPonderMove = 0;
    }
    if (pondering && m_ctrl.m_bPonder && m_ctrl.m_nEngineSides != 0 && *m_ponder != 0 && state != kStatePonderShift &&
        state != kStateStopping) {
        StartPondering();
    }
}

// Returns false when the answer is one without a move: then nobody ponders.
bool EngineWait::AnswerSpecial(const std::string& line, bool& skipToLog) {
    const int resignBit = m_sideIndex == 1 ? SIDE_RED : SIDE_BLACK;
    auto noMove = [&] {
        *m_answer = kNoMove;
        g_nDrawResign = resignBit;
        *m_ponder = m_ctrl.m_nPonderMove = 0;
        g_engineBestLine.moves[0] = g_engineBestLine.moves[1] = 0;
        PostBestLine();
    };
    if (WordAt(line, 14, "draw")) return true;
    if (WordAt(line, 14, "resign")) {
        if (m_noLegalMove) {
            g_nDrawResign = resignBit;
            *m_ponder = m_ctrl.m_nPonderMove = 0;
        }
        return true;
    }
    if (WordAt(line, 9, "null") || WordAt(line, 9, "none") || WordAt(line, 9, "(none)") ||
        WordAt(line, 0, "nobestmove")) {
        if (!m_noLegalMove) return true;
        noMove();
        skipToLog = true;
        return false;
    }
    if (WordAt(line, 9, "0000") || WordAt(line, 9, "a1a1")) {
        if (!m_noLegalMove) return true;
        noMove();
        return false;
    }
    g_nDrawResign = 0;
    return true;
}

void EngineWait::StartPondering() {
    m_ctrl.m_nPonderMove = *m_ponder;
    const CPlayer& player = m_ctrl.m_cur[m_ctrl.m_nCmdSide >> 5 & 1];
    if (!SpeaksUciFamily(player.m_nProtocol)) {
        PostBestLine();
        return;
    }
    // The position the engine ponders on: the last position sent, the answer and the reply.
    auto scratch = std::make_unique<CChessGame>();
    const std::string& position = m_ctx.positionCmd ? *m_ctx.positionCmd : std::string();
    SetPosition(position.c_str(), scratch.get());
    scratch->m_nStartSide = m_game.m_nStartSide;
    scratch->m_nPly = m_game.m_nPly;
    scratch->m_nLastPly = m_game.m_nLastPly;
    scratch->m_nSide = m_game.m_nSide;
    const MOVE answer = static_cast<MOVE>(*m_answer);
    const MOVE ponder = static_cast<MOVE>(*m_ponder);
    // A reply that is not legal after the answer would have the engine ponder for the wrong
    // side: then nobody ponders and nothing is sent.
    bool answerFits = *m_answer != kNoMove && scratch->IsPseudoLegal(answer);
    if (answerFits) scratch->MovePiece(answer);
    if (answerFits && scratch->IsPseudoLegal(ponder)) {
        std::string command = position;
        const char* prefix = player.m_strPositionCmd.c_str();
        AppendPositionMove(command, scratch.get(), answer, true, prefix);
        scratch->MovePiece(ponder);
        AppendPositionMove(command, scratch.get(), ponder, true, prefix);
        std::memcpy(g_engineBestLine.board, scratch->m_board, sizeof g_engineBestLine.board);
        g_engineBestLine.moves[0] = ponder;
        g_engineBestLine.moves[1] = answer;
        g_engineBestLine.moves[2] = 0;
        m_ctrl.SendCommand(command);
        m_ctx.lastPositionSide = scratch->m_nSide;
    } else {
        *m_ponder = m_ctrl.m_nPonderMove = 0;
        g_engineBestLine.moves[0] = 0;
    }
    PostBestLine();
}

void EngineWait::LogAnswer() {
    if (!m_ctrl.m_bLog) return;
    std::string text = "\r\n" + platform::LocalTime("%y/%m/%d %H:%M:%S", std::time(nullptr));
    for (int v : {g_nCtrlState.load(), g_bLinkActive.load(), g_nLinkSide.load(), g_bOnlineGame.load(),
                  g_nOnlineSide.load(), m_ctrl.m_bPonder.load(), m_ctrl.m_nEngineSides.load(), *m_answer, *m_ponder}) {
        text += "," + std::to_string(v);
    }
    text += "," + (m_ctx.positionCmd ? *m_ctx.positionCmd : std::string()) + "\r\n";
    m_ctrl.WriteLog(text, LOG_TRACE);
}

}  // namespace control
