// The document's further ways to a new game: the next game of a screen link, and the reload
// command.
#include "app/chess_doc.h"

#include "base/ctrl_states.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "control/link_words.h"
#include "platform/prompter.h"
#include "platform/ticks.h"
#include "platform/timings.h"
#include "platform/window_messages.h"

namespace {

// "Continue with a new game?"
constexpr const char* kContinueAsk = "继续新棋局吗？";
constexpr int kAnalyseMode = 0x80;

}  // namespace

void CChessDoc::ContinueLinkGame() {
    CEngineCtrl& ctrl = *m_ctrl;
    platform::MessageBus& bus = platform::MainBus();
    m_link.call(m_link.stopTimer);
    const bool plays = !g_bLinkWatch;
    if (plays && g_bNewChessAsk && !g_bLinkBlockOffers &&
        platform::AskUser(kContinueAsk, {}, platform::Buttons::YesNo, platform::Icon::Question) ==
            platform::Answer::No) {
        g_bLinkActive = 0;
        m_flags.linkMoveTime = 0;
        g_bManualPlay = 0;
        g_bRelayMoves = 0;
        StopTimersAndClocks();
        ctrl.m_bAnalysis = 0;
        ctrl.m_nEngineSides = 0;
        ctrl.m_bPonder = 0;
        return;
    }

    const int side = g_nLinkSide;
    NewGame();
    m_flags.lastFileValid = 0;
    SettingFile().WriteSettingString("Engines", "LastChessFile", "");
    bus.SendCommand(m_view, platform::ID_VIEW_NEWPOSITION);
    m_link.call(m_link.copyBoard);
    g_nSyncPly = m_game->m_nPly;
    g_nLinkSide = side;

    // The board is shown from the program's side; the engine plays it, or analyses.
    auto startClock = [&] {
        m_clocks.StartClock(m_game->m_nSide >> 5 & 1);
        // The other program sets its board up meanwhile.
        platform::SleepMs(static_cast<unsigned>(platform::programTimings().windows.linkNewGameSettleMs));
        platform::PumpMessagesWait(1);
    };
    auto analyse = [&] {
        ctrl.m_bPonder = 0;
        m_control->BeginThinking(kAnalyseMode);
    };
    if (side == 0) bus.SendCommand(m_view, platform::ID_VIEW_ROTATE);
    if (!plays) {
        startClock();
        g_bRelayMoves = 0;
        g_bManualPlay = 1;
        analyse();
    } else if (g_bManualPlay) {
        startClock();
        analyse();
        g_bRelayMoves = 0;
    } else {
        g_bRelayMoves = 1;
        if (side == 0 || side == 1) {
            startClock();
            ctrl.m_bPonder = 1;
            m_control->ToggleEngineSide(side == 1 ? SIDE_RED : SIDE_BLACK);
        }
    }
    if (m_link.startTimer) m_link.startTimer(control::LinkPollInterval());
    g_bLinkActive = 1;
    platform::PumpMessagesWait(1);
}

void CChessDoc::OnReloadGame() {
    platform::MessageBus& bus = platform::MainBus();
    if (g_nCtrlState == kStateEditing) bus.SendCommand(m_view, platform::ID_VIEW_CANCEL_EDIT);
    NewGame();
    if (g_bAppReady) {
        m_flags.lastFileValid = 0;
        SettingFile().WriteSettingString("Engines", "LastChessFile", "");
    }
    bus.SendCommand(m_view, platform::ID_VIEW_NEWPOSITION);
}
