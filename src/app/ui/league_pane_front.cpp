#include "app/ui/league_pane_front.h"

#include "platform/window_messages.h"

LeaguePaneFront::LeaguePaneFront(platform::MessageTarget& pane, std::function<void()> openEngineManager)
    : m_pane(pane), m_openEngineManager(std::move(openEngineManager)) {
    platform::MainBus().Attach(*this);
}

LeaguePaneFront::~LeaguePaneFront() { platform::MainBus().Detach(*this); }

platform::LResult LeaguePaneFront::OnMessage(platform::Message& message) {
    if (message.id == platform::WM_COMMAND && message.wparam == platform::ID_LEAGUE_ENGINELIST) {
        if (m_openEngineManager) m_openEngineManager();
        return 1;
    }
    return m_pane.OnMessage(message);
}
