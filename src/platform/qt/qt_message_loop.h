#pragma once
// Runs a message bus on Qt's event loop. While a QtMessageLoop lives, the thread that made it (the
// one that owns the application object) is the bus's GUI thread; the first message of every batch
// queues one call on Qt's event loop that delivers the whole batch; and PumpMessagesWait also
// runs Qt's own events, so the windows stay alive while a handler waits.
#include <QObject>

#include "platform/messages.h"

namespace platform {

class QtMessageLoop {
public:
    // Made on the GUI thread after the application object exists.
    explicit QtMessageLoop(MessageBus& bus);
    // Unhooks the bus; calls still queued on Qt's event loop are dropped with the context object.
    // Threads that post to the bus must have ended.
    ~QtMessageLoop();
    QtMessageLoop(const QtMessageLoop&) = delete;
    QtMessageLoop& operator=(const QtMessageLoop&) = delete;

private:
    MessageBus& m_bus;
    QObject m_context;  // the queued calls belong to it
};

}  // namespace platform
