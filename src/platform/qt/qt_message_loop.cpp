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

QtMessageLoop::QtMessageLoop(MessageBus& bus) : bus_(bus) {
    bus_.SetGuiThread(std::this_thread::get_id());
    bus_.SetWakeUp([this] {
        QMetaObject::invokeMethod(
            &context_, [this] { DeliverBatch(bus_); }, Qt::QueuedConnection);
    });
    bus_.SetEventLoopPump([] { QCoreApplication::processEvents(); });
}

QtMessageLoop::~QtMessageLoop() {
    bus_.SetWakeUp({});
    bus_.SetEventLoopPump({});
}

}  // namespace platform
