#include "link/window_list.h"

std::vector<platform::WindowHandle> OtherProgramsWindows(platform::WindowSystem& windows, int ownProcessId) {
    std::vector<platform::WindowHandle> shown;
    for (platform::WindowHandle window : windows.TopLevelWindows()) {
        if (windows.ProcessId(window) == ownProcessId || !windows.IsVisible(window)) continue;
        shown.push_back(window);
    }
    return shown;
}
