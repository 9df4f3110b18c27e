#pragma once
// How much of the computer's memory is free, for code that sizes its buffers to it.
#include <cstdint>

namespace platform {

// The physical memory no process holds, in bytes; 0 when the system does not tell.
std::uint64_t FreePhysicalMemoryBytes();

}  // namespace platform
