#include "online/online_timings.h"

#include "platform/ticks.h"

namespace online {

void OnlinePause(int milliseconds) {
    if (milliseconds <= 0) return;
    if (const auto& sleep = onlineTimings().sleep) {
        sleep(milliseconds);
    } else {
        platform::SleepMs(static_cast<unsigned>(milliseconds));
    }
}

}  // namespace online
