#pragma once
// Pixel probes of single programs, beside the board reading.
#include <optional>

#include "link/conn_scheme.h"
#include "platform/window_system.h"

// Whether the dark mark one client draws over the last destination covers `square` (more than
// 298 nearly black pixels in the 24 x 36 rectangle around its point). Nothing when the window
// cannot be captured.
std::optional<bool> DarkMarkCovers(platform::WindowSystem& windows, platform::WindowHandle window,
                                   const ConnScheme& scheme, int square, int bottomSide);
