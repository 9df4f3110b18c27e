#pragma once
// A long book write off the GUI thread: the work runs on a worker while the busy window shows and
// the GUI thread goes on handling events (the control thread's synchronous messages among them);
// user input waits until the work is done.
#include <functional>

// busy(true) before the work, busy(false) after it; either may be empty.
void RunWithBusyWindow(const std::function<void(bool on)>& busy, const std::function<void()>& work);
