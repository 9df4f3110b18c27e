#pragma once
// The platform layer's time-outs in one record, with the program's values as defaults. Tests may
// shorten them through platformTimings(); each subsystem keeps a record of this shape for its own.
#include <chrono>

namespace platform {

struct PlatformTimings {
    // How long a child process may take to end after SIGTERM before it is killed.
    std::chrono::milliseconds childTerminateGrace{200};
};

PlatformTimings& platformTimings();

}  // namespace platform
