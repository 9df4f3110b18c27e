// Ticks per second of the link's poll timer at each interval the link uses (1000 / 3, 5, 10 and
// 20 polls a second), measured from the first tick to the last over about two seconds.
#include "link/link_timer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void TicksPerSecond(benchmark::State& state) {
    const std::chrono::milliseconds interval(state.range(0));
    for (auto _ : state) {
        LinkTimer timer;
        std::mutex mutex;
        std::vector<Clock::time_point> ticks;
        timer.Start(interval, [&] {
            std::lock_guard lock(mutex);
            ticks.push_back(Clock::now());
        });
        std::this_thread::sleep_for(std::chrono::seconds(2) + interval / 2);
        timer.Stop();
        const double span = std::chrono::duration<double>(ticks.back() - ticks.front()).count();
        state.counters["ticks_per_second"] = static_cast<double>(ticks.size() - 1) / span;
        state.counters["expected"] = 1000.0 / static_cast<double>(interval.count());
    }
}
BENCHMARK(TicksPerSecond)->Arg(333)->Arg(200)->Arg(100)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
