#include "link/link_probes.h"

#include "link/link_state.h"

namespace {

// The row and column where the other program draws a square (turned when black is at the bottom).
platform::ScreenPoint DrawnCell(int square, int bottomSide) {
    const int index = IndexOfSquare(bottomSide == 0 ? 254 - square : square);
    return {index % 9, index / 9};
}

}  // namespace

std::optional<bool> DarkMarkCovers(platform::WindowSystem& windows, platform::WindowHandle window,
                                   const ConnScheme& scheme, int square, int bottomSide) {
    const platform::ScreenPoint cell = DrawnCell(square, bottomSide);
    const int left = scheme.vx + cell.x * scheme.vw - 17;
    const int top = scheme.vy + cell.y * scheme.vw - 13;
    const auto image = windows.Capture(window, left, top, 24, 36);
    if (!image) return std::nullopt;
    int dark = 0;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const std::uint8_t* pixel = image->Pixel(x, y);
            if (pixel[0] <= 10 && pixel[1] <= 10 && pixel[2] <= 10) ++dark;
        }
    }
    return dark > 298;
}
