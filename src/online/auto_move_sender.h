#pragma once
// The automatic move sender: after the engine's move of a platform game has gone out once, the
// same move line is sent again about once a second until the platform's move number shows the
// move arrived, or the game, the session or the program ends. One sender runs at a time: a new
// move stops and joins the running one first.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "core/chess_types.h"

namespace online {

// "7c-4c 12": the move in the platform's text with lower-case ranks, a blank and the table.
std::string PlatformMoveLine(MOVE move, const std::string& table);

class AutoMoveSender {
public:
    AutoMoveSender() = default;
    AutoMoveSender(const AutoMoveSender&) = delete;
    AutoMoveSender& operator=(const AutoMoveSender&) = delete;
    ~AutoMoveSender();

    // Repeats move, the moveNumber-th move of the game, until the platform announces that number.
    void Restart(MOVE move, int moveNumber);
    // Stops the running sender and waits for it.
    void Stop();
    // Lines sent by the senders so far (their repeats only), and whether one still runs.
    int Sends() const { return m_sends; }
    bool Running() const { return m_running; }

private:
    void Run(MOVE move, int moveNumber);
    bool MustStop(int moveNumber) const;

    std::mutex m_lifecycle;  // one Restart or Stop at a time
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sends{0};
    std::atomic<bool> m_running{false};
};

}  // namespace online
