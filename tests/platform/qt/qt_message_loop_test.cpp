// The message bus on Qt's event loop.
#include "platform/qt/qt_message_loop.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/recording_target.h"
#include "platform/window_messages.h"
#include "qt_test_app.h"

namespace platform {
namespace {

constexpr int kHangMs = 10000;  // far beyond any real wait: only a hang reaches it

// Runs Qt's event loop until done() holds; false when the hang limit passed first.
bool RunEventLoopUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) {
            loop.quit();
        }
    });
    check.start(1);
    bool hung = false;
    QTimer::singleShot(kHangMs, &loop, [&] {
        hung = true;
        loop.quit();
    });
    loop.exec();
    return !hung && done();
}

class QtMessageLoopTest : public ::testing::Test {
protected:
    QtMessageLoopTest() {
        QtTestApp();
        bus.Attach(target);
    }

    MessageBus bus;
    RecordingTarget target;
    QtMessageLoop loop{bus};
};

TEST_F(QtMessageLoopTest, MessagesPostedByAWorkerAreDeliveredByTheEventLoopInOrder) {
    std::thread worker([&] {
        for (WParam ply = 1; ply <= 3; ++ply) {
            bus.Post(&target, UM_ENGINETEXT, ply, 0, std::string("line ") + std::to_string(ply));
        }
    });
    worker.join();
    ASSERT_TRUE(RunEventLoopUntil([&] { return target.Records().size() == 3; }));
    const auto records = target.Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].thread, std::this_thread::get_id());
        EXPECT_EQ(records[i].message.wparam, i + 1);
        EXPECT_EQ(std::any_cast<std::string>(records[i].message.payload), "line " + std::to_string(i + 1));
    }
}

TEST_F(QtMessageLoopTest, ASendFromAWorkerIsAnsweredByTheEventLoop) {
    target.SetReply([](const Message& message) { return static_cast<LResult>(message.wparam + 1); });
    std::atomic<LResult> result{-1};
    std::thread worker([&] { result = bus.SendCommand(&target, ID_VIEW_NEWPOSITION); });
    ASSERT_TRUE(RunEventLoopUntil([&] { return result != -1; }));
    worker.join();
    EXPECT_EQ(result, ID_VIEW_NEWPOSITION + 1);
    EXPECT_EQ(target.Records().at(0).thread, std::this_thread::get_id());
}

TEST_F(QtMessageLoopTest, AThrowingHandlerDoesNotStopTheMessagesBehindIt) {
    target.SetReply([](const Message& message) -> LResult {
        if (message.wparam == 1) {
            throw std::runtime_error("pane failed");
        }
        return 0;
    });
    bus.Post(&target, UM_ENGINETEXT, 1);
    bus.Post(&target, UM_ENGINETEXT, 2);
    ASSERT_TRUE(RunEventLoopUntil([&] { return target.Records().size() == 2; }));
}

TEST_F(QtMessageLoopTest, PumpMessagesWaitRunsQtsEventsAndTheBus) {
    bool qtEventRan = false;
    QMetaObject::invokeMethod(
        &QtTestApp(), [&] { qtEventRan = true; }, Qt::QueuedConnection);
    bus.Post(&target, UM_ENGINESTATUS);
    bus.PumpMessagesWait(0);
    EXPECT_TRUE(qtEventRan);
    EXPECT_EQ(target.Ids(), (std::vector<unsigned>{UM_ENGINESTATUS}));
}

}  // namespace
}  // namespace platform
