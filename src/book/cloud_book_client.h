#pragma once
// Sends cloud book requests on a worker of its own, one after the other, and hands each parsed
// answer to the asker's callback on that worker. A window that asks never waits for the network,
// and the one HTTP session at a time that the transport allows is kept by the single worker.
//
// Requests go only to the host the user names in [SetUIBook] "NetvynUrl": the service's fixed
// hosts are unknown to this program, so with no host of the user's nothing is sent at all.
#include "book/cloud_protocol.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct CloudAnswer {
    CloudQuery query;
    bool answered = false;    // a 200 reply arrived
    bool notFound = false;    // the host answered 404: it has no cloud book page
    std::string unreadReply;  // an all-moves reply that named no move: the service's own words
    NetBookTable rows{};      // all moves or best move
    std::optional<int> score;
    std::vector<MOVE> line;
};

class CloudBookClient {
public:
    struct Settings {
        std::function<std::string()> host;   // [SetUIBook] "NetvynUrl"
        std::function<int()> netMoveTimeMs;  // [SetUIBook] "NetMoveTime"; 0 or less: no limit
    };
    using Done = std::function<void(const CloudAnswer&)>;

    // A host name shorter than this is no host.
    static constexpr std::size_t kMinHostLength = 2;

    explicit CloudBookClient(Settings settings);
    CloudBookClient(const CloudBookClient&) = delete;
    CloudBookClient& operator=(const CloudBookClient&) = delete;
    // Drops the requests not yet sent and ends the one running; no callback runs afterwards.
    ~CloudBookClient();

    // The user's host, or empty when requests may not be sent. Read on the asker's thread.
    std::string Host() const;
    // Queues the request with the host and time limit set now; false (and done is never called) when there is no host.
    bool Ask(const CloudQuery& query, Done done);
    // Drops the move queries not yet sent (a newer position makes them stale) and ends the one
    // being sent, whose answer is not handed over; analysis requests, scores and lines stay.
    void DropPendingMoveQueries();
    // Drops the requests of one kind, queued or being sent (a whole-game score query the user
    // cancelled).
    void DropPending(CloudAction action);
    // Waits until every queued request has been answered or given up.
    void WaitIdle();

    // Sends one request and reads its reply on the calling thread.
    static CloudAnswer Fetch(const std::string& host, const CloudQuery& query, int netMoveTimeMs,
                             const std::atomic<int>* stop);

private:
    struct Job {
        std::string host;
        int timeoutMs = 0;
        CloudQuery query;
        Done done;
    };
    void Worker();
    // Caller holds m_mutex. Ends the request being sent when it is of a kind the test picks.
    template <class Picks>
    void CancelRunningIf(Picks picks);

    Settings m_settings;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    bool m_busy = false;
    CloudAction m_runningAction = CloudAction::AllMoves;  // of the request being sent, while m_busy
    std::atomic<int> m_stop{0};
    // Ends the request being sent: the client ends, or a newer position made its answer stale. A
    // slow host then holds the worker no longer than the current position needs it.
    std::atomic<int> m_cancelRunning{0};
    std::thread m_worker;
};
