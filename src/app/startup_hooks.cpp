#include "app/startup_hooks.h"

std::atomic<int> g_bPopcnt64{0};

int ProbePopcnt64() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    const bool simd = __builtin_cpu_supports("sse") && __builtin_cpu_supports("sse2") &&
                      __builtin_cpu_supports("sse3") && __builtin_cpu_supports("ssse3") &&
                      __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2");
    return simd && __builtin_cpu_supports("popcnt") ? 1 : 0;
#else
    return 0;
#endif
}
