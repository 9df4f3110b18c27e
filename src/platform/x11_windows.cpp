#include "platform/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/codepage.h"

namespace platform {

namespace {

// Xlib reports protocol errors to one process-wide handler, by default one that ends the
// program. Ours notes the error for the thread whose connection it came from (each thread has
// its own connection), and the call that caused it fails.
thread_local int t_lastError = 0;

int NoteError(Display*, XErrorEvent* error) {
    t_lastError = error->error_code;
    return 0;
}

struct ThreadConnections {
    std::map<std::string, Display*> open;
    ~ThreadConnections() {
        for (auto& [name, display] : open) {
            if (display) XCloseDisplay(display);
        }
    }
};
thread_local ThreadConnections t_connections;

Display* Connection(const std::string& name) {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        XSetErrorHandler(NoteError);
    });
    auto found = t_connections.open.find(name);
    if (found != t_connections.open.end()) return found->second;
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    t_connections.open[name] = display;  // a failed open is not tried again on this thread
    return display;
}

// Runs the requests of `work` and tells whether the display answered them without an error.
template <class Work>
bool WithoutError(Display* display, Work work) {
    XSync(display, False);
    t_lastError = 0;
    const bool done = work();
    XSync(display, False);
    return done && t_lastError == 0;
}

// A 32-bit-format property of the window, as the unsigned longs Xlib hands out.
std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name, Atom type) {
    std::vector<unsigned long> values;
    const Atom property = XInternAtom(display, name, True);
    if (property == None) return values;
    WithoutError(display, [&] {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &format, &count, &after,
                               &data) != Success) {
            return false;
        }
        if (data && actualType == type && format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + count);
        }
        if (data) XFree(data);
        return true;
    });
    return values;
}

std::string Utf8Property(Display* display, Window window, const char* name) {
    const Atom property = XInternAtom(display, name, True);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
    if (property == None || utf8 == None) return {};
    std::string text;
    WithoutError(display, [&] {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, utf8, &actualType, &format, &count, &after,
                               &data) != Success) {
            return false;
        }
        if (data && actualType == utf8 && format == 8) text.assign(reinterpret_cast<const char*>(data), count);
        if (data) XFree(data);
        return true;
    });
    return text;
}

std::string LegacyName(Display* display, Window window) {
    std::string text;
    WithoutError(display, [&] {
        XTextProperty property{};
        if (!XGetWMName(display, window, &property) || !property.value) return false;
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list && count > 0) {
            text = list[0];
        }
        if (list) XFreeStringList(list);
        XFree(property.value);
        return true;
    });
    return text;
}

std::string ToGbk(const std::string& utf8) {
    if (auto gbk = Utf8ToGbk(utf8)) return *gbk;
    return ConvertLossy(Encoding::Utf8, Encoding::Gbk, utf8, "?");
}

bool Attributes(Display* display, Window window, XWindowAttributes& attributes) {
    if (window == 0) return false;
    return WithoutError(display, [&] { return XGetWindowAttributes(display, window, &attributes) != 0; });
}

std::optional<ScreenPoint> Origin(Display* display, Window window) {
    ScreenPoint origin;
    Window child = 0;
    const bool ok = WithoutError(display, [&] {
        return XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &origin.x, &origin.y, &child) !=
               0;
    });
    if (!ok) return std::nullopt;
    return origin;
}

struct Box {
    int left, top, right, bottom;  // screen coordinates, right and bottom excluded
    bool Empty() const { return right <= left || bottom <= top; }
    Box Meet(const Box& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
};

// The part of the screen where the window's pixels can be read: its own area, cut by every
// window it lies in and by the screen. X refuses a read that reaches past that (BadMatch).
std::optional<Box> ReadableBox(Display* display, Window window) {
    Box box{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    const Window root = DefaultRootWindow(display);
    for (Window at = window; at != 0;) {
        XWindowAttributes attributes{};
        if (!Attributes(display, at, attributes)) return std::nullopt;
        const auto origin = Origin(display, at);
        if (!origin) return std::nullopt;
        box = box.Meet({origin->x, origin->y, origin->x + attributes.width, origin->y + attributes.height});
        if (at == root) break;
        Window parent = 0, rootReturn = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!WithoutError(display,
                          [&] { return XQueryTree(display, at, &rootReturn, &parent, &children, &count) != 0; })) {
            return std::nullopt;
        }
        if (children) XFree(children);
        at = parent;
    }
    return box;
}

int MaskShift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

std::uint8_t MaskedChannel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    const int shift = MaskShift(mask);
    const unsigned long maximum = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / maximum);
}

