#include "app/countdown_state.h"

#include <algorithm>

std::atomic<int> g_nCountdown{kDrawOfferAnswerSeconds};

CountdownDigits CountdownCells(int number) {
    const int shown = std::clamp(number, 0, 99);
    return {shown / 10, shown % 10};
}
