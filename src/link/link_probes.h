#pragma once
// Pixel probes of single programs, beside the board reading: the panels some clients show for a
// draw offer or a take-back request (refused by a click on their button), the marks some draw
// around the last-moved piece or as a turn light (a move is handed over only once they show),
// and the dark mark one client draws over the last destination.
#include <optional>

#include "link/conn_scheme.h"
#include "platform/window_system.h"

// Whether the request probe of this platform code and scheme name runs at all.
bool HasRequestProbe(int platform, const std::string& schemeName);

// Looks for the platform's request panel and clicks its refusing button. True when it clicked.
bool RefuseRequest(platform::WindowSystem& windows, int platform, const ConnScheme& scheme,
                   platform::WindowHandle target, platform::WindowHandle board);

// Whether a move of this platform code needs its confirmation probe before it is handed over.
bool NeedsMoveConfirmation(int platform);

// Whether the mark of the platform shows the move to `square` as complete. Nothing when the
// window cannot be captured.
std::optional<bool> MoveConfirmed(platform::WindowSystem& windows, int platform, const ConnScheme& scheme,
                                  platform::WindowHandle target, int square, int bottomSide);

// Whether the confirmed board must also stay still for a moment before the move is handed over.
bool ConfirmationWaitsForStillBoard(int platform);

// Whether the dark mark one client draws over the last destination covers `square` (more than
// 298 nearly black pixels in the 24 x 36 rectangle around its point). Nothing when the window
// cannot be captured.
std::optional<bool> DarkMarkCovers(platform::WindowSystem& windows, platform::WindowHandle window,
                                   const ConnScheme& scheme, int square, int bottomSide);
