#include "book/ui/busy_work.h"

#include <QEventLoop>

#include <thread>

void RunWithBusyWindow(const std::function<void(bool on)>& busy, const std::function<void()>& work) {
    if (busy) busy(true);
    QEventLoop wait;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    wait.exec();
    worker.join();
    if (busy) busy(false);
}