// Copies an image the display gave into `out` at (dx, dy).
void CopyPixels(XImage* image, PixelImage& out, int dx, int dy) {
    const bool plainBgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                           image->red_mask == 0xff0000 && image->green_mask == 0xff00 && image->blue_mask == 0xff;
    for (int y = 0; y < image->height; ++y) {
        std::uint8_t* row = out.Pixel(dx, dy + y);
        if (plainBgrx) {
            std::memcpy(row, image->data + static_cast<std::size_t>(y) * image->bytes_per_line,
                        static_cast<std::size_t>(image->width) * 4);
            for (int x = 0; x < image->width; ++x) row[x * 4 + 3] = 0;
            continue;
        }
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[x * 4 + 0] = MaskedChannel(pixel, image->blue_mask);
            row[x * 4 + 1] = MaskedChannel(pixel, image->green_mask);
            row[x * 4 + 2] = MaskedChannel(pixel, image->red_mask);
            row[x * 4 + 3] = 0;
        }
    }
}

std::vector<WindowHandle> FrontFirst(Display* display, Window parent) {
    std::vector<WindowHandle> windows;
    WithoutError(display, [&] {
        Window root = 0, parentReturn = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, parent, &root, &parentReturn, &children, &count)) return false;
        windows.assign(children, children + count);  // bottom of the stack first
        if (children) XFree(children);
        return true;
    });
    std::reverse(windows.begin(), windows.end());
    return windows;
}

}  // namespace

X11Windows::X11Windows(std::string display) : m_display(std::move(display)) {}

bool X11Windows::Connected() { return Connection(m_display) != nullptr; }

std::vector<WindowHandle> X11Windows::TopLevelWindows() {
    Display* display = Connection(m_display);
    if (!display) return {};
    // A window manager keeps its clients in stacking order (bottom first); without one the
    // root's children are the top-level windows.
    auto stacking = LongProperty(display, DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    if (!stacking.empty()) {
        std::reverse(stacking.begin(), stacking.end());
        return {stacking.begin(), stacking.end()};
    }
    return FrontFirst(display, DefaultRootWindow(display));
}

std::vector<WindowHandle> X11Windows::ChildWindows(WindowHandle window) {
    Display* display = Connection(m_display);
    if (!display || window == 0) return {};
    return FrontFirst(display, window);
}

bool X11Windows::Exists(WindowHandle window) {
    Display* display = Connection(m_display);
    XWindowAttributes attributes{};
    return display && Attributes(display, window, attributes);
}

bool X11Windows::IsVisible(WindowHandle window) {
    Display* display = Connection(m_display);
    XWindowAttributes attributes{};
    return display && Attributes(display, window, attributes) && attributes.map_state == IsViewable;
}

std::string X11Windows::Title(WindowHandle window) {
    Display* display = Connection(m_display);
    if (!display || window == 0) return {};
    std::string utf8 = Utf8Property(display, window, "_NET_WM_NAME");
    if (utf8.empty()) utf8 = LegacyName(display, window);
    return ToGbk(utf8);
}

WindowClass X11Windows::Class(WindowHandle window) {
    Display* display = Connection(m_display);
    WindowClass result;
    if (!display || window == 0) return result;
    WithoutError(display, [&] {
        XClassHint hint{};
        if (!XGetClassHint(display, window, &hint)) return false;
        if (hint.res_name) result.instance = ToGbk(hint.res_name);
        if (hint.res_class) result.name = ToGbk(hint.res_class);
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        return true;
    });
    return result;
}

int X11Windows::ProcessId(WindowHandle window) {
    Display* display = Connection(m_display);
    if (!display || window == 0) return 0;
    const auto pid = LongProperty(display, window, "_NET_WM_PID", XA_CARDINAL);
    return pid.empty() ? 0 : static_cast<int>(pid.front());
}

std::optional<WindowGeometry> X11Windows::Geometry(WindowHandle window) {
    Display* display = Connection(m_display);
    XWindowAttributes attributes{};
    if (!display || !Attributes(display, window, attributes)) return std::nullopt;
    const auto origin = Origin(display, window);
    if (!origin) return std::nullopt;
    return WindowGeometry{origin->x, origin->y, attributes.width, attributes.height};
}

bool X11Windows::Raise(WindowHandle window) {
    Display* display = Connection(m_display);
    if (!display || window == 0) return false;
    return WithoutError(display, [&] {
        XRaiseWindow(display, window);
        return true;
    });
}

WindowHandle X11Windows::Parent(WindowHandle window) {
    Display* display = Connection(m_display);
    if (!display || window == 0) return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!WithoutError(display, [&] { return XQueryTree(display, window, &root, &parent, &children, &count) != 0; })) {
        return 0;
    }
    if (children) XFree(children);
    return parent == root ? 0 : parent;
}

WindowHandle X11Windows::WindowAt(ScreenPoint at) {
    Display* display = Connection(m_display);
    if (!display) return 0;
    const Window root = DefaultRootWindow(display);
    // A window reaching past the screen's edge still holds the points out there, but shows none.
    XWindowAttributes screen{};
    if (!Attributes(display, root, screen) || at.x < 0 || at.y < 0 || at.x >= screen.width || at.y >= screen.height)
        return 0;
    // Each step finds the shown child of the window reached so far that holds the point.
    Window reached = root;
    for (;;) {
        Window child = 0;
        int x = 0, y = 0;
        if (!WithoutError(display, [&] {
                return XTranslateCoordinates(display, root, reached, at.x, at.y, &x, &y, &child) != 0;
            })) {
            return 0;
        }
        if (child == 0) break;
        reached = child;
    }
    return reached == root ? 0 : reached;
}

