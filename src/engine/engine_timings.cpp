#include "engine/engine_timings.h"

namespace engine {

EngineTimings& engineTimings() {
    static EngineTimings timings;
    return timings;
}

}  // namespace engine
