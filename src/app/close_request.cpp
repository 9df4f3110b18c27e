#include "app/close_request.h"

#include <utility>

#include "base/shared_words.h"
#include "platform/messages.h"

CloseRequest::CloseRequest(std::function<void()> shutdown, Later later)
    : m_shutdown(std::move(shutdown)), m_later(std::move(later)) {}

void CloseRequest::Ask() {
    if (!m_done) m_later([this] { ShutDownOrWaitForTheWaits(); });
}

void CloseRequest::ShutDownOrWaitForTheWaits() {
    if (m_done) return;
    platform::MessageBus& bus = platform::MainBus();
    if (!bus.Pumping()) {
        m_done = true;
        m_shutdown();
        return;
    }
    // An event loop run by a wait delivered this turn. Every loop of the program ends on this
    // word; the call comes back once they have returned.
    g_bQuit = 1;
    bus.WhenPumpingEnds([this] { m_later([this] { ShutDownOrWaitForTheWaits(); }); });
}
