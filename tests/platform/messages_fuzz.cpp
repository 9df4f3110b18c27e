// Many threads post and send while the GUI thread drains, panes come and go, and shutdown begins:
// under the sanitizers no message reaches a destroyed pane and every sender comes back.
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/recording_target.h"
#include "platform/window_messages.h"

namespace platform {
namespace {

TEST(MessageBusFuzz, WorkersPanesAndShutdownTogether) {
    MessageBus bus;
    std::vector<std::unique_ptr<RecordingTarget>> panes(4);
    // The workers see the panes only through this table; the GUI thread replaces panes while they
    // run, so a worker may post or send to a pane that is already gone (a stale window handle).
    std::vector<std::atomic<RecordingTarget*>> slots(panes.size());
    for (std::size_t i = 0; i < panes.size(); ++i) {
        panes[i] = std::make_unique<RecordingTarget>();
        panes[i]->SetReply([](const Message& message) { return static_cast<LResult>(message.wparam); });
        bus.Attach(*panes[i]);
        slots[i] = panes[i].get();
    }

    std::atomic<int> running{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        ++running;
        workers.emplace_back([&, w] {
            std::mt19937 random(w);
            for (int i = 0; i < 3000; ++i) {
                RecordingTarget* pane = slots[random() % slots.size()];
                if (random() % 2 == 0) {
                    bus.Post(pane, UM_ENGINETEXT, i, w, std::string(random() % 64, 'x'));
                } else {
                    const LResult result = bus.Send(pane, UM_SHOWMOVE, i);
                    EXPECT_TRUE(result == 0 || result == i);
                }
            }
            --running;
        });
    }
    std::mt19937 random(99);
    for (int round = 0; running > 0; ++round) {
        bus.DispatchPending();
        if (round % 50 == 0) {
            const std::size_t i = random() % panes.size();
            auto fresh = std::make_unique<RecordingTarget>();
            bus.Attach(*fresh);
            slots[i] = fresh.get();
            panes[i] = std::move(fresh);  // the old pane is destroyed and detaches itself
        }
        if (round == 2000) {
            bus.BeginShutdown();
        }
    }
    for (auto& worker : workers) {
        worker.join();
    }
    bus.DispatchPending();
}

}  // namespace
}  // namespace platform
