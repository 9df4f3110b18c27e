#include "book/cloud_best_move.h"

#include <algorithm>

void CloudBestMove::ExpectLocked(std::uint64_t position) {
    m_position = position;
    m_due = true;
    m_kept = false;
    m_reply = {};
}

void CloudBestMove::Expect(std::uint64_t position) {
    {
        std::lock_guard lock(m_mutex);
        ExpectLocked(position);
    }
    // A waiter for the position before has nothing more to wait for.
    m_arrived.notify_all();
}

bool CloudBestMove::LeftLocked(std::uint64_t position) const { return m_announced && *m_announced != position; }

bool CloudBestMove::Left(std::uint64_t position) const {
    std::lock_guard lock(m_mutex);
    return LeftLocked(position);
}

bool CloudBestMove::ExpectUnlessLeft(std::uint64_t position) {
    {
        std::lock_guard lock(m_mutex);
        if (LeftLocked(position)) return false;
        ExpectLocked(position);
    }
    m_arrived.notify_all();
    return true;
}

void CloudBestMove::Announce(std::uint64_t position) {
    std::lock_guard lock(m_mutex);
    m_announced = position;
    if (position == m_position) return;
    m_position = position;
    m_due = true;
    m_kept = false;
    m_reply = {};
}

void CloudBestMove::Forget() {
    {
        std::lock_guard lock(m_mutex);
        m_due = m_kept = false;
        m_reply = {};
    }
    m_arrived.notify_all();
}

void CloudBestMove::Deliver(std::uint64_t position, CloudReply reply) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_due || position != m_position) return;
        m_due = false;
        m_kept = true;
        m_reply = std::move(reply);
    }
    m_arrived.notify_all();
}

CloudReply CloudBestMove::Current(std::uint64_t position) const {
    std::lock_guard lock(m_mutex);
    return m_kept && position == m_position ? m_reply : CloudReply{};
}

CloudReply CloudBestMove::Last() const {
    std::lock_guard lock(m_mutex);
    return m_reply;
}

CloudReply CloudBestMove::WaitFor(std::uint64_t position, std::chrono::milliseconds bound,
                                  const std::function<bool()>& stop) const {
    const bool bounded = bound.count() > 0;
    const auto end = std::chrono::steady_clock::now() + bound;
    std::unique_lock lock(m_mutex);
    while (m_due && position == m_position) {
        const auto now = std::chrono::steady_clock::now();
        if (bounded && now >= end) break;
        // The stop test reads the control thread's words, not this lock's: it runs unlocked.
        lock.unlock();
        const bool stopped = stop && stop();
        lock.lock();
        if (stopped) break;
        const auto slice = bounded ? std::min<std::chrono::steady_clock::duration>(kStopPoll, end - now) : kStopPoll;
        m_arrived.wait_for(lock, slice);
    }
    return m_kept && position == m_position ? m_reply : CloudReply{};
}