WindowHandle X11Windows::Owner(WindowHandle window) {
    Display* display = Connection(m_display);
    if (!display || window == 0) return 0;
    Window owner = 0;
    const bool read = WithoutError(display, [&] { return XGetTransientForHint(display, window, &owner) != 0; });
    return read ? owner : 0;
}

WindowHandle X11Windows::ActiveWindow() {
    Display* display = Connection(m_display);
    if (!display) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Without a window manager the keyboard follows the pointer: no window has it.
    return focus == None || focus == PointerRoot ? 0 : focus;
}

// A program that takes part in the window manager's close protocol gets its message; one that
// does not is left alone rather than killed.
bool X11Windows::Close(WindowHandle window) {
    Display* display = Connection(m_display);
    if (!display || window == 0) return false;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", True);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", True);
    if (protocols == None || deleteWindow == None) return false;
    return WithoutError(display, [&] {
        Atom* supported = nullptr;
        int count = 0;
        if (!XGetWMProtocols(display, window, &supported, &count)) return false;
        const bool takesPart = std::find(supported, supported + count, deleteWindow) != supported + count;
        XFree(supported);
        if (!takesPart) return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        return XSendEvent(display, window, False, NoEventMask, &event) != 0;
    });
}

std::optional<PixelImage> X11Windows::Capture(WindowHandle window, int x, int y, int width, int height) {
    Display* display = Connection(m_display);
    if (!display || width < 0 || height < 0) return std::nullopt;
    XWindowAttributes attributes{};
    if (!Attributes(display, window, attributes) || attributes.map_state != IsViewable) return std::nullopt;
    const auto origin = Origin(display, window);
    const auto readable = ReadableBox(display, window);
    if (!origin || !readable) return std::nullopt;

    PixelImage out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
    const Box wanted{origin->x + x, origin->y + y, origin->x + x + width, origin->y + y + height};
    const Box part = wanted.Meet(*readable);
    if (part.Empty()) return out;
    XImage* image = nullptr;
    const bool ok = WithoutError(display, [&] {
        image = XGetImage(display, window, part.left - origin->x, part.top - origin->y,
                          static_cast<unsigned>(part.right - part.left), static_cast<unsigned>(part.bottom - part.top),
                          AllPlanes, ZPixmap);
        return image != nullptr;
    });
    if (!ok) {
        if (image) XDestroyImage(image);
        return std::nullopt;
    }
    CopyPixels(image, out, part.left - wanted.left, part.top - wanted.top);
    XDestroyImage(image);
    return out;
}

bool X11Windows::SendMouse(WindowHandle window, MouseAction action, ScreenPoint at) {
    Display* display = Connection(m_display);
    if (!display || window == 0) return false;
    const auto origin = Origin(display, window);
    if (!origin) return false;
    XEvent event{};
    // The button's state is the one before the event, as the server reports real presses.
    const unsigned held = action == MouseAction::Press ? 0 : Button1Mask;
    if (action == MouseAction::Move) {
        XMotionEvent& motion = event.xmotion;
        motion.type = MotionNotify;
        motion.window = window;
        motion.root = DefaultRootWindow(display);
        motion.x = at.x;
        motion.y = at.y;
        motion.x_root = origin->x + at.x;
        motion.y_root = origin->y + at.y;
        motion.state = 0;
        motion.same_screen = True;
    } else {
        XButtonEvent& button = event.xbutton;
        button.type = action == MouseAction::Press ? ButtonPress : ButtonRelease;
        button.window = window;
        button.root = DefaultRootWindow(display);
        button.x = at.x;
        button.y = at.y;
        button.x_root = origin->x + at.x;
        button.y_root = origin->y + at.y;
        button.state = held;
        button.button = Button1;
        button.same_screen = True;
    }
    // An empty event mask hands the event to the program that made the window, whatever input
    // it asked for.
    return WithoutError(display, [&] { return XSendEvent(display, window, False, NoEventMask, &event) != 0; });
}

bool X11Windows::InputMouse(MouseAction action, ScreenPoint at) {
    Display* display = Connection(m_display);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) return false;
    return WithoutError(display, [&] {
        XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
        if (action != MouseAction::Move) {
            XTestFakeButtonEvent(display, Button1, action == MouseAction::Press, CurrentTime);
        }
        return true;
    });
}

std::optional<ScreenPoint> X11Windows::PointerPosition() {
    Display* display = Connection(m_display);
    if (!display) return std::nullopt;
    ScreenPoint at;
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &at.x, &at.y, &windowX, &windowY, &mask)) {
        return std::nullopt;
    }
    return at;
}

bool X11Windows::MovePointer(ScreenPoint to) {
    Display* display = Connection(m_display);
    if (!display) return false;
    return WithoutError(display, [&] {
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, to.x, to.y);
        return true;
    });
}

bool X11Windows::LeftButtonHeld() {
    Display* display = Connection(m_display);
    if (!display) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
    return (mask & Button1Mask) != 0;
}

}  // namespace platform
