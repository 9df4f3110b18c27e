#pragma once
// The top-level windows the link may take as another program's: shown on the screen, front
// first, and none of this program's own.
#include <vector>

#include "platform/window_system.h"

std::vector<platform::WindowHandle> OtherProgramsWindows(platform::WindowSystem& windows, int ownProcessId);
