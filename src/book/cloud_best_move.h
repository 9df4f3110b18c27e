#pragma once
// The cloud book's best-move answer on its way from the cloud client's worker to the control
// thread. The control thread announces each move's position as it posts the pane its question,
// and goes on; the pane says when it asks (or that it will not); the worker hands in the answer
// as soon as it has it, without the window thread; the control thread, at an engine's turn, waits
// for the answer of the position on the board for a bounded time and then reads it. An answer for
// any other position is never read as this one's.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "book/cloud_reply.h"

class CloudBestMove {
public:
    // A question about the position (its key, the side to move included) has been sent; what
    // was kept before belongs to another position and goes.
    void Expect(std::uint64_t position);
    // A question about the position is on its way to the pane, which will ask it (Expect) or
    // drop it (Forget): it is due from now on, unless the pane has got to it already.
    void Announce(std::uint64_t position);
    // Whether a move has announced another position since this one's: the game has left it, and
    // a move's question about it, read late by the pane, is stale.
    bool Left(std::uint64_t position) const;
    // Expect for a move's question, unless the game has left its position (false): a stale
    // question must not take the wait from the position announced after it. Checked and taken
    // under one lock, so an announcement cannot slip in between.
    bool ExpectUnlessLeft(std::uint64_t position);
    // Nothing is asked for the position now: nobody waits, and no answer is kept.
    void Forget();
    // The answer of a question; dropped unless it is the answer still awaited.
    void Deliver(std::uint64_t position, CloudReply reply);
    // The answer kept for the position; empty while it is due, or when it is another's.
    CloudReply Current(std::uint64_t position) const;
    // The answer last kept, whatever its position (the pane's own view of it).
    CloudReply Last() const;
    // Waits while the position's answer is due, until the bound has passed (a bound of zero or
    // less waits without one) or stop() holds; stop is asked every few milliseconds. Returns the
    // answer kept for the position then.
    CloudReply WaitFor(std::uint64_t position, std::chrono::milliseconds bound,
                       const std::function<bool()>& stop) const;

private:
    static constexpr std::chrono::milliseconds kStopPoll{10};

    // Left and Expect with m_mutex held.
    bool LeftLocked(std::uint64_t position) const;
    void ExpectLocked(std::uint64_t position);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::uint64_t m_position = 0;
    std::optional<std::uint64_t> m_announced;  // the last move's position; none before the first move
    bool m_due = false;
    bool m_kept = false;
    CloudReply m_reply;
};
