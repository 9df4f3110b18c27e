#pragma once
// The top-level windows a process has mapped on an X display, found by the _NET_WM_PID property
// Qt sets on each of its windows: the X tests and the click bench find the program's windows so.
// Xlib's macros (None, Status, Bool) would break Qt's and GoogleTest's headers: include it after them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/types.h>

#include <vector>

inline std::vector<Window> MappedWindowsOf(Display* display, pid_t pid) {
    std::vector<Window> found;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    XSync(display, False);
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return found;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
            found.push_back(children[i]);
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}
