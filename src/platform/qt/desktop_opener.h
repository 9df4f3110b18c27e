#pragma once
// Files handed to the desktop's opener (xdg-open, which finds the program for the file's kind).
// Qt's own opener only reports whether the opener could be started: one that then finds no
// program for the file (no browser installed, say) left the user with nothing but a line on
// standard error. Here the opener's exit status is watched, and a failure is said in a box that
// names the file.
#include <string>

namespace platform {

// Starts the opener for the file (a GBK path) and returns at once; when the opener cannot be
// started or ends reporting failure, a box on the GUI thread names the file. GUI thread only.
void OpenOnDesktop(const std::string& gbkPath);

// The box's text for a file the desktop could not open (GBK).
std::string DesktopCannotOpenText(const std::string& gbkPath);

}  // namespace platform
