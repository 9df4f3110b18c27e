#pragma once
// How often the screen link looks at the other program's board: polls per second, from the
// link options' frequency choice. The link's poll timer runs every 1000 / rate milliseconds.
#include <atomic>

extern std::atomic<int> g_nLinkPollRate;  // 3, 5, 10 or 20

// The rate of a frequency choice: 1 gives 5, 2 gives 10, 3 gives 20, anything else 3.
int LinkPollRate(int frequencyIndex);
