#pragma once
// The output book of a builder run: creating or copying the file, the rows of the in-memory mode,
// the merge of the large and merge modes, and the optional repair.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "book/book_merge_queue.h"
#include "book/book_row_rules.h"
#include "book/book_stat_table.h"
#include "book/build_output.h"
#include "book/builder_reading.h"

class CBookWriter {
public:
    // Opens the output (a copy of the target when merging), creates the table when the file has
    // none, begins the run's transaction and prepares the statements. gatherFirst: the rows come
    // from WriteGathered only (the in-memory mode). False with the reason.
    bool Prepare(const std::string& gbkTarget, bool merge, bool gatherFirst, std::string* error);

    // One row of the in-memory mode; rows go to the file in batches, the last with the commit.
    // Raises SqliteError.
    void WriteGathered(BookKey key, unsigned move, const MoveStat& stat, const BookRowRules& rules);
    // One occurrence merged into the rows of the file with the batch it joins, at the latest by
    // Commit. A batch merges with the rules its first occurrence came with. Raises SqliteError (a
    // failed read too), possibly of a batch merged before.
    void MergeMove(const BookOccurrence& occurrence, const BookRowRules& rules);

    void Commit();
    // The repair of a finished book, in a transaction of its own.
    void Repair();
    bool PutInPlace(const std::function<void()>& release, const std::function<void()>& reopen, std::string* error) {
        return m_output.PutInPlace(release, reopen, error);
    }

    std::int64_t RowsWritten() const { return m_rowsWritten; }

private:
    void WriteRow(SqliteStatement& statement, BookKey key, unsigned move, std::initializer_list<int> values);
    void FlushBatch();

    // A row of the in-memory mode waiting for its batch: score, wins, draws, losses, allowed, ply.
    struct PendingRow {
        BookKey key;
        unsigned move;
        int values[6];
    };

    BuildOutput m_output;
    std::optional<SqliteStatement> m_insert, m_batchInsert;
    std::vector<PendingRow> m_batch;
    std::optional<BookMergeQueue> m_mergeQueue;
    std::int64_t m_rowsWritten = 0;
    // Indexes made from the finished rows in the commit's transaction.
    bool m_keyIndexLater = false;
    bool m_moveIndexLater = false;
};
