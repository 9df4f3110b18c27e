#pragma once
// Tick counts and sleeps. Tick counts are milliseconds of a monotonic clock; the 32-bit count wraps
// after about 49.7 days, so callers measure spans by unsigned subtraction (now - start), which
// stays right across the wrap.
#include <cstdint>

namespace platform {

std::uint32_t TickCount();
std::uint64_t TickCount64();

// Sleeps the calling thread; 0 only gives up the rest of its time slice.
void SleepMs(unsigned milliseconds);

}  // namespace platform
