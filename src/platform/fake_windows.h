#pragma once
// A window system for unit tests: windows that a test describes, with pictures it paints, and a
// log of the mouse input they get. Safe to use from several threads.
#include <mutex>

#include "platform/window_system.h"

namespace platform {

class FakeWindows : public WindowSystem {
public:
    struct Window {
        WindowHandle parent = 0;  // 0 for a top-level window
        WindowHandle owner = 0;   // the main window of a top-level dialog
        std::string title;        // GBK
        WindowClass windowClass;
        int processId = 0;
        WindowGeometry geometry;  // left and top on the screen
        bool visible = true;
        PixelImage picture{};  // the window's content, from its own origin; black where it is not painted
    };

    struct MouseRecord {
        WindowHandle window = 0;  // 0 for synthesised input
        MouseAction action = MouseAction::Move;
        ScreenPoint at;  // window coordinates of a sent event, screen coordinates of input
        bool operator==(const MouseRecord&) const = default;
    };

    // Adds a window in front of its siblings and returns its handle.
    WindowHandle Add(Window window);
    void Remove(WindowHandle window);
    void SetPicture(WindowHandle window, PixelImage picture);
    void SetScreenSize(int width, int height);
    void SetLeftButtonHeld(bool held);
    void SetActiveWindow(WindowHandle window);
    // The windows asked to close, in order (they stay until removed).
    std::vector<WindowHandle> Closed() const;
    std::vector<MouseRecord> MouseLog() const;

    std::vector<WindowHandle> TopLevelWindows() override;
    std::vector<WindowHandle> ChildWindows(WindowHandle window) override;
    bool Exists(WindowHandle window) override;
    bool IsVisible(WindowHandle window) override;
    std::string Title(WindowHandle window) override;
    WindowClass Class(WindowHandle window) override;
    int ProcessId(WindowHandle window) override;
    std::optional<WindowGeometry> Geometry(WindowHandle window) override;
    bool Raise(WindowHandle window) override;
    WindowHandle Parent(WindowHandle window) override;
    WindowHandle WindowAt(ScreenPoint at) override;
    WindowHandle Owner(WindowHandle window) override;
    WindowHandle ActiveWindow() override;
    bool Close(WindowHandle window) override;
    std::optional<PixelImage> Capture(WindowHandle window, int x, int y, int width, int height) override;
    bool SendMouse(WindowHandle window, MouseAction action, ScreenPoint at) override;
    bool InputMouse(MouseAction action, ScreenPoint at) override;
    std::optional<ScreenPoint> PointerPosition() override;
    bool MovePointer(ScreenPoint to) override;
    bool LeftButtonHeld() override;

private:
    std::vector<WindowHandle> Children(WindowHandle parent) const;
    WindowHandle DeepestAt(WindowHandle parent, ScreenPoint at) const;

    mutable std::mutex m_mutex;
    std::vector<std::pair<WindowHandle, Window>> m_windows;  // back to front
    WindowHandle m_next = 1;
    int m_screenWidth = 1920;
    int m_screenHeight = 1080;
    ScreenPoint m_pointer;
    bool m_buttonHeld = false;
    WindowHandle m_active = 0;
    std::vector<WindowHandle> m_closed;
    std::vector<MouseRecord> m_log;
};

}  // namespace platform
