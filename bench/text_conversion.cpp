// Lossy conversion of texts whose every byte is bad, at growing sizes: the time per byte stays
// flat when the conversion is one pass.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/codepage.h"

namespace {

void LossyGbkOfBadBytes(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), '\xFF');
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, text, "\xEF\xBF\xBD"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(LossyGbkOfBadBytes)->RangeMultiplier(8)->Range(4 << 10, 2 << 20)->Unit(benchmark::kMillisecond);

void LossyUtf8OfBadBytes(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), '\x80');
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::ConvertLossy(platform::Encoding::Utf8, platform::Encoding::Gbk, text, "?"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(LossyUtf8OfBadBytes)->RangeMultiplier(8)->Range(4 << 10, 2 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
