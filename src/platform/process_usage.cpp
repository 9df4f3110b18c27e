#include "platform/process_usage.h"

#include <sys/resource.h>

namespace platform {

std::int64_t PeakResidentKilobytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // kilobytes on Linux
}

}  // namespace platform
