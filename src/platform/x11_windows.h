#pragma once
// The window system of an X11 display, through Xlib and its XTest extension.
//
// Each thread talks to the display over a connection of its own (opened on first use, closed
// when the thread ends), so the link's poll thread and the interface never share one. X errors
// (a window that vanished between two calls, say) never end the program: they make the call
// that caused them fail.
#include <string>

#include "platform/window_system.h"

namespace platform {

class X11Windows : public WindowSystem {
public:
    // The display named like $DISPLAY (":99"); "" means $DISPLAY itself.
    explicit X11Windows(std::string display = "");

    // Whether the display can be reached from this thread.
    bool Connected();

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
    std::string m_display;
};

}  // namespace platform
