#pragma once
// Window messages by number between the program's threads and its windows.
//
// A window that receives messages is a MessageTarget attached to a MessageBus; the bus knows which
// thread is the GUI thread and keeps that thread's queue. Post queues a message with an owned copy
// of its data and returns at once. Send calls the handler directly on the GUI thread; from any
// other thread it queues the message and waits until the GUI thread has handled it, so the sender
// knows the window's work is done before it goes on. Once shutdown has begun a Send from another
// thread returns 0 at once: the GUI thread may be waiting for that very thread to end.
//
// The GUI thread drains its queue with DispatchPending: Qt's event loop does it in the program
// (qt/qt_message_loop.h, one queued call per batch), a test thread does it itself in tests.
#include <any>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace platform {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

struct Message {
    unsigned id = 0;
    WParam wparam = 0;
    LParam lparam = 0;
    // Data that travels with the message, owned by it: a posting thread may overwrite its own
    // buffers right after Post returns.
    std::any payload;
};

class MessageBus;

// A window (pane, view, frame, document, dialog) that handles messages. It must be detached, or
// destroyed, on the GUI thread: that is the only thread that delivers to it.
class MessageTarget {
public:
    MessageTarget() = default;
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;
    virtual ~MessageTarget();

    virtual LResult OnMessage(Message& message) = 0;

private:
    friend class MessageBus;
    MessageBus* m_bus = nullptr;
};

class MessageBus {
public:
    // The thread that constructs the bus is its GUI thread until SetGuiThread says otherwise.
    MessageBus();
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;
    // Detaches every target and releases every waiting sender with 0. Threads that use the bus
    // must have ended before it is destroyed.
    ~MessageBus();

    void SetGuiThread(std::thread::id gui);
    bool IsGuiThread() const;

    void Attach(MessageTarget& target);
    // Drops the target's queued messages; senders waiting for them get 0.
    void Detach(MessageTarget& target);

    // False when the target is null or not attached (the message is dropped).
    bool Post(MessageTarget* target, unsigned id, WParam wparam = 0, LParam lparam = 0, std::any payload = {});
    // The handler's result; 0 when the target is null or not attached, when the target is detached
    // or the handler throws before answering, and for a sender on another thread once shutdown
    // has begun. On the GUI thread a send is always a direct call, also during shutdown.
    LResult Send(MessageTarget* target, unsigned id, WParam wparam = 0, LParam lparam = 0, std::any payload = {});
    // Posts a copy of a state that another thread renews many times a second (an engine's status,
    // its analysis, its lines): unless a posted message of that id for that target waits
    // undelivered, which the newer message then replaces in its place. However busy the window, at
    // most one such message waits. fold (may be empty) is given the waiting message and the newer
    // one first, to carry into the newer what only the waiting one said; it returns false when
    // both must be delivered, and the newer then waits behind. It runs under the bus's lock.
    using Fold = std::function<bool(Message& waiting, Message& newer)>;
    bool PostLatest(MessageTarget* target, unsigned id, WParam wparam, LParam lparam, std::any payload,
                    const Fold& fold = {});
    // WM_COMMAND with the command id in wparam: routed like any other message.
    bool PostCommand(MessageTarget* target, unsigned commandId);
    // The same, unless that command for that target is queued and not yet delivered: a refresh
    // another thread asks for many times a second then never piles up behind a busy window.
    bool PostCommandOnce(MessageTarget* target, unsigned commandId);
    LResult SendCommand(MessageTarget* target, unsigned commandId);

    // GUI thread only: whether a handler for a send from that thread is running on the GUI thread
    // now. That thread then waits in Send and does nothing else until the handler returns.
    bool ServingSendFrom(std::thread::id sender) const;

    // From now on sends from other threads return 0 at once, and the sends still queued are
    // released with 0. Posted messages stay queued and are still delivered.
    void BeginShutdown();
    // A program started again in the same process (tests start several): sends wait again.
    void EndShutdown();

    // GUI thread only: delivers, in order, the messages queued when the call began and returns
    // how many. A handler's exception propagates; the messages after it stay queued.
    std::size_t DispatchPending();

    // Called (on the posting thread, outside the bus's lock) when the first message of a batch
    // arrives, so that the event loop schedules one DispatchPending for the whole batch.
    void SetWakeUp(std::function<void()> wakeUp);
    // Runs the event loop's own pending events during PumpMessagesWait on the GUI thread.
    void SetEventLoopPump(std::function<void()> pump);

    // The message-pumping wait. n = 0: dispatch every pending message and return; n > 0: n rounds
    // of { sleep 1 ms; dispatch every pending message }; n < 0: nothing. A handler's exception
    // ends its round and is dropped; the next round goes on. On a thread other than the GUI
    // thread there is nothing to dispatch, so the call only sleeps.
    void PumpMessagesWait(int n);

    // GUI thread only: whether a message-pumping wait runs on the GUI thread now. Whatever it
    // delivers runs under the code that waits (an engine load, a wait for another thread), which
    // still uses what it waits for.
    bool Pumping() const { return m_pumpDepth > 0; }
    // GUI thread only: calls the action once the outermost message-pumping wait has returned,
    // or at once when none runs.
    void WhenPumpingEnds(std::function<void()> action);

private:
    struct Reply {
        bool done = false;
        LResult result = 0;
    };
    struct Queued {
        MessageTarget* target = nullptr;
        Message message;
        std::shared_ptr<Reply> reply;  // set for a send from another thread
        std::thread::id sender;        // the sending thread of such a send
    };

    // False when the target is not attached, or for a send once shutdown has begun.
    // With unlessQueued, an equal posted message already queued for the target stands for it.
    bool Enqueue(Queued queued, bool unlessQueued = false);
    void Complete(Reply* reply, LResult result);  // caller holds m_mutex
    void RearmWakeUp();
    void PumpRound();
    void RunAfterPumping();

    mutable std::mutex m_mutex;
    std::condition_variable m_replied;
    std::thread::id m_gui;
    std::unordered_set<MessageTarget*> m_attached;
    std::deque<Queued> m_queue;
    std::vector<std::thread::id> m_serving;  // senders whose handlers run, innermost last
    bool m_shutdown = false;
    bool m_wakeScheduled = false;
    std::function<void()> m_wakeUp;
    std::function<void()> m_eventLoopPump;
    // The GUI thread's own: its nesting of message-pumping waits and what waits for their end.
    int m_pumpDepth = 0;
    std::vector<std::function<void()>> m_afterPumping;
};

// The program's one bus. Its GUI thread is the thread of the first call until the event loop
// glue (or a test) sets it.
MessageBus& MainBus();

// MainBus().PumpMessagesWait(n): the wait every waiting loop of every thread uses.
void PumpMessagesWait(int n);

}  // namespace platform
