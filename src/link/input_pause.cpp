#include "link/input_pause.h"

#include "platform/ticks.h"
#include "platform/timings.h"

void InputPause(int ms) {
    const int scaled = ms * platform::programTimings().linkInput.inputPausePercent / 100;
    if (scaled > 0) platform::SleepMs(static_cast<unsigned>(scaled));
}
