#pragma once
// What the program left in its layout file (bcg.xml) at exit, read as a test that looks at the
// file: a pane's size ("MainFrame.DockSizes") and the window's place ("MainFrame.Place"), both in
// the program's own (unscaled) pixels.
#include <QRect>
#include <QSize>

#include <cstdio>
#include <optional>
#include <string>

// The pane's size, or an empty size when the file names none.
inline QSize SavedPaneSize(const std::string& layout, unsigned pane) {
    const std::size_t entry = layout.find("MainFrame.DockSizes");
    const std::size_t at = layout.find(" " + std::to_string(pane) + ":", entry);
    int width = 0, height = 0;
    if (entry == std::string::npos || at == std::string::npos ||
        std::sscanf(layout.c_str() + at, " %*u:%dx%d", &width, &height) != 2)
        return {};
    return {width, height};
}

// The frame's corner, the inside's size and the four borders give the normal frame; then
// whether the window was maximised.
struct SavedPlace {
    QRect normalFrame;
    bool maximised = false;
};

inline std::optional<SavedPlace> ReadSavedPlace(const std::string& layout) {
    const std::string key = "key=\"MainFrame.Place\">";
    const std::size_t at = layout.find(key);
    int x = 0, y = 0, width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0, maximised = 0;
    if (at == std::string::npos || std::sscanf(layout.c_str() + at + key.size(), "%d %d %d %d %d %d %d %d %d", &x, &y,
                                               &width, &height, &left, &top, &right, &bottom, &maximised) != 9)
        return std::nullopt;
    return SavedPlace{QRect(x, y, width + left + right, height + top + bottom), maximised == 1};
}
