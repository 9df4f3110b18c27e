#pragma once
// The output book of a builder run: creating or copying the file, the rows of the in-memory mode,
// the merge of the large and merge modes, and the optional repair.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "book/book_merge_batch.h"
#include "book/book_stat_table.h"
#include "book/build_output.h"
#include "book/builder_reading.h"
#include "book/filter_rules.h"

// What decides a row's score and allowed flag.
struct BookRowRules {
    std::vector<FilterRule> rules;
    StatWeights weights;
    bool maxScore = false;
    bool fixScore = false;
    int maxScoreValue = 32767;
    float winRatio = 0.0f;
};

// Allowed flag of the in-memory mode: the rules from the first while their start is 1 or more.
bool GatheredRowValid(const BookRowRules& r, int ply, int games, int wins, int score);
// Allowed flag of the merge writes: the rules from the first until one whose start and end are
// both below 1.
bool MergedRowValid(const BookRowRules& r, int ply, int games, int wins, int score);

class CBookWriter {
public:
    // Opens the output (a copy of the target when merging), creates the table when the file has
    // none, begins the run's transaction and prepares the statements. gatherFirst: the rows come
    // from WriteGathered only (the in-memory mode). False with the reason.
    bool Prepare(const std::string& gbkTarget, bool merge, bool gatherFirst, std::string* error);

    // One row of the in-memory mode; rows go to the file in batches, the last with the commit.
    // Raises SqliteError.
    void WriteGathered(BookKey key, unsigned move, const MoveStat& stat, const BookRowRules& rules);
    // One occurrence merged into the rows of the file, with the batch it joins: at the latest
    // by Commit. A batch merges with the rules its first occurrence came with. Raises SqliteError
    // (a failed read too).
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
    std::optional<BookMergeBatch> m_mergeBatch;
    BookRowRules m_mergeRules;
    std::int64_t m_rowsWritten = 0;
    bool m_indexesLater = false;
};
