// A hook library for the tests: its entries count their calls; the install entry throws while
// asked to.
#include <stdexcept>

namespace {
int g_installs = 0;
int g_uninstalls = 0;
bool g_throw = false;
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void InstallHook() {
    ++g_installs;
    if (g_throw) throw std::runtime_error("hook refused");
}
#ifndef TEST_HOOK_INSTALL_ONLY
__attribute__((visibility("default"))) void UnInstallHook() { ++g_uninstalls; }
#endif
__attribute__((visibility("default"))) int TestHookCalls(int which) { return which == 0 ? g_installs : g_uninstalls; }
__attribute__((visibility("default"))) void TestHookThrow(bool on) { g_throw = on; }
}
