// The document's engine and play option commands of the menus: each sets a request word or flag
// for the control thread, or switches an option and writes it; beside each, what its menu item
// shows (enabled, ticked) for the control state and the running engines.
#include "app/chess_doc.h"

#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "core/chess_types.h"
#include "platform/command_ids.h"
#include "platform/file_names.h"

#include <filesystem>

using namespace platform::command_ids;

namespace {

// A screen link or an online game that only watches: the user's play commands do nothing.
bool WatchOnly() { return (g_bLinkActive && g_bLinkWatch) || (g_bOnlineGame && g_bOnlineWatch); }

void Request(std::atomic<int>& word, int value) {
    std::lock_guard lock(g_csRequest);
    word = value;
}

bool Toggle(std::atomic<int>& word) {
    word = word ? 0 : 1;
    return word != 0;
}

}  // namespace

bool CChessDoc::OnOptionCommand(unsigned id) {
    CEngineCtrl& ctrl = *m_ctrl;
    const SettingFile settings;
    switch (id) {
        case ID_ENGINE_UNLOAD:
            Request(g_nCtrlEvent, kRequestUnloadEngine);
            return true;
        case ID_ENGINE_PLAYS_BLACK:
        case ID_ENGINE_PLAYS_RED:
            if (!WatchOnly() && !g_bLeagueRunning && g_nGameResult == 0)
                Request(g_nEngineSideRequest, id == ID_ENGINE_PLAYS_BLACK ? SIDE_BLACK : SIDE_RED);
            return true;
        case ID_ENGINE_ANALYSIS:
            if (ctrl.m_nRunning != 0) Request(g_nAnalysisRequest, 1);
            return true;
        case ID_ENGINE_PONDER:
            Toggle(ctrl.m_bPonder);
            return true;
        case ID_ENGINE_DEPONDER:
            settings.WriteSettingInt("Engines", "DePonder", Toggle(ctrl.m_bDePonder));
            return true;
        case ID_LINK_RELAY_MOVES:
            if (Toggle(g_bRelayMoves)) Request(g_nCtrlEvent, kRequestRelayMove);
            return true;
        case ID_LINK_BLOCK_OFFERS:
            if (!WatchOnly()) Toggle(g_bLinkBlockOffers);
            return true;
        case ID_LINK_MANUAL_PLAY:
            settings.WriteSettingInt("MyConnect", "ManualPlay", Toggle(g_bManualPlay));
            if ((g_bLinkActive || g_bOnlineGame) && !WatchOnly()) {
                std::lock_guard lock(g_csHumanMachine);
                g_bHumanMachine = 1;
            }
            return true;
        case ID_ENGINE_EVALUATE:
            Request(g_nCtrlEvent, kRequestEvaluate);
            return true;
        case ID_ENGINE_SCORE_CURVE:
            Request(g_nCtrlEvent, kRequestAnalyzeGame);
            return true;
        case ID_GAME_RESIGN:
            g_nDrawResign = g_nDrawResign ^ m_game->m_nSide;
            return true;
        case ID_GAME_OFFER_DRAW:
            return true;
        case ID_ENGINE_BOOK_MOVES:
            ctrl.m_bPauseVynMove = !ctrl.m_bPauseVynMove;
            settings.WriteSettingInt("Engines", "PauseVynMove", ctrl.m_bPauseVynMove);
            return true;
        case ID_ENGINE_CLOUD_ACCESS:
            ctrl.m_bPauseNetVynMove = !ctrl.m_bPauseNetVynMove;
            m_game->m_bPauseNetVynMove = static_cast<uint8_t>(ctrl.m_bPauseNetVynMove);
            settings.WriteSettingInt("Engines", "PauseNetVynMove", ctrl.m_bPauseNetVynMove);
            return true;
        case ID_ENGINE_FORCE_VARIATION:
            g_nCtrlState = kStateChangeMove;
            return true;
        case ID_LEAGUE_FORCE_DRAW:
            // The move handler draws the league game when the engine's answer comes.
            ctrl.m_bForceDraw = 1;
            return true;
        default:
            return false;
    }
}

