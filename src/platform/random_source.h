#pragma once
// One seeded source of random numbers. Code that draws random values takes a RandomSource, so a
// test can seed it and get the same values every run.
#include <cstdint>
#include <mutex>
#include <random>

namespace platform {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : m_engine(seed) {}
    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;

    // A uniformly drawn integer from low to high, both included.
    std::int64_t between(std::int64_t low, std::int64_t high);
    void reseed(std::uint64_t seed);

private:
    std::mutex m_mutex;
    std::mt19937_64 m_engine;
};

// The process's source, seeded once from the system's entropy.
RandomSource& processRandomSource();

}  // namespace platform
