#pragma once
// Where the main window was left: its frame's top-left corner, its inside size, the frame's
// borders around it and whether it was maximised. Kept as one line of text in the layout store.
// The frame's corner, not the inside's, is what comes back: putting the inside at the frame's
// saved corner moved the window down by its title bar at every start.
#include <optional>
#include <string>
#include <string_view>

struct WindowPlace {
    int frameX = 0;
    int frameY = 0;
    int width = 0;  // inside the frame
    int height = 0;
    int borderLeft = 0;
    int borderTop = 0;
    int borderRight = 0;
    int borderBottom = 0;
    bool maximized = false;
    bool operator==(const WindowPlace&) const = default;
};

// The screen's free area (without panels and docks).
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::string WindowPlaceText(const WindowPlace& place);
// Nothing when the text is not a place this program wrote (an older layout's picture of the
// window, a size of nothing).
std::optional<WindowPlace> ParseWindowPlace(std::string_view text);

// The place moved and shrunk so that the whole frame lies in the free area: a window saved on a
// larger screen, or partly off it, comes back whole with its status bar in sight.
WindowPlace ClampToScreen(WindowPlace place, const ScreenArea& area);
