#include "app/window_place.h"

#include <algorithm>
#include <cstdio>

std::string WindowPlaceText(const WindowPlace& place) {
    char text[160];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d %d %d", place.frameX, place.frameY, place.width,
                  place.height, place.borderLeft, place.borderTop, place.borderRight, place.borderBottom,
                  place.maximized ? 1 : 0);
    return text;
}

std::optional<WindowPlace> ParseWindowPlace(std::string_view text) {
    const std::string line(text);
    WindowPlace place;
    int maximized = 0;
    int used = 0;
    const int read = std::sscanf(line.c_str(), "%d %d %d %d %d %d %d %d %d%n", &place.frameX, &place.frameY,
                                 &place.width, &place.height, &place.borderLeft, &place.borderTop, &place.borderRight,
                                 &place.borderBottom, &maximized, &used);
    if (read != 9 || static_cast<std::size_t>(used) != line.size()) return std::nullopt;
    if (place.width <= 0 || place.height <= 0 || (maximized != 0 && maximized != 1)) return std::nullopt;
    for (int border : {place.borderLeft, place.borderTop, place.borderRight, place.borderBottom})
        if (border < 0 || border > 200) return std::nullopt;
    place.maximized = maximized == 1;
    return place;
}

WindowPlace ClampToScreen(WindowPlace place, const ScreenArea& area) {
    const int borderWidth = place.borderLeft + place.borderRight;
    const int borderHeight = place.borderTop + place.borderBottom;
    place.width = std::max(1, std::min(place.width, area.width - borderWidth));
    place.height = std::max(1, std::min(place.height, area.height - borderHeight));
    const int frameWidth = place.width + borderWidth;
    const int frameHeight = place.height + borderHeight;
    place.frameX = std::clamp(place.frameX, area.x, std::max(area.x, area.x + area.width - frameWidth));
    place.frameY = std::clamp(place.frameY, area.y, std::max(area.y, area.y + area.height - frameHeight));
    return place;
}
