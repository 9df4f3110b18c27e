#include "book/cloud_book_client.h"

#include "base/inet_session.h"

#include <cstdio>
#include <exception>

CloudBookClient::CloudBookClient(Settings settings) : m_settings(std::move(settings)) {
    m_worker = std::thread([this] { Worker(); });
}

CloudBookClient::~CloudBookClient() {
    {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_stop = 1;
        m_cancelRunning = 1;
    }
    m_changed.notify_all();
    m_worker.join();
}

std::string CloudBookClient::Host() const {
    std::string host = m_settings.host ? m_settings.host() : std::string();
    return host.size() >= kMinHostLength ? host : std::string();
}

bool CloudBookClient::Ask(const CloudQuery& query, Done done) {
    std::string host = Host();
    if (host.empty()) return false;
    int timeout = m_settings.netMoveTimeMs ? m_settings.netMoveTimeMs() : 0;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({std::move(host), timeout, query, std::move(done)});
    }
    m_changed.notify_all();
    return true;
}

template <class Picks>
void CloudBookClient::CancelRunningIf(Picks picks) {
    if (m_busy && picks(m_runningAction)) m_cancelRunning = 1;
}

void CloudBookClient::DropPendingMoveQueries() {
    const auto isMoveQuery = [](CloudAction action) {
        return action == CloudAction::AllMoves || action == CloudAction::BestMove;
    };
    std::lock_guard lock(m_mutex);
    std::erase_if(m_queue, [&](const Job& job) { return isMoveQuery(job.query.action); });
    CancelRunningIf(isMoveQuery);
    m_changed.notify_all();
}

void CloudBookClient::DropPending(CloudAction action) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_queue, [action](const Job& job) { return job.query.action == action; });
    CancelRunningIf([action](CloudAction running) { return running == action; });
    m_changed.notify_all();
}

void CloudBookClient::WaitIdle() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

CloudAnswer CloudBookClient::Fetch(const std::string& host, const CloudQuery& query, int netMoveTimeMs,
                                   const std::atomic<int>* stop) {
    CloudAnswer answer;
    answer.query = query;
    std::string reply;
    try {
        std::uint32_t timeout = netMoveTimeMs > 0 ? static_cast<std::uint32_t>(netMoveTimeMs) : kInetNoTimeout;
        CInetSession session(nullptr, CloudUrl(host, query), "", timeout, stop);
        answer.notFound = session.m_status.state == INET_NOTFOUND;
        answer.answered = session.Succeeded();
        if (const char* text = session.GetResult()) reply = text;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cloud book request failed: %s\n", error.what());
    }
    // A failed request reads as an empty reply: the tables come back without rows.
    switch (query.action) {
        case CloudAction::AllMoves:
            ReadAllMovesReply(reply, answer.rows);
            if (answer.rows[0].move == 0) answer.unreadReply = reply;
            break;
        case CloudAction::BestMove:
            ReadBestMoveReply(reply, answer.rows);
            break;
        case CloudAction::Score:
            answer.score = ReadScoreReply(reply);
            break;
        case CloudAction::Line:
            answer.line = ReadLineReply(reply);
            break;
        case CloudAction::Analyse:
            break;
    }
    return answer;
}

void CloudBookClient::Worker() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop) return;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        m_runningAction = job.query.action;
        m_cancelRunning = 0;
        lock.unlock();
        CloudAnswer answer = Fetch(job.host, job.query, job.timeoutMs, &m_cancelRunning);
        if (!m_cancelRunning && job.done) job.done(answer);
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}
