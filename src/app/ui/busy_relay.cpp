#include "app/ui/busy_relay.h"

#include <QWidget>

#include "platform/window_messages.h"

namespace {

// The relay's own message (it reaches no other target).
constexpr unsigned kShowBusy = platform::WM_USER + 1;

}  // namespace

BusyWindowRelay::BusyWindowRelay(QWidget& mainWindow, std::function<void(bool shown)> showBusy)
    : m_mainWindow(mainWindow), m_showBusy(std::move(showBusy)) {
    platform::MainBus().Attach(*this);
}

BusyWindowRelay::~BusyWindowRelay() { platform::MainBus().Detach(*this); }

void BusyWindowRelay::Show(bool shown) { platform::MainBus().Send(this, kShowBusy, shown ? 1 : 0); }

platform::LResult BusyWindowRelay::OnMessage(platform::Message& message) {
    if (message.id != kShowBusy) return 0;
    if (message.wparam != 0) {
        m_mainWindow.setEnabled(false);
        if (m_showBusy) m_showBusy(true);
    } else {
        if (m_showBusy) m_showBusy(false);
        m_mainWindow.setEnabled(true);
    }
    return 1;
}
