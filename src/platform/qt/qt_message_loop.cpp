#include "platform/qt/qt_message_loop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

#include <exception>
#include <thread>

namespace platform {

namespace {

// Qt's event loop must never see an exception: a handler's exception is reported and dropped,
// and the messages behind it are delivered by the next queued call.
void DeliverBatch(MessageBus& bus) {
    try {
        bus.DispatchPending();
    } catch (const std::exception& error) {
        qWarning("message handler failed: %s", error.what());
    } catch (...) {
        qWarning("message handler failed");
    }
}

}  // namespace

QtMessageLoop::QtMessageLoop(MessageBus& bus) : m_bus(bus) {
    m_bus.SetGuiThread(std::this_thread::get_id());
    m_bus.SetWakeUp([this] {
        QMetaObject::invokeMethod(
            &m_context, [this] { DeliverBatch(m_bus); }, Qt::QueuedConnection);
    });
    m_bus.SetEventLoopPump([] { QCoreApplication::processEvents(); });
}

QtMessageLoop::~QtMessageLoop() {
    m_bus.SetWakeUp({});
    m_bus.SetEventLoopPump({});
}

}  // namespace platform
