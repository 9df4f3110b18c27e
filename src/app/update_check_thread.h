#pragma once
// The start-up update check on a thread of its own: the host may be slow or trickle its answer,
// and the window must answer meanwhile. The notices are asked through the prompter from that
// thread, which waits for each answer as every thread that asks does.
#include <array>
#include <atomic>
#include <ctime>
#include <string>
#include <thread>

class UpdateCheckThread {
public:
    UpdateCheckThread() = default;
    ~UpdateCheckThread() { Stop(); }
    UpdateCheckThread(const UpdateCheckThread&) = delete;
    UpdateCheckThread& operator=(const UpdateCheckThread&) = delete;

    // Starts the check of the host chosen by hostIndex (see RunUpdateCheck).
    void Start(int hostIndex, std::array<std::string, 3> hosts, std::string programFolder, std::time_t programTime);
    // Ends the request and waits for the thread. On the window thread, only once the message bus
    // is shutting down: a notice the thread is asking would otherwise wait for this very thread.
    void Stop();
    bool Running() const { return m_running; }

private:
    std::atomic<int> m_stop{0};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
