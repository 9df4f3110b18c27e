// Ticks per second of the link's poll timer at each interval the link uses (1000 / 3, 5, 10 and
// 20 polls a second), each run over two seconds of steady-clock time.
#include "link/link_timer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

void TicksPerSecond(benchmark::State& state) {
    const std::chrono::milliseconds interval(state.range(0));
    for (auto _ : state) {
        LinkTimer timer;
        std::atomic<int> ticks{0};
        const auto start = std::chrono::steady_clock::now();
        timer.Start(interval, [&] { ++ticks; });
        std::this_thread::sleep_for(std::chrono::seconds(2));
        timer.Stop();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["ticks_per_second"] = ticks / seconds;
        state.counters["expected"] = 1000.0 / static_cast<double>(interval.count());
    }
}
BENCHMARK(TicksPerSecond)->Arg(333)->Arg(200)->Arg(100)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
