#include "platform/random_source.h"

namespace platform {

std::int64_t RandomSource::between(std::int64_t low, std::int64_t high) {
    std::lock_guard guard(m_mutex);
    return std::uniform_int_distribution<std::int64_t>(low, high)(m_engine);
}

void RandomSource::reseed(std::uint64_t seed) {
    std::lock_guard guard(m_mutex);
    m_engine.seed(seed);
}

RandomSource& processRandomSource() {
    static RandomSource source{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()};
    return source;
}

}  // namespace platform
