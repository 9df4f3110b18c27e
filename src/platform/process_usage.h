#pragma once
// What the running process has used so far, for tools that report their cost.
#include <cstdint>

namespace platform {

// The largest resident memory the process has held, in kilobytes; 0 when unknown.
std::int64_t PeakResidentKilobytes();

}  // namespace platform
