#include "book/book_merge_queue.h"

#include <utility>

BookMergeQueue::BookMergeQueue(SqliteDb& db, std::size_t batchOccurrences)
    : m_batch(db), m_batchOccurrences(batchOccurrences) {
    m_filling.reserve(m_batchOccurrences);
}

BookMergeQueue::~BookMergeQueue() {
    if (m_thread.joinable()) m_thread.join();
}

void BookMergeQueue::Add(const BookOccurrence& occurrence, const BookRowRules& rules) {
    if (m_filling.empty()) m_fillingRules = rules;
    m_filling.push_back(occurrence);
    if (m_filling.size() >= m_batchOccurrences) StartMerge();
}

void BookMergeQueue::Finish() {
    if (!m_filling.empty()) StartMerge();
    Wait();
}

void BookMergeQueue::Wait() {
    if (m_thread.joinable()) m_thread.join();
    if (std::exception_ptr failure = std::exchange(m_failure, nullptr)) std::rethrow_exception(failure);
}

void BookMergeQueue::StartMerge() {
    Wait();
    std::swap(m_filling, m_merging);
    m_filling.clear();
    std::swap(m_fillingRules, m_mergingRules);
    m_thread = std::thread([this] {
        try {
            m_batch.Merge(m_merging, m_mergingRules);
        } catch (...) {
            m_failure = std::current_exception();
        }
    });
}
