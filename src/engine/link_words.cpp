#include "engine/link_words.h"

#include "engine/ctrl_requests.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_services.h"
#include "engine/shared_state.h"

#include <algorithm>

std::atomic<int> g_nLinkPollRate{3};
std::atomic<int> g_bNewChessAsk{0};
std::atomic<int> g_bLinkBlockOffers{0};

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

void EndLinkPlay(CEngineCtrl& ctrl, const LinkServices& link) {
    link.call(link.stopTimer);
    g_bLinkActive = 0;
    g_bAnalyzing = 0;
    g_bRelayMoves = 0;
    ctrl.m_bAnalysis = 0;
    ctrl.m_nEngineSides = 0;
    ctrl.m_bPonder = 0;
    g_nLinkSide = 2;
}
