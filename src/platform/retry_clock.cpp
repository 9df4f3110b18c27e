#include "platform/retry_clock.h"

#include <thread>

namespace platform {
namespace {

class SystemRetryClock final : public RetryClock {
public:
    void sleepFor(std::chrono::milliseconds pause) override { std::this_thread::sleep_for(pause); }
    std::chrono::milliseconds now() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

}  // namespace

RetryClock& systemRetryClock() {
    static SystemRetryClock clock;
    return clock;
}

bool retryWithPauses(int tries, std::chrono::milliseconds pause, const std::function<bool()>& attempt,
                     RetryClock& clock) {
    for (int i = 0; i < tries; ++i) {
        if (attempt()) return true;
        clock.sleepFor(pause);
    }
    return false;
}

}  // namespace platform
