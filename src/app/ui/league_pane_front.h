#pragma once
// Stands before the tournament pane's place: the control thread's engine-list command (1757)
// opens the engine manager, as the tournament pane does; every other message goes on to the pane.
#include <functional>

#include "platform/messages.h"

class LeaguePaneFront : public platform::MessageTarget {
public:
    LeaguePaneFront(platform::MessageTarget& pane, std::function<void()> openEngineManager);
    ~LeaguePaneFront() override;

    platform::LResult OnMessage(platform::Message& message) override;

private:
    platform::MessageTarget& m_pane;
    std::function<void()> m_openEngineManager;
};
