#pragma once
// The busy window as the control thread asks for it while it switches engines (an engine shift,
// a tactics switch, a lost engine's reload, the next online game's engine): the main window is
// disabled under the busy window, and enabled and back in its place afterwards. The window work is
// sent to the GUI thread; the control thread waits until it is done.
#include <functional>

#include "platform/messages.h"

class QWidget;

class BusyWindowRelay : public platform::MessageTarget {
public:
    // showBusy: shows or hides the busy window over the board (GUI thread).
    BusyWindowRelay(QWidget& mainWindow, std::function<void(bool shown)> showBusy);
    ~BusyWindowRelay() override;
    BusyWindowRelay(const BusyWindowRelay&) = delete;
    BusyWindowRelay& operator=(const BusyWindowRelay&) = delete;

    // From any thread.
    void Show(bool shown);
    platform::LResult OnMessage(platform::Message& message) override;

private:
    QWidget& m_mainWindow;
    std::function<void(bool shown)> m_showBusy;
};
