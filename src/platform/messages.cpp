#include "platform/messages.h"

#include <algorithm>
#include <utility>

#include "platform/ticks.h"
#include "platform/window_messages.h"

namespace platform {

MessageTarget::~MessageTarget() {
    if (m_bus != nullptr) {
        m_bus->Detach(*this);
    }
}

MessageBus::MessageBus() : m_gui(std::this_thread::get_id()) {}

MessageBus::~MessageBus() {
    std::lock_guard lock(m_mutex);
    for (MessageTarget* target : m_attached) {
        target->m_bus = nullptr;
    }
    m_attached.clear();
    for (Queued& queued : m_queue) {
        Complete(queued.reply.get(), 0);
    }
    m_queue.clear();
}

void MessageBus::SetGuiThread(std::thread::id gui) {
    std::lock_guard lock(m_mutex);
    m_gui = gui;
}

bool MessageBus::IsGuiThread() const {
    std::lock_guard lock(m_mutex);
    return m_gui == std::this_thread::get_id();
}

void MessageBus::Attach(MessageTarget& target) {
    std::lock_guard lock(m_mutex);
    m_attached.insert(&target);
    target.m_bus = this;
}

void MessageBus::Detach(MessageTarget& target) {
    std::lock_guard lock(m_mutex);
    m_attached.erase(&target);
    target.m_bus = nullptr;
    auto gone = std::remove_if(m_queue.begin(), m_queue.end(), [&](Queued& queued) {
        if (queued.target != &target) {
            return false;
        }
        Complete(queued.reply.get(), 0);
        return true;
    });
    m_queue.erase(gone, m_queue.end());
}

bool MessageBus::Post(MessageTarget* target, unsigned id, WParam wparam, LParam lparam, std::any payload) {
    return Enqueue({target, Message{id, wparam, lparam, std::move(payload)}, nullptr, {}});
}

LResult MessageBus::Send(MessageTarget* target, unsigned id, WParam wparam, LParam lparam, std::any payload) {
    Message message{id, wparam, lparam, std::move(payload)};
    bool gui = false;
    {
        std::lock_guard lock(m_mutex);
        if (target == nullptr || !m_attached.contains(target)) {
            return 0;
        }
        gui = m_gui == std::this_thread::get_id();
    }
    if (gui) {
        return target->OnMessage(message);
    }
    auto reply = std::make_shared<Reply>();
    if (!Enqueue({target, std::move(message), reply, std::this_thread::get_id()})) {
        return 0;
    }
    std::unique_lock lock(m_mutex);
    m_replied.wait(lock, [&] { return reply->done; });
    return reply->result;
}

bool MessageBus::ServingSendFrom(std::thread::id sender) const {
    std::lock_guard lock(m_mutex);
    return std::find(m_serving.begin(), m_serving.end(), sender) != m_serving.end();
}

bool MessageBus::PostLatest(MessageTarget* target, unsigned id, WParam wparam, LParam lparam, std::any payload,
                            const Fold& fold) {
    Message newer{id, wparam, lparam, std::move(payload)};
    {
        std::lock_guard lock(m_mutex);
        if (target == nullptr || !m_attached.contains(target)) {
            return false;
        }
        const auto waiting = std::find_if(m_queue.rbegin(), m_queue.rend(), [&](const Queued& queued) {
            return queued.target == target && queued.reply == nullptr && queued.message.id == id;
        });
        if (waiting != m_queue.rend() && (!fold || fold(waiting->message, newer))) {
            waiting->message = std::move(newer);
            return true;
        }
    }
    return Enqueue({target, std::move(newer), nullptr, {}});
}

bool MessageBus::PostCommand(MessageTarget* target, unsigned commandId) {
    return Post(target, WM_COMMAND, commandId, 0);
}

bool MessageBus::PostCommandOnce(MessageTarget* target, unsigned commandId) {
    return Enqueue({target, Message{WM_COMMAND, commandId, 0, {}}, nullptr, {}}, /*unlessQueued=*/true);
}

LResult MessageBus::SendCommand(MessageTarget* target, unsigned commandId) {
    return Send(target, WM_COMMAND, commandId, 0);
}

void MessageBus::BeginShutdown() {
    std::lock_guard lock(m_mutex);
    m_shutdown = true;
    auto released = std::remove_if(m_queue.begin(), m_queue.end(), [&](Queued& queued) {
        if (queued.reply == nullptr) {
            return false;
        }
        Complete(queued.reply.get(), 0);
        return true;
    });
    m_queue.erase(released, m_queue.end());
}

void MessageBus::EndShutdown() {
    std::lock_guard lock(m_mutex);
    m_shutdown = false;
}

bool MessageBus::Enqueue(Queued queued, bool unlessQueued) {
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(m_mutex);
        // Checked under the same lock as the push, so a target detached meanwhile never gets it.
        if (queued.target == nullptr || !m_attached.contains(queued.target)) {
            return false;
        }
        if (queued.reply != nullptr && m_shutdown) {
            return false;
        }
        if (unlessQueued && std::any_of(m_queue.begin(), m_queue.end(), [&](const Queued& waiting) {
                return waiting.target == queued.target && waiting.reply == nullptr &&
                       waiting.message.id == queued.message.id && waiting.message.wparam == queued.message.wparam &&
                       waiting.message.lparam == queued.message.lparam;
            })) {
            return true;
        }
        m_queue.push_back(std::move(queued));
        if (!m_wakeScheduled && m_wakeUp) {
            m_wakeScheduled = true;
            wakeUp = m_wakeUp;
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
        m_replied.notify_all();
    }
}

std::size_t MessageBus::DispatchPending() {
    std::size_t batch = 0;
    {
        std::lock_guard lock(m_mutex);
        // Messages that arrive from here on need a wake-up of their own.
        m_wakeScheduled = false;
        batch = m_queue.size();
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
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                break;
            }
            queued = std::move(m_queue.front());
            m_queue.pop_front();
        }
        ++delivered;
        LResult result = 0;
        const bool sent = queued.reply != nullptr;
        if (sent) {
            std::lock_guard lock(m_mutex);
            m_serving.push_back(queued.sender);
        }
        try {
            result = queued.target->OnMessage(queued.message);
        } catch (...) {
            std::lock_guard lock(m_mutex);
            if (sent) m_serving.pop_back();
            Complete(queued.reply.get(), 0);
            throw;
        }
        std::lock_guard lock(m_mutex);
        if (sent) m_serving.pop_back();
        Complete(queued.reply.get(), result);
    }
    return delivered;
}

