// The small window a long operation shows while no handler of the application follows it: a
// caption, a bar and a cancel button. The components only ask for one here; the converter's
// window layer installs the maker, and without one nothing is shown and nothing is cancelled.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vyn {

class TVDBWaitWindow {
public:
    virtual ~TVDBWaitWindow() = default;
    // Sets the bar to the percentage and lets the window's pending messages run; false once the
    // user pressed cancel.
    virtual bool Progress(int percent) = 0;
};

// Makes and shows a window with the caption, its bar at 0.
using TVDBWaitWindowMaker = std::function<std::unique_ptr<TVDBWaitWindow>(const std::string& caption)>;

// The maker for the whole process; an empty one removes it.
void SetWaitWindowMaker(TVDBWaitWindowMaker maker);
// A shown window, or none when no maker is installed.
std::unique_ptr<TVDBWaitWindow> MakeWaitWindow(const std::string& caption);

// The default handlers of one operation's three events: before opens the window (unless the
// operation is quiet), progress moves its bar and answers whether to go on, after closes it.
class TVDBDefaultWaitEvents {
public:
    void Before(const std::string& caption, bool quiet);
    void Progress(int percent, bool& continueFlag);
    void After();

private:
    std::unique_ptr<TVDBWaitWindow> m_window;
};

}  // namespace vyn
