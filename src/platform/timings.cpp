#include "platform/timings.h"

namespace platform {

PlatformTimings& platformTimings() {
    static PlatformTimings timings;
    return timings;
}

}  // namespace platform
