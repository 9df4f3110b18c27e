#include "platform/timings.h"

namespace platform {

ProgramTimings& programTimings() {
    static ProgramTimings timings;
    return timings;
}

}  // namespace platform
