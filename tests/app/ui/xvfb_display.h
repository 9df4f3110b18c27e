#pragma once
// A private X server for a test with a small X client on it: it finds a program's windows, reads
// their names, closes them as a window manager would, and takes their pictures.
// Qt's and GoogleTest's headers come first: Xlib's macros (None, Status, Bool) would break them.
#include <gtest/gtest.h>
#include <QImage>
#include <QRect>

#include "common/x11_windows.h"
#include "common/xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class XvfbDisplay {
public:
    explicit XvfbDisplay(const std::string& screen = "1280x1024x24") : m_server(screen) {
        m_display = XOpenDisplay(m_server.Name().c_str());
        if (!m_display) throw std::runtime_error("cannot open " + m_server.Name());
        // A dialog may close between listing the windows and reading one of them; Xlib's own
        // handler would end the whole test program on that BadWindow and orphan the copies
        // under test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XvfbDisplay() { XCloseDisplay(m_display); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& Name() const { return m_server.Name(); }
    Display* X() const { return m_display; }

    // Mapped top-level windows of a process (by _NET_WM_PID).
    std::vector<Window> WindowsOf(pid_t pid) const { return MappedWindowsOf(m_display, pid); }

    // The window's title as UTF-8 (_NET_WM_NAME).
    std::string Title(Window window) const {
        const Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(m_display, window, name, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
                Success &&
            data)
            title.assign(reinterpret_cast<char*>(data), items);
        if (data) XFree(data);
        return title;
    }

    // Whether the window is a dialog (_NET_WM_WINDOW_TYPE), as a message box is and a tool window
    // such as the busy animation is not.
    bool IsDialog(Window window) const { return HasAtom(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"); }

    // Whether the window's atom-list property holds the atom.
    bool HasAtom(Window window, const char* property, const char* atom) const {
        const Atom propertyAtom = XInternAtom(m_display, property, False);
        const Atom wanted = XInternAtom(m_display, atom, False);
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(m_display, window, propertyAtom, 0, 16, False, XA_ATOM, &type, &format, &items, &after,
                               &data) == Success &&
            data)
            for (unsigned long i = 0; i < items; ++i)
                if (reinterpret_cast<unsigned long*>(data)[i] == wanted) found = true;
        if (data) XFree(data);
        return found;
    }

    // Asks the window to close, as a window manager's close button does.
    void Close(Window window) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
    }

    QImage Picture(Window window) const {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display, window, &attributes)) return {};
        XImage* image = XGetImage(m_display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image) return {};
        QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
        return picture;
    }

    // The program's main window once it is mapped (its title names the user, "test" at first).
    std::optional<Window> MainWindowOf(pid_t pid) const {
        std::optional<Window> main;
        WaitFor([&] {
            for (Window window : WindowsOf(pid))
                if (Title(window).find("QORVEL(test)") != std::string::npos) main = window;
            return main.has_value();
        });
        return main;
    }

    // A dialog of the program's over its main window once one is mapped; 0 when none comes.
    Window DialogOf(pid_t pid, Window main) const {
        Window dialog = 0;
        WaitFor([&] {
            for (Window window : WindowsOf(pid))
                if (window != main && IsDialog(window)) dialog = window;
            return dialog != 0;
        });
        return dialog;
    }

    // Closes the first-run notice, the copy's dialog over its main window; true once the main
    // window stands alone (the busy animation, a tool window of its own, may outlast the notice on
    // a loaded machine).
    bool CloseFirstRunNotice(pid_t pid, Window main) const {
        const Window notice = DialogOf(pid, main);
        if (notice == 0) return false;
        Close(notice);
        return WaitFor([&] { return WindowsOf(pid).size() == 1; });
    }

    // The window's place and size on the screen.
    QRect PlaceOf(Window window) const {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display, window, &attributes)) return {};
        return QRect(attributes.x, attributes.y, attributes.width, attributes.height);
    }

    // The window's picture once two pictures a moment apart are the same: the layout has settled.
    // A window the program has not painted yet is all one colour (Xvfb's black) and stays so
    // while a busy machine keeps the program from painting: that is no settled picture.
    QImage SettledPicture(Window window) const {
        QImage last = Picture(window);
        WaitFor([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            QImage now = Picture(window);
            const bool same = now == last && !OfOneColour(now);
            last = std::move(now);
            return same;
        });
        return last;
    }
    static bool OfOneColour(const QImage& picture) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != picture.pixel(0, 0)) return false;
        return true;
    }

    // Polls until the condition holds (true) or a generous time-out passes (false).
    template <typename Condition>
    static bool WaitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    XvfbServer m_server;
    Display* m_display = nullptr;
};
