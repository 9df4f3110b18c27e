#include "platform/random_source.h"

namespace platform {

std::int64_t RandomSource::between(std::int64_t low, std::int64_t high) {
    std::lock_guard guard(mutex_);
    return std::uniform_int_distribution<std::int64_t>(low, high)(engine_);
}

void RandomSource::reseed(std::uint64_t seed) {
    std::lock_guard guard(mutex_);
    engine_.seed(seed);
}

RandomSource& processRandomSource() {
    static RandomSource source{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()};
    return source;
}

}  // namespace platform
