#include "platform/messages.h"

#include <algorithm>
#include <utility>

#include "platform/ticks.h"
#include "platform/window_messages.h"

namespace platform {

MessageTarget::~MessageTarget() {
    if (bus_ != nullptr) {
        bus_->Detach(*this);
    }
}

MessageBus::MessageBus() : gui_(std::this_thread::get_id()) {}

MessageBus::~MessageBus() {
    std::lock_guard lock(mutex_);
    for (MessageTarget* target : attached_) {
        target->bus_ = nullptr;
    }
    attached_.clear();
    for (Queued& queued : queue_) {
        Complete(queued.reply.get(), 0);
    }
    queue_.clear();
}

void MessageBus::SetGuiThread(std::thread::id gui) {
    std::lock_guard lock(mutex_);
    gui_ = gui;
}

bool MessageBus::IsGuiThread() const {
    std::lock_guard lock(mutex_);
    return gui_ == std::this_thread::get_id();
}

void MessageBus::Attach(MessageTarget& target) {
    std::lock_guard lock(mutex_);
    attached_.insert(&target);
    target.bus_ = this;
}

void MessageBus::Detach(MessageTarget& target) {
    std::lock_guard lock(mutex_);
    attached_.erase(&target);
    target.bus_ = nullptr;
    auto gone = std::remove_if(queue_.begin(), queue_.end(), [&](Queued& queued) {
        if (queued.target != &target) {
            return false;
        }
        Complete(queued.reply.get(), 0);
        return true;
    });
    queue_.erase(gone, queue_.end());
}

bool MessageBus::Post(MessageTarget* target, unsigned id, WParam wparam, LParam lparam, std::any payload) {
    return Enqueue({target, Message{id, wparam, lparam, std::move(payload)}, nullptr, {}});
}

LResult MessageBus::Send(MessageTarget* target, unsigned id, WParam wparam, LParam lparam, std::any payload) {
    Message message{id, wparam, lparam, std::move(payload)};
    bool gui = false;
    {
        std::lock_guard lock(mutex_);
        if (target == nullptr || !attached_.contains(target)) {
            return 0;
        }
        gui = gui_ == std::this_thread::get_id();
    }
    if (gui) {
        return target->OnMessage(message);
    }
    auto reply = std::make_shared<Reply>();
    if (!Enqueue({target, std::move(message), reply, std::this_thread::get_id()})) {
        return 0;
    }
    std::unique_lock lock(mutex_);
    replied_.wait(lock, [&] { return reply->done; });
    return reply->result;
}

bool MessageBus::ServingSendFrom(std::thread::id sender) const {
    std::lock_guard lock(mutex_);
    return std::find(serving_.begin(), serving_.end(), sender) != serving_.end();
}

bool MessageBus::PostCommand(MessageTarget* target, unsigned commandId) {
    return Post(target, WM_COMMAND, commandId, 0);
}

LResult MessageBus::SendCommand(MessageTarget* target, unsigned commandId) {
    return Send(target, WM_COMMAND, commandId, 0);
}

void MessageBus::BeginShutdown() {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
    auto released = std::remove_if(queue_.begin(), queue_.end(), [&](Queued& queued) {
        if (queued.reply == nullptr) {
            return false;
        }
        Complete(queued.reply.get(), 0);
        return true;
    });
    queue_.erase(released, queue_.end());
}

void MessageBus::EndShutdown() {
    std::lock_guard lock(mutex_);
    shutdown_ = false;
}

bool MessageBus::Enqueue(Queued queued) {
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock as the push, so a target detached meanwhile never gets it.
        if (queued.target == nullptr || !attached_.contains(queued.target)) {
            return false;
        }
        if (queued.reply != nullptr && shutdown_) {
            return false;
        }
        queue_.push_back(std::move(queued));
        if (!wakeScheduled_ && wakeUp_) {
            wakeScheduled_ = true;
            wakeUp = wakeUp_;
        }
    }
    if (wakeUp) {
        wakeUp();
    }
    return true;
}

void MessageBus::Complete(Reply* reply, LResult result) {
    if (reply != nullptr && !reply->done) {
        reply->done = true;
        reply->result = result;
        replied_.notify_all();
    }
}

std::size_t MessageBus::DispatchPending() {
    std::size_t batch = 0;
    {
        std::lock_guard lock(mutex_);
        // Messages that arrive from here on need a wake-up of their own.
        wakeScheduled_ = false;
        batch = queue_.size();
    }
    // Whatever is left after this call (an exception, or messages of the next batch) must not
    // wait for a post that may never come.
    struct Rearm {
        MessageBus* bus;
        ~Rearm() { bus->RearmWakeUp(); }
    } rearm{this};

    std::size_t delivered = 0;
    while (delivered < batch) {
        Queued queued;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                break;
            }
            queued = std::move(queue_.front());
            queue_.pop_front();
        }
        ++delivered;
        LResult result = 0;
        const bool sent = queued.reply != nullptr;
        if (sent) {
            std::lock_guard lock(mutex_);
            serving_.push_back(queued.sender);
        }
        try {
            result = queued.target->OnMessage(queued.message);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (sent) serving_.pop_back();
            Complete(queued.reply.get(), 0);
            throw;
        }
        std::lock_guard lock(mutex_);
        if (sent) serving_.pop_back();
        Complete(queued.reply.get(), result);
    }
    return delivered;
}

void MessageBus::RearmWakeUp() {
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty() || wakeScheduled_ || !wakeUp_) {
            return;
        }
        wakeScheduled_ = true;
        wakeUp = wakeUp_;
    }
    wakeUp();
}

void MessageBus::SetWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
    wakeScheduled_ = false;
}

void MessageBus::SetEventLoopPump(std::function<void()> pump) {
    std::lock_guard lock(mutex_);
    eventLoopPump_ = std::move(pump);
}

void MessageBus::PumpRound() {
    std::function<void()> pump;
    {
        std::lock_guard lock(mutex_);
        pump = eventLoopPump_;
    }
    // A handler's exception ends the round and is dropped, as the framework's message pump did:
    // a waiting loop must keep waiting whatever a window does.
    try {
        DispatchPending();
        if (pump) {
            pump();
        }
    } catch (...) {
    }
}

void MessageBus::PumpMessagesWait(int n) {
    if (n < 0) {
        return;
    }
    const bool gui = IsGuiThread();
    if (n == 0) {
        if (gui) {
            PumpRound();
        }
        return;
    }
    for (int round = 0; round < n; ++round) {
        SleepMs(1);
        if (gui) {
            PumpRound();
        }
    }
}

MessageBus& MainBus() {
    static MessageBus bus;
    return bus;
}

void PumpMessagesWait(int n) { MainBus().PumpMessagesWait(n); }

}  // namespace platform
