#pragma once
// The engine side's waits and time limits: their part of the program's one timing record.
#include "platform/timings.h"

namespace engine {

using EngineTimings = platform::EngineTimings;
inline EngineTimings& engineTimings() { return platform::programTimings().engine; }

}  // namespace engine
