#include "control/link_words.h"

#include "base/shared_words.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_services.h"
#include "play/play_state.h"

#include <algorithm>

namespace control {

int LinkPollRate(int frequencyIndex) {
    switch (frequencyIndex) {
        case 1:
            return 5;
        case 2:
            return 10;
        case 3:
            return 20;
        default:
            return 3;
    }
}

int LinkPollInterval() { return 1000 / std::max(1, g_nLinkPollRate.load()); }

void EndLinkPlay(CEngineCtrl& ctrl, const LinkServices& link, play::PlayFlags& flags) {
    link.call(link.stopTimer);
    flags.linkMoveTime = 0;
    g_bLinkActive = 0;
    g_bManualPlay = 0;
    g_bRelayMoves = 0;
    ctrl.m_bAnalysis = 0;
    ctrl.m_nEngineSides = 0;
    ctrl.m_bPonder = 0;
    g_nLinkSide = 2;
}

}  // namespace control
