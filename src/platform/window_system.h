#pragma once
// Other programs' windows, in place of the desktop's window functions: listing and describing
// windows, capturing their pixels and giving them mouse input. The screen link reaches the
// desktop only through this interface; X11Windows is the real one, FakeWindows stands in for it
// in unit tests.
//
// Window coordinates count from the origin of a window's own client area (a top-level window's
// frame, drawn by a window manager, cannot be captured through the client). Screen coordinates
// count from the top-left corner of the screen.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using WindowHandle = unsigned long;  // 0 is never a window

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

struct WindowGeometry {
    int left = 0;  // the client area's origin on the screen
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// The two names of a window's class: the program's instance name and its class name.
struct WindowClass {
    std::string instance;
    std::string name;
};

// Pixels in rows from the top, 4 bytes a pixel in blue, green, red order, the fourth byte 0.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgrx;

    std::uint8_t* Pixel(int x, int y) { return bgrx.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* Pixel(int x, int y) const {
        return bgrx.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

enum class MouseAction { Move, Press, Release };

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Top-level windows, the frontmost first.
    virtual std::vector<WindowHandle> TopLevelWindows() = 0;
    // A window's own child windows, the frontmost first.
    virtual std::vector<WindowHandle> ChildWindows(WindowHandle window) = 0;
    virtual bool Exists(WindowHandle window) = 0;
    // Shown on the screen (mapped, and its parents too).
    virtual bool IsVisible(WindowHandle window) = 0;
    // Title as GBK text, "" when it has none.
    virtual std::string Title(WindowHandle window) = 0;
    virtual WindowClass Class(WindowHandle window) = 0;
    // Process id the window's program announces, 0 when it announces none.
    virtual int ProcessId(WindowHandle window) = 0;
    virtual std::optional<WindowGeometry> Geometry(WindowHandle window) = 0;
    // Brings the window to the front.
    virtual bool Raise(WindowHandle window) = 0;
    // The window that holds a child window, 0 for a top-level window.
    virtual WindowHandle Parent(WindowHandle window) = 0;
    // The deepest shown window at a screen point, 0 when only the desktop lies there.
    virtual WindowHandle WindowAt(ScreenPoint at) = 0;
    // The window a top-level window belongs to (a dialog's main window), 0 for none.
    virtual WindowHandle Owner(WindowHandle window) = 0;
    // The window that has the keyboard, 0 when none does.
    virtual WindowHandle ActiveWindow() = 0;
    // Asks the window's program to close it, as its close box does.
    virtual bool Close(WindowHandle window) = 0;

    // The rectangle at (x, y) of the window, in window coordinates. The part outside the window
    // or the screen comes back as zero bytes. Nothing when the window cannot be read.
    virtual std::optional<PixelImage> Capture(WindowHandle window, int x, int y, int width, int height) = 0;

    // A left-button event handed to the window itself, at window coordinates; the pointer does
    // not move.
    virtual bool SendMouse(WindowHandle window, MouseAction action, ScreenPoint at) = 0;
    // Synthesised input of the left button at screen coordinates: it moves the real pointer and
    // goes to whatever window lies under it.
    virtual bool InputMouse(MouseAction action, ScreenPoint at) = 0;
    virtual std::optional<ScreenPoint> PointerPosition() = 0;
    virtual bool MovePointer(ScreenPoint to) = 0;
    virtual bool LeftButtonHeld() = 0;
};

}  // namespace platform
