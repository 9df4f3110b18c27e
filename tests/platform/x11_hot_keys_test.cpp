// Global hot keys on a private X server: a grabbed key reaches its handler, a key another
// client or another of our actions holds cannot be had, and a released key can be had again.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "../common/xvfb_server.h"
#include "platform/x11_hot_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class HotKeyTest : public ::testing::Test {
protected:
    HotKeyTest() {
        setenv("DISPLAY", server.Name().c_str(), 1);
        client = XOpenDisplay(server.Name().c_str());
    }
    ~HotKeyTest() override { XCloseDisplay(client); }

    void Press(std::initializer_list<KeySym> chord) {
        for (KeySym key : chord) XTestFakeKeyEvent(client, XKeysymToKeycode(client, key), True, 0);
        for (auto it = std::rbegin(chord); it != std::rend(chord); ++it)
            XTestFakeKeyEvent(client, XKeysymToKeycode(client, *it), False, 0);
        XFlush(client);
    }

    // Collects the identifiers the hot-key thread reports.
    struct Pressed {
        std::mutex mutex;
        std::condition_variable arrived;
        std::vector<int> ids;
        platform::X11HotKeys::Handler Handler() {
            return [this](int id) {
                std::lock_guard lock(mutex);
                ids.push_back(id);
                arrived.notify_all();
            };
        }
        bool WaitFor(std::size_t count) {
            std::unique_lock lock(mutex);
            return arrived.wait_for(lock, std::chrono::seconds(30), [&] { return ids.size() >= count; });
        }
    };

    XvfbServer server;
    Display* client = nullptr;
};

TEST_F(HotKeyTest, GrabbedKeysReachTheirHandler) {
    Pressed pressed;
    platform::X11HotKeys keys(pressed.Handler());
    ASSERT_TRUE(keys.Register(5528, false, true, 3));   // Ctrl+F3
    ASSERT_TRUE(keys.Register(5564, true, false, 26));  // Ctrl+Alt+Z
    Press({XK_Control_L, XK_F3});
    ASSERT_TRUE(pressed.WaitFor(1));
    Press({XK_Control_L, XK_Alt_L, XK_z});
    ASSERT_TRUE(pressed.WaitFor(2));
    Press({XK_Control_L, XK_F3});
    ASSERT_TRUE(pressed.WaitFor(3));
    std::lock_guard lock(pressed.mutex);
    EXPECT_EQ(pressed.ids, (std::vector<int>{5528, 5564, 5528}));
}

TEST_F(HotKeyTest, AKeyAnotherClientHoldsCannotBeHad) {
    Pressed first, second;
    platform::X11HotKeys holder(first.Handler());
    platform::X11HotKeys other(second.Handler());
    ASSERT_TRUE(holder.Register(5647, false, true, 1));  // Ctrl+F1
    EXPECT_FALSE(other.Register(5647, false, true, 1));
    EXPECT_TRUE(other.Register(5529, false, true, 4));  // a free key still works
    holder.Unregister(5647);
    EXPECT_TRUE(other.Register(5647, false, true, 1));
}

TEST_F(HotKeyTest, AKeyHeldForOneActionCannotBeGivenToAnother) {
    Pressed pressed;
    platform::X11HotKeys keys(pressed.Handler());
    ASSERT_TRUE(keys.Register(5539, true, false, 1));   // link red: Ctrl+Alt+A
    EXPECT_FALSE(keys.Register(5566, true, false, 1));  // link black on the same key
    EXPECT_TRUE(keys.Register(5567, true, false, 2));   // and on its own key
    Press({XK_Control_L, XK_Alt_L, XK_a});
    ASSERT_TRUE(pressed.WaitFor(1));
    // Once the first action lets the key go, the other may have it.
    keys.Unregister(5539);
    EXPECT_TRUE(keys.Register(5566, true, false, 1));
    Press({XK_Control_L, XK_Alt_L, XK_a});
    ASSERT_TRUE(pressed.WaitFor(2));
    std::lock_guard lock(pressed.mutex);
    EXPECT_EQ(pressed.ids, (std::vector<int>{5539, 5566}));
}

TEST_F(HotKeyTest, KeysOutOfRangeOrWithoutADisplayAreRefused) {
    Pressed pressed;
    platform::X11HotKeys keys(pressed.Handler());
    EXPECT_FALSE(keys.Register(1, false, true, 13));
    EXPECT_FALSE(keys.Register(2, true, false, 0));
    setenv("DISPLAY", ":65000", 1);
    platform::X11HotKeys none(pressed.Handler());
    EXPECT_FALSE(none.Register(5528, false, true, 3));
}

}  // namespace
