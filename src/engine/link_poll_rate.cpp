#include "engine/link_poll_rate.h"

std::atomic<int> g_nLinkPollRate{3};

int LinkPollRate(int frequencyIndex) {
    switch (frequencyIndex) {
    case 1: return 5;
    case 2: return 10;
    case 3: return 20;
    default: return 3;
    }
}
