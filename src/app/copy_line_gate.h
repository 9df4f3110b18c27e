#pragma once
// Lines from later copies of the program arrive on the channel's thread from the moment the first
// copy listens, which is before its window can take them: they wait here until start-up is over,
// then go on in the order they came.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CopyLineGate {
public:
    using Deliver = std::function<void(const std::string& line)>;

    explicit CopyLineGate(Deliver deliver) : m_deliver(std::move(deliver)) {}

    // Any thread: delivers the line now when the gate is open, else keeps it.
    void Take(const std::string& line);
    // Delivers the kept lines, then every later one as it comes.
    void Open();

private:
    Deliver m_deliver;
    std::mutex m_lock;  // held while delivering, so the kept lines stay ahead of new ones
    std::vector<std::string> m_waiting;
    bool m_open = false;
};
