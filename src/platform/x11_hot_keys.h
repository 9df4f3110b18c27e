#pragma once
// Global hot keys on X11: key grabs on the root window of a display connection of our own, and a
// thread that reports each grabbed key press by its identifier. A key another client has grabbed
// cannot be had (the registration fails), as with the system's hot keys elsewhere.
#include <functional>
#include <memory>

namespace platform {

class X11HotKeys {
public:
    using Handler = std::function<void(int identifier)>;

    // Connects to the display of $DISPLAY; without one no key can be registered. The handler
    // runs on the hot-key thread.
    explicit X11HotKeys(Handler handler);
    ~X11HotKeys();  // releases every key and ends the thread
    X11HotKeys(const X11HotKeys&) = delete;
    X11HotKeys& operator=(const X11HotKeys&) = delete;

    // Ctrl + F(number) (functionKey) or Ctrl + Alt + the number-th letter (A = 1), whatever the
    // state of Caps Lock and Num Lock. False when the key is taken (by another client or under
    // another identifier of ours) or there is no display.
    bool Register(int identifier, bool alt, bool functionKey, int number);
    void Unregister(int identifier);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
