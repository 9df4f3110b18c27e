// A LAN game ended by the LAN or announced ended by the peer: the thread that plays the game
// ends it, as it ends a game its own rules judged.
#include "control/control_thread.h"

#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/shared_words.h"
#include "clock/time_ctrl_play_clock.h"
#include "engine/engine_log.h"
#include "platform/messages.h"
#include "platform/ticks.h"
#include "play/peer_claim.h"

namespace control {

namespace {
constexpr unsigned kRequestWordPollMs = 10;
}  // namespace

void ControlThread::RequestLanGameEnd(LanGameEnd end) {
    const bool claim = static_cast<bool>(end.settle);
    {
        std::lock_guard lock(m_lanEndLock);
        (claim ? m_lanClaims : m_lanEnds).push_back(std::move(end));
    }
    // A claim is checked where the thread takes the peer's moves, without stopping a search: the
    // peer's move sent before it is played first.
    if (claim) return;
    // The window thread (our own resignation) only leaves the end with the thread, which asks for
    // it on its next pass: waiting for the request word there could wait for a thread that waits
    // for the window.
    if (platform::MainBus().IsGuiThread()) {
        PostLanGameEnds();
        return;
    }
    // One request word serves every window: a request that still waits there is served first.
    while (m_started && !m_ended && !Quitting()) {
        if (PostLanGameEnds()) return;
        platform::SleepMs(kRequestWordPollMs);
    }
}

bool ControlThread::PostLanGameEnds() {
    std::lock_guard lock(g_csRequest);
    if (g_nCtrlEvent != kRequestNone && g_nCtrlEvent != kRequestLanGameEnd) return false;
    g_nCtrlEvent = kRequestLanGameEnd;
    return true;
}

void ControlThread::CheckLanClaims() {
    const int state = g_nCtrlState;
    // The peer's move sent before its claim is played first.
    const bool moveInHand = PseudoLegal(m_p.ctrl.m_nPendingMove) || state == kStateUserMove ||
                            state == kStatePonderHit || state == kStatePonderMiss || state == kStateFlaggedInSearch ||
                            state == kStateFlaggedInThought;
    std::deque<LanGameEnd> claims;
    {
        std::lock_guard lock(m_lanEndLock);
        if (!moveInHand) claims.swap(m_lanClaims);
        if (claims.empty() && m_lanEnds.empty()) return;
    }
    for (LanGameEnd& claim : claims) CheckLanClaim(claim);
    bool endsWait = false;
    {
        std::lock_guard lock(m_lanEndLock);
        endsWait = !m_lanEnds.empty();
    }
    if (endsWait) PostLanGameEnds();
}

void ControlThread::CheckLanClaim(LanGameEnd& claim) {
    if (const int over = g_nGameResult; over != RESULT_NONE) {
        claim.settle(over == claim.result);
        return;
    }
    // Two copies agree no natural move limit: the peer's may be the shortest.
    auto verdict = play::UpheldClaim(m_p.game, claim.result, ClockValuesOf(m_p.clocks), 0);
    // The session is idle before the game ends, so the result is not announced back.
    claim.settle(verdict.has_value());
    std::lock_guard lock(m_lanEndLock);
    if (verdict) {
        m_lanEnds.push_back({claim.result, std::move(*verdict), {}});
        return;
    }
    if (m_p.ctrl.m_bLog)
        m_p.ctrl.WriteLog("LAN peer announced result " + std::to_string(claim.result) + ", not found here\n",
                          LOG_TRACE);
    // The peer has ended its game and plays no more: ours ends too, with the result its record
    // holds (an unknown one left open), so that the two records agree; the verdict says that our
    // rules did not find it.
    const bool known = claim.result == RESULT_REDWIN || claim.result == RESULT_DRAW || claim.result == RESULT_BLACKWIN;
    m_lanEnds.push_back({known ? claim.result : RESULT_NONE, std::move(claim.text), {}});
}

void ControlThread::ServeLanGameEnds() {
    std::deque<LanGameEnd> ends;
    {
        std::lock_guard lock(m_lanEndLock);
        ends.swap(m_lanEnds);
    }
    for (const LanGameEnd& end : ends) ServeLanGameEnd(end);
}

void ControlThread::ServeLanGameEnd(const LanGameEnd& end) {
    // The search was stopped for this request and has drained; the peer's last move, sent
    // before its word on the game, is played first.
    if (g_nCtrlState == kStateStopping) g_nCtrlState = kStateIdle;
    {
        std::lock_guard lock(g_csPendingMove);
        ApplyPendingMove(false);
    }
    // Our own rules may have ended the game with that move.
    if (g_nGameResult != RESULT_NONE) return;
    m_p.handler.EndGameWith(end.result, end.text);
    g_nGameResult = end.result;
    EndGame();
}

}  // namespace control
