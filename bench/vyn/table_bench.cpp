// Target: walking 1,000,000 book rows of a database file in "pkey" order at 1,000,000 rows per
// second or more, through the table data as the converter's cursor reads them. Inserting through
// the table data (row, page index, key index and most-updated record, committed every 10,000
// rows) reports its own rate, and so does a walk restricted to a range over a hundredth of the
// keys, where every step is a planned scan (its key comparisons go through the locale's collation).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "book_table.h"
#include "platform/random_source.h"
#include "platform/retry_clock.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace {

using namespace vyn;

constexpr int kRows = 1000000;
constexpr int kCommitEvery = 10000;

class BookFile {
public:
    BookFile() : m_path(std::filesystem::temp_directory_path() / ("vyn_table_bench_" + std::to_string(::getpid()))) {
        std::filesystem::remove(m_path);
        TVDBDiskDatabaseData creator(m_path.string(), platform::systemRetryClock(), m_random);
        creator.MaxConnections = 1;
        creator.CreateDatabase();
        m_database = std::make_unique<TVDBDiskDatabaseData>(m_path.string(), platform::systemRetryClock(), m_random,
                                                            512ull << 20);
        m_database->ConnectSession(m_session);
        m_cursor.Session = &m_session;
        m_cursor.TableName = "book";
        m_table = static_cast<TVDBDiskTableData*>(&m_database->FindOrCreateTableData(m_cursor));
        TVDBFieldDefs fields;
        TVDBIndexDefs indexes;
        vyn::testing::DescribeBook(fields, indexes);
        m_table->CreateTable(m_cursor, fields, indexes, TVDBConstraintDefs{});
        m_cursor.IndexName = "idx_pkey";
        m_table->OpenTable(m_cursor);
    }
    ~BookFile() {
        m_table->CloseTable(m_cursor);
        m_database->FreeIfNoCursorsConnected(*m_table);
        m_database->DisconnectSession(m_session);
        m_database.reset();
        std::filesystem::remove(m_path);
    }

    void InsertRows() {
        platform::RandomSource keys(5);
        const TVDBFieldDefs& defs = m_table->FieldManager()->FieldDefs();
        m_cursor.BatchUpdate = true;
        for (int row = 0; row < kRows; ++row) {
            char key[17];
            std::snprintf(key, sizeof key, "%016lld", static_cast<long long>(keys.between(0, 9999999999999999)));
            vyn::testing::SetBookRow(defs, m_cursor.CurrentRecord, {std::string(key, 16), row});
            m_table->InsertRecord(m_cursor);
            if ((row + 1) % kCommitEvery == 0) m_database->Commit(m_session.SessionId, false);
        }
        m_database->Commit(m_session.SessionId, false);
        m_cursor.BatchUpdate = false;
    }
    // Keys from "05" up to "06": about a hundredth of the rows, found through the index.
    void ApplyHundredthRange() {
        std::vector<uint8_t> from(m_cursor.CurrentRecord.size()), to(from.size());
        const TVDBFieldDefs& defs = m_table->FieldManager()->FieldDefs();
        vyn::testing::SetBookRow(defs, from, {"05", 0});
        vyn::testing::SetBookRow(defs, to, {"06", 0});
        m_cursor.ApplyRange(from, to, 1, 1, false, true);
    }
    int64_t Walk() {
        m_cursor.IsBOF = true;
        m_cursor.IsEOF = false;
        int64_t rows = 0;
        while (m_table->GetRecordBuffer(m_cursor, grmNext) == grrOK) ++rows;
        return rows;
    }

private:
    std::filesystem::path m_path;
    platform::RandomSource m_random{3};
    std::unique_ptr<TVDBDiskDatabaseData> m_database;
    TVDBBaseSession m_session;
    TVDBCursor m_cursor;
    TVDBDiskTableData* m_table = nullptr;
};

void BM_TableInsertRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<BookFile>();
        state.ResumeTiming();
        file->InsertRows();
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_TableWalkRows(benchmark::State& state) {
    BookFile file;
    file.InsertRows();
    for (auto _ : state)
        if (file.Walk() != kRows) state.SkipWithError("the walk missed rows");
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel("goal: rows_per_second >= 1M");
}

void BM_TableRangeWalk(benchmark::State& state) {
    BookFile file;
    file.InsertRows();
    file.ApplyHundredthRange();
    int64_t rows = 0;
    for (auto _ : state) rows += file.Walk();
    state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TableInsertRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TableWalkRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TableRangeWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
