#include "platform/x11_hot_keys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Xlib reports a refused grab through the process's error handler; the flag is read right after
// the XSync that flushes the grab, under the one lock every grab takes.
std::mutex g_grabLock;
int g_grabError = 0;

int RecordError(Display*, XErrorEvent* event) {
    g_grabError = event->error_code;
    return 0;
}

// Caps Lock and Num Lock must not keep a hot key from firing.
constexpr unsigned kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned kRelevantModifiers = ControlMask | Mod1Mask | ShiftMask | Mod4Mask;

struct Grab {
    KeyCode code;
    unsigned modifiers;
};

}  // namespace

struct X11HotKeys::Impl {
    Handler handler;
    Display* display = nullptr;
    Window root = 0;
    std::mutex mutex;  // every call on the display
    std::map<int, Grab> grabs;
    int wakePipe[2] = {-1, -1};
    std::atomic<bool> stop{false};
    std::thread thread;

    void Run();
    // A grab's XSync may have read events into Xlib's queue, where poll does not see them.
    void Wake() {
        const char wake = 1;
        [[maybe_unused]] ssize_t written = write(wakePipe[1], &wake, 1);
    }
    void Ungrab(const Grab& grab) {
        for (unsigned variant : kLockVariants) XUngrabKey(display, grab.code, grab.modifiers | variant, root);
    }
};

X11HotKeys::X11HotKeys(Handler handler) : m_impl(std::make_unique<Impl>()) {
    m_impl->handler = std::move(handler);
    m_impl->display = XOpenDisplay(nullptr);
    if (!m_impl->display) return;
    m_impl->root = DefaultRootWindow(m_impl->display);
    if (pipe(m_impl->wakePipe) != 0) {
        XCloseDisplay(m_impl->display);
        m_impl->display = nullptr;
        return;
    }
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->Run(); });
}

X11HotKeys::~X11HotKeys() {
    if (!m_impl->display) return;
    m_impl->stop = true;
    m_impl->Wake();
    m_impl->thread.join();
    {
        std::lock_guard lock(m_impl->mutex);
        for (const auto& [identifier, grab] : m_impl->grabs) m_impl->Ungrab(grab);
        XCloseDisplay(m_impl->display);
    }
    close(m_impl->wakePipe[0]);
    close(m_impl->wakePipe[1]);
}

bool X11HotKeys::Register(int identifier, bool alt, bool functionKey, int number) {
    if (!m_impl->display) return false;
    if (functionKey ? (number < 1 || number > 12) : (number < 1 || number > 26)) return false;
    const KeySym symbol = functionKey ? XK_F1 + (number - 1) : XK_a + (number - 1);
    std::lock_guard lock(m_impl->mutex);
    const KeyCode code = XKeysymToKeycode(m_impl->display, symbol);
    if (code == 0 || m_impl->grabs.contains(identifier)) return false;
    const Grab grab{code, ControlMask | (alt ? Mod1Mask : 0u)};
    // The server lets a client grab its own key again without a word: one key given to two
    // actions would fire both, and releasing either would silently end the other.
    for (const auto& [held, taken] : m_impl->grabs)
        if (taken.code == grab.code && taken.modifiers == grab.modifiers) return false;
    std::lock_guard errors(g_grabLock);
    g_grabError = 0;
    XErrorHandler previous = XSetErrorHandler(RecordError);
    for (unsigned variant : kLockVariants)
        XGrabKey(m_impl->display, grab.code, grab.modifiers | variant, m_impl->root, False, GrabModeAsync,
                 GrabModeAsync);
    XSync(m_impl->display, False);
    const bool refused = g_grabError != 0;
    if (refused) {
        m_impl->Ungrab(grab);
        XSync(m_impl->display, False);
    }
    XSetErrorHandler(previous);
    m_impl->Wake();
    if (refused) return false;
    m_impl->grabs[identifier] = grab;
    return true;
}

void X11HotKeys::Unregister(int identifier) {
    if (!m_impl->display) return;
    std::lock_guard lock(m_impl->mutex);
    auto it = m_impl->grabs.find(identifier);
    if (it == m_impl->grabs.end()) return;
    m_impl->Ungrab(it->second);
    XSync(m_impl->display, False);  // the release must be done before another client grabs the key
    m_impl->grabs.erase(it);
}

void X11HotKeys::Impl::Run() {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    while (!stop) {
        std::vector<int> pressed;
        {
            std::lock_guard lock(mutex);
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != KeyPress) continue;
                const unsigned state = event.xkey.state & kRelevantModifiers;
                for (const auto& [identifier, grab] : grabs)
                    if (grab.code == event.xkey.keycode && grab.modifiers == state) pressed.push_back(identifier);
            }
        }
        for (int identifier : pressed) handler(identifier);
        poll(fds, 2, -1);
        if (fds[1].revents & POLLIN) {
            char drained[64];
            [[maybe_unused]] ssize_t got = read(wakePipe[0], drained, sizeof drained);
        }
    }
}

}  // namespace platform
