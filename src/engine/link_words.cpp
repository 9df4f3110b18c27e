#include "engine/link_words.h"

#include <algorithm>

std::atomic<int> g_nLinkPollRate{3};
std::atomic<int> g_bNewChessAsk{0};
std::atomic<int> g_bLinkBlockOffers{0};

int LinkPollRate(int frequencyIndex) {
    switch (frequencyIndex) {
    case 1: return 5;
    case 2: return 10;
    case 3: return 20;
    default: return 3;
    }
}

int LinkPollInterval() { return 1000 / std::max(1, g_nLinkPollRate.load()); }
