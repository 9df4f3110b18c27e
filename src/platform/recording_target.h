#pragma once
// A message target for tests: keeps every message it handles, in order, with the thread that
// handled it, so a test can assert the exact sequence of messages a window receives.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/messages.h"

namespace platform {

class RecordingTarget : public MessageTarget {
public:
    struct Record {
        Message message;
        std::thread::id thread;
    };

    // The handler's answer for every message; 0 when none is set.
    void SetReply(std::function<LResult(const Message&)> reply);

    LResult OnMessage(Message& message) override;

    std::vector<Record> Records() const;
    std::vector<unsigned> Ids() const;

private:
    mutable std::mutex m_mutex;  // tests read the records from other threads
    std::vector<Record> m_records;
    std::function<LResult(const Message&)> m_reply;
};

}  // namespace platform
