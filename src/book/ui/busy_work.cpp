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
    // Clicks and keys wait until the write is done, so no second command starts on the same
    // books; the control thread's messages and the busy window's animation go on.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (busy) busy(false);
}
