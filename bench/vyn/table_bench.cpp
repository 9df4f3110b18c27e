// Targets: walking 1,000,000 book rows of a database file in "pkey" order at 1,000,000 rows per
// second or more, through the table data as the converter's cursor reads them; converting such a
// book (read through the database components, written as the binary book) at 500,000 rows per
// second or more. Inserting through the table data (row, page index, key index and most-updated
// record, committed every 10,000 rows) reports its own rate, and so does a walk restricted to a
// range over a hundredth of the keys, where every step is a planned scan (its key comparisons go
// through the locale's collation).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_scratch.h"
#include "book_table.h"
#include "platform/random_source.h"
#include "platform/retry_clock.h"
#include "vyn/app/bin_book_record.h"
#include "vyn/app/book_conversion.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace {

using namespace vyn;

constexpr int kRows = 1000000;
constexpr int kCommitEvery = 10000;

// A file name in the run's scratch folder, removed when the benchmark ends.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& suffix) : m_path(BenchScratch::Folder() / ("vyn_table_" + suffix)) {
        std::filesystem::remove(m_path);
    }
    ~ScratchFile() { std::filesystem::remove(m_path); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    std::string Name() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// The book table "vyn" (the converter's name for it) in a new database file, open through the
// table data.
class BookFile {
public:
    explicit BookFile(const std::string& path) {
        TVDBDiskDatabaseData creator(path, platform::systemRetryClock(), m_random);
        creator.MaxConnections = 1;
        creator.CreateDatabase();
        m_database = std::make_unique<TVDBDiskDatabaseData>(path, platform::systemRetryClock(), m_random, 512ull << 20);
        m_database->ConnectSession(m_session);
        m_cursor.Session = &m_session;
        m_cursor.TableName = "vyn";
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
    }
    BookFile(const BookFile&) = delete;
    BookFile& operator=(const BookFile&) = delete;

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
    platform::RandomSource m_random{3};
    std::unique_ptr<TVDBDiskDatabaseData> m_database;
    TVDBBaseSession m_session;
    TVDBCursor m_cursor;
    TVDBDiskTableData* m_table = nullptr;
};

// The converter's form stands still: the conversion's own work is measured.
class QuietView : public ConversionView {
public:
    void SetCaption(const std::string&) override {}
    void SetProgressPosition(int) override {}
    void SetProgressMax(int) override {}
    void SetProgressMin(int) override {}
    void StepProgressBy(int) override {}
    void ProcessMessages() override {}
};

void BM_TableInsertRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto path = std::make_unique<ScratchFile>("insert");
        auto file = std::make_unique<BookFile>(path->Name());
        state.ResumeTiming();
        file->InsertRows();
        state.PauseTiming();
        file.reset();
        path.reset();
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_TableWalkRows(benchmark::State& state) {
    ScratchFile path("walk");
    BookFile file(path.Name());
    file.InsertRows();
    for (auto _ : state)
        if (file.Walk() != kRows) state.SkipWithError("the walk missed rows");
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel("goal: rows_per_second >= 1M");
}

void BM_TableRangeWalk(benchmark::State& state) {
    ScratchFile path("range");
    BookFile file(path.Name());
    file.InsertRows();
    file.ApplyHundredthRange();
    int64_t rows = 0;
    for (auto _ : state) rows += file.Walk();
    state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void BM_BookConversion(benchmark::State& state) {
    ScratchFile source("source");
    ScratchFile target("target");
    BookFile(source.Name()).InsertRows();
    QuietView view;
    for (auto _ : state) {
        BookConverter converter;
        converter.Convert(source.Name(), target.Name(), view);
    }
    if (std::filesystem::file_size(target.Name()) != static_cast<std::uintmax_t>(kRows) * kBinBookRecordSize)
        state.SkipWithError("the conversion missed rows");
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel("goal: rows_per_second >= 500k");
}

BENCHMARK(BM_TableInsertRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TableWalkRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TableRangeWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BookConversion)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
