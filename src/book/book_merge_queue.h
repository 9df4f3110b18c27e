#pragma once
// The large and merge modes' occurrences on their way into the book: gathered in batches of a
// bounded size, each merged on a thread of its own while the next one fills. The run's reading
// and the merging of the rows then take turns no more (100,000 games: the reading pass alone
// takes about 20 s, the merges about 25 s).
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

#include "book/book_merge_batch.h"
#include "book/book_row_rules.h"

class BookMergeQueue {
public:
    // Raises SqliteError when the statements cannot be prepared.
    BookMergeQueue(SqliteDb& db, std::size_t batchOccurrences);
    // Waits for a merge still running.
    ~BookMergeQueue();
    BookMergeQueue(const BookMergeQueue&) = delete;
    BookMergeQueue& operator=(const BookMergeQueue&) = delete;

    // A batch merges with the rules its first occurrence came with. Raises the SqliteError of the
    // batch merged before, when it failed.
    void Add(const BookOccurrence& occurrence, const BookRowRules& rules);
    // Merges what is left and waits for it. Raises the SqliteError of a merge that failed.
    void Finish();

private:
    // Waits for the merging batch and raises its failure.
    void Wait();
    void StartMerge();

    BookMergeBatch m_batch;
    std::size_t m_batchOccurrences;
    std::vector<BookOccurrence> m_filling;
    BookRowRules m_fillingRules;
    // Owned by the merging thread while it runs.
    std::vector<BookOccurrence> m_merging;
    BookRowRules m_mergingRules;
    std::exception_ptr m_failure;
    std::thread m_thread;
};
