// The hook option's library: loaded from a file, its two entries called by flag, a missing file
// or entry doing nothing, and an entry that throws leaving the library marked not ready.
#include "link/hook_library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// The test library's own counters, through a second handle to the same loaded library.
class TestHook {
public:
    explicit TestHook(const char* path) : m_handle(dlopen(path, RTLD_NOW | RTLD_NOLOAD)) {}
    ~TestHook() {
        if (m_handle) dlclose(m_handle);
    }
    int Calls(int which) const {
        auto calls = reinterpret_cast<int (*)(int)>(dlsym(m_handle, "TestHookCalls"));
        return calls ? calls(which) : -1;
    }
    void Throw(bool on) const {
        if (auto set = reinterpret_cast<void (*)(bool)>(dlsym(m_handle, "TestHookThrow"))) set(on);
    }
    bool Loaded() const { return m_handle != nullptr; }

private:
    void* m_handle;
};

class HookLibraryTest : public ::testing::Test {
protected:
    void TearDown() override {
        FreeHookLibrary();
        g_bHookLibReady = 0;
    }
};

TEST_F(HookLibraryTest, WithoutTheLibraryNothingHappens) {
    EXPECT_FALSE(LoadHookLibrary("/nonexistent/fkwin.so"));
    EXPECT_EQ(g_bHookLibReady, 0);
    EXPECT_EQ(ApplyHookDll(0), 0);
    EXPECT_EQ(ApplyHookDll(1), 0);
    EXPECT_EQ(g_bHookLibReady, 0);
}

TEST_F(HookLibraryTest, TheFlagChoosesTheEntryAndRepeatedInstallsAllHappen) {
    ASSERT_TRUE(LoadHookLibrary(TEST_HOOK_BOTH));
    EXPECT_EQ(g_bHookLibReady, 1);
    const TestHook hook(TEST_HOOK_BOTH);
    ASSERT_TRUE(hook.Loaded());
    const int installs = hook.Calls(0), uninstalls = hook.Calls(1);
    ApplyHookDll(0);
    ApplyHookDll(0);
    ApplyHookDll(7);
    EXPECT_EQ(hook.Calls(0) - installs, 2);
    EXPECT_EQ(hook.Calls(1) - uninstalls, 1);
}

TEST_F(HookLibraryTest, AMissingEntryLeavesTheLibraryNotReadyAndThatFlagDoesNothing) {
    ASSERT_TRUE(LoadHookLibrary(TEST_HOOK_HALF));
    EXPECT_EQ(g_bHookLibReady, 0);
    const TestHook hook(TEST_HOOK_HALF);
    const int installs = hook.Calls(0);
    ApplyHookDll(1);
    EXPECT_EQ(g_bHookLibReady, 0);
    ApplyHookDll(0);
    EXPECT_EQ(hook.Calls(0) - installs, 1);
    EXPECT_EQ(g_bHookLibReady, 1) << "a call that returned";
}

TEST_F(HookLibraryTest, AnEntryThatThrowsIsCaughtAndMarksTheLibraryNotReady) {
    ASSERT_TRUE(LoadHookLibrary(TEST_HOOK_BOTH));
    const TestHook hook(TEST_HOOK_BOTH);
    hook.Throw(true);
    EXPECT_EQ(ApplyHookDll(0), 0);
    EXPECT_EQ(g_bHookLibReady, 0);
    hook.Throw(false);
    ApplyHookDll(1);
    EXPECT_EQ(g_bHookLibReady, 1);
}

}  // namespace
