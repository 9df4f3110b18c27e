#include "platform/ticks.h"

#include <chrono>
#include <thread>

namespace platform {

std::uint64_t TickCount64() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint32_t TickCount() { return static_cast<std::uint32_t>(TickCount64()); }

void SleepMs(unsigned milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