void MessageBus::RearmWakeUp() {
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty() || m_wakeScheduled || !m_wakeUp) {
            return;
        }
        m_wakeScheduled = true;
        wakeUp = m_wakeUp;
    }
    wakeUp();
}

void MessageBus::SetWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(m_mutex);
    m_wakeUp = std::move(wakeUp);
    m_wakeScheduled = false;
}

void MessageBus::SetEventLoopPump(std::function<void()> pump) {
    std::lock_guard lock(m_mutex);
    m_eventLoopPump = std::move(pump);
}

void MessageBus::PumpRound() {
    std::function<void()> pump;
    {
        std::lock_guard lock(m_mutex);
        pump = m_eventLoopPump;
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
    if (!IsGuiThread()) {
        for (int round = 0; round < n; ++round) SleepMs(1);
        return;
    }
    ++m_pumpDepth;
    if (n == 0) {
        PumpRound();
    }
    for (int round = 0; round < n; ++round) {
        SleepMs(1);
        PumpRound();
    }
    if (--m_pumpDepth == 0) {
        RunAfterPumping();
    }
}

void MessageBus::WhenPumpingEnds(std::function<void()> action) {
    m_afterPumping.push_back(std::move(action));
    if (m_pumpDepth == 0) {
        RunAfterPumping();
    }
}

void MessageBus::RunAfterPumping() {
    // An action may wait for the next end (it asks again): that goes to the next round.
    std::vector<std::function<void()>> actions;
    actions.swap(m_afterPumping);
    for (auto& action : actions) {
        action();
    }
}

MessageBus& MainBus() {
    static MessageBus bus;
    return bus;
}

void PumpMessagesWait(int n) { MainBus().PumpMessagesWait(n); }

}  // namespace platform