std::optional<CChessDoc::CommandState> CChessDoc::OptionState(unsigned id) const {
    const CEngineCtrl& ctrl = *m_ctrl;
    const int state = g_nCtrlState;
    const bool engineRuns = ctrl.m_nRunning != 0;
    const bool league = g_bLeagueRunning != 0;
    const bool editingOrSetup = state == kStateQuit || state == kStateEditing || state == kStateReplay;
    const int sideToMove = m_game->m_nSide;
    switch (id) {
        case ID_ENGINE_LOAD:
            return CommandState{!league, false};
        case ID_ENGINE_UNLOAD:
        case ID_ENGINE_SETTINGS:
            return CommandState{!league && engineRuns, false};
        case ID_ENGINE_PLAYS_BLACK:
        case ID_ENGINE_PLAYS_RED: {
            const int side = id == ID_ENGINE_PLAYS_BLACK ? SIDE_BLACK : SIDE_RED;
            return CommandState{engineRuns && !editingOrSetup, (ctrl.m_nEngineSides & side) != 0};
        }
        case ID_ENGINE_ANALYSIS:
            return CommandState{engineRuns && !league && !editingOrSetup, ctrl.m_bAnalysis != 0};
        case ID_ENGINE_PONDER: {
            const int mode = m_clocks.m_nTimeMode;
            const bool enabled = engineRuns && ctrl.m_nEngineSides != SIDE_BOTH && !(mode & 0x80) && !(mode & 0x100) &&
                                 state != kStateThinkOnly && state != kStateEditing && state != kStateReplay &&
                                 g_nGameResult == 0 && !ctrl.m_bAnalysis;
            return CommandState{enabled, ctrl.m_bPonder != 0};
        }
        case ID_ENGINE_DEPONDER:
            return CommandState{true, ctrl.m_bDePonder != 0};
        case ID_LINK_RELAY_MOVES:
            return CommandState{(g_bLinkActive || g_bOnlineGame) && (g_bManualPlay || ctrl.m_bAnalysis),
                                g_bRelayMoves != 0};
        case ID_LINK_BLOCK_OFFERS:
            return CommandState{g_bLinkActive != 0, g_bLinkBlockOffers != 0};
        case ID_LINK_MANUAL_PLAY:
            return CommandState{true, g_bManualPlay != 0};
        case ID_ENGINE_EVALUATE:
        case ID_ENGINE_SCORE_CURVE: {
            const bool enabled =
                engineRuns && !g_bEngineThinking && !league && state != kStateEditing && state != kStateReplay;
            return CommandState{
                enabled, id == ID_ENGINE_EVALUATE ? state == kStateEvaluate : (m_clocks.m_nTimeMode & 0x100) != 0};
        }
        case ID_GAME_RESIGN:
        case ID_GAME_OFFER_DRAW: {
            const bool engineToMove = (ctrl.m_nEngineSides & sideToMove) != 0;
            return CommandState{g_nGameResult == 0 && !engineToMove, g_nDrawResign == sideToMove};
        }
        case ID_ENGINE_BOOK_MOVES:
            return CommandState{true, !ctrl.m_bPauseVynMove};
        case ID_ENGINE_CLOUD_ACCESS:
            return CommandState{true, !ctrl.m_bPauseNetVynMove};
        case ID_ENGINE_FORCE_VARIATION:
            return CommandState{g_bEngineThinking == 1 && state != kStatePondering && engineRuns, false};
        case ID_LEAGUE_FORCE_DRAW:
            return CommandState{league && g_bEngineThinking, false};
        default:
            return std::nullopt;
    }
}

std::string CChessDoc::CommunicationLogPath() const {
    if (g_bLeagueRunning) return platform::IsRegularFile(m_ctrl->m_strLogFile) ? m_ctrl->m_strLogFile : std::string();
    // The record's own log sits beside it, named like it; the file name's last dot starts the
    // extension (a dot in a folder name does not).
    const std::string& record = m_strRecordPath;
    const std::size_t slash = record.rfind('/');
    const std::size_t dot = record.rfind('.');
    if (!record.empty() && record != kNoRecordPath && dot != std::string::npos &&
        (slash == std::string::npos || dot > slash)) {
        const std::string beside = record.substr(0, dot) + ".htm";
        if (platform::IsRegularFile(beside)) return beside;
    }
    return m_ctrl->m_strLogFile;
}
