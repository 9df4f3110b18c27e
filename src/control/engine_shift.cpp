// Request-phase switches of who plays: analysis on and off, the user's shift to another engine
// of the list, and the link's and online game's return from manual play to the engine.
#include "control/control_thread.h"

#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "control/link_words.h"
#include "core/chess_types.h"
#include "engine/engine_output.h"
#include "platform/format_text.h"
#include "platform/window_messages.h"

#include <algorithm>

namespace control {

namespace {

constexpr int kAnalyseMode = 128;

}  // namespace

void ControlThread::ShowBusyWindow(bool shown) {
    if (m_p.services.showBusyWindow) m_p.services.showBusyWindow(shown);
}

void ControlThread::AnalysisRequest(int request, ResumeValues& resume) {
    CEngineCtrl& ctrl = m_p.ctrl;
    ctrl.m_bAnalysis = request == kAnalysisToggle ? !ctrl.m_bAnalysis : 1;
    if (g_bLinkActive || g_bOnlineGame) {
        g_bManualPlay = ctrl.m_bAnalysis.load();
        RestartLinkOrOnlinePlay(resume);
        return;
    }
    m_p.searchTimer.Stop();
    resume.analysis = ctrl.m_bAnalysis;
    resume.state = ctrl.m_bAnalysis ? kStateThinkOnly : kStateIdle;
    g_nCtrlState = resume.state;
}

// A linked or online game goes on by g_bManualPlay: the engine analyses without playing, or it
// plays the program's own side again and its moves are relayed.
void ControlThread::RestartLinkOrOnlinePlay(ResumeValues& resume) {
    CEngineCtrl& ctrl = m_p.ctrl;
    const LinkServices& link = m_p.services.link;
    if (g_bLinkActive) link.call(link.stopTimer);
    m_p.searchTimer.Stop();
    if (g_bLinkActive) {
        link.call(link.copyBoard);
        g_nLinkPollRate = LinkPollRate(SettingFile().ReadSettingInt("MyConnect", "FrequencyIndex", 0));
    }
    if (g_bManualPlay) {
        g_bRelayMoves = 0;
        BeginThinking(kAnalyseMode);
        resume.state = kStateThinkOnly;
    } else {
        g_bRelayMoves = 1;
        ctrl.m_bPonder = 1;
        const int side = OwnEngineSide();
        if (side) ToggleEngineSide(side);
        resume.state = g_nCtrlState;
        if (side && side == OpponentOf(m_p.game.m_nSide) && EnginesWork()) resume.state = kStateWaitOpponent;
    }
    resume.analysis = ctrl.m_bAnalysis;
    resume.sides = ctrl.m_nEngineSides;
    resume.ponder = ctrl.m_bPonder;
    if (g_bLinkActive && link.startTimer) link.startTimer(LinkPollInterval());
}

void ControlThread::HumanMachine(ResumeValues& resume) {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (ctrl.m_bLog) {
        ctrl.WriteLog(
            platform::FormatText("\r\nManualshift %d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\r\n", g_nCtrlState.load(),
                                 g_bLinkActive.load(), g_nLinkSide.load(), g_bOnlineGame.load(), g_nOnlineSide.load(),
                                 ctrl.m_bPonder.load(), ctrl.m_nEngineSides.load(), ctrl.m_nCmdSide.load(),
                                 ctrl.m_nUserMove.load(), ctrl.m_nPonderMove.load(), ctrl.m_bThreadPaused.load()),
            LOG_TRACE);
    }
    if (g_bLinkActive || g_bOnlineGame) {
        RestartLinkOrOnlinePlay(resume);
    } else {
        m_p.searchTimer.Stop();
    }
}

// The red engine is replaced by the engine-list entry the frame's combo names; play goes on
// as it was, with the new engine.
void ControlThread::EngineShift(ResumeValues& resume) {
    CEngineCtrl& ctrl = m_p.ctrl;
    const int index = std::clamp(g_nEngineShiftIndex.load(), 0, CEngineCtrl::kMaxPlayers - 1);
    const bool analysis = resume.analysis || g_bManualPlay;
    ShowBusyWindow(true);
    if (g_bLinkActive) m_p.services.link.call(m_p.services.link.stopTimer);
    m_p.searchTimer.Stop();
    ctrl.QuitEngines({SIDE_BLACK, SIDE_RED});
    ctrl.m_nEngineSides = 0;
    const CPlayer entry = ctrl.EngineEntry(index);
    if (ctrl.LoadEngine(SIDE_RED, entry.m_nProtocol, entry.m_strPath, nullptr) <= 0) {
        if (m_p.services.selectEngineCombo) m_p.services.selectEngineCombo(ctrl.m_cur[1].m_nListIndex);
    } else {
        SettingFile settings;
        settings.WriteSettingString("Engines", "RedEnginePathName", entry.m_strPath);
        settings.WriteSettingInt("Engines", "RedProtocol", entry.m_nProtocol);
        settings.WriteSettingString("Engines", "BlkEnginePathName", "");
        settings.WriteSettingInt("Engines", "BlkProtocol", 0);
        settings.WriteSettingInt("Engines", "ChooseIndex", index);
        ENGINE_STATUS status = g_engineStatus;
        status.flags = SF_RESET;
        status.name = ctrl.m_cur[1].m_strName;
        platform::MainBus().Send(m_p.services.frame, platform::UM_ENGINESTATUS, 0, 0, status);

        const bool watching = (g_bLinkActive && g_bLinkWatch) || (!g_bLinkActive && g_bOnlineGame && g_bOnlineWatch);
        if (watching || analysis) {
            BeginThinking(kAnalyseMode);
            ctrl.m_bPonder = 0;
        } else if (g_bLinkActive || g_bOnlineGame) {
            if (const int side = OwnEngineSide()) ToggleEngineSide(side);
            ctrl.m_bPonder = 1;
        } else {
            for (int side : {SIDE_RED, SIDE_BLACK})
                if (resume.sides & side) ToggleEngineSide(side);
        }
        resume.analysis = ctrl.m_bAnalysis;
        resume.sides = ctrl.m_nEngineSides;
        resume.ponder = ctrl.m_bPonder;
        if (resume.state != kStateEditing)
            resume.state = EnginesPlayOnlyOpponent() ? kStateWaitOpponent : g_nCtrlState.load();
        // The platform's move that arrived meanwhile is played again.
        if (g_bOnlineGame && m_p.game.m_nPly < g_nSyncPly) SetPendingMove(ctrl.m_nOnlineMove, 1);
        if (g_bOnlineGame && m_p.clocks.m_bOnlineClock && ctrl.m_tactics.enabled == 1) {
            m_tacticsChoice.chosenEngine = index;
            m_tacticsChoice.manualMark = true;
        }
    }
    ShowBusyWindow(false);
}

}  // namespace control
