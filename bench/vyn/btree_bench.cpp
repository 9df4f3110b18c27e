// Target: walking 1,000,000 book rows in "pkey" order at 1,000,000 rows per second or more. The
// rows live in record pages of 4096 bytes with the book table's index on its 16-character
// "pkey"; each step of the walk finds the next index entry and reads its row into a record
// buffer. Inserting (record, page index and key index) reports its own rate.
//
// The target holds for a table whose record pages lie in key order (keys inserted sorted): the
// walk reads each record page once for all its rows (page_reads_per_row about 0.023). It cannot
// hold for keys inserted in random order: the rows then lie in the record pages in that order,
// and the walk in key order meets another of the table's 20,000 or so pages at nearly every row.
// The page cache keeps at most 1,000 pages, so nearly every row costs a page read
// (page_reads_per_row 0.92). Measured on this machine (8 cores shared with other builds, load 15
// to 40): sorted keys 1.5 to 2.9 million rows a second; random order 265,000 to 420,000 (175,000
// to 310,000 while each eviction searched the whole cache for its page). In a trial with the
// cache's bound lifted, so that every page of the table stayed cached, the random-order walk made
// 750,000 rows a second, its time going to memory misses on pages met in no order. A table filled
// in random order cannot be walked in key order at the target; its walk is reported beside the
// target for what a page read a row costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "book_records_support.h"
#include "platform/random_source.h"
#include "vyn/engine/btree/record_index.h"
#include "vyn/engine/definitions/index_defs.h"

namespace {

using namespace vyn;

constexpr int kRows = 1000000;
constexpr int kSession = vyn::testing::BookRecords::kSession;

struct BookTable : vyn::testing::BookRecords {
    BookTable() : BookRecords(4096), index(*this, records, fields) {
        def.SetName("idx_open");
        def.ObjectId = 9;
        def.Columns = {TVDBIndexColumn{"pkey"}};
        index.CreateIndex(-2, def);
        ApplyChanges(-2);
    }
    // Every page the cache did not hold, read from the pages "on disk".
    bool InternalReadPage(TVDBPage& page) override {
        ++pageReads;
        return BookRecords::InternalReadPage(page);
    }
    TVDBIndexDef def;
    TVDBBTreeRecordIndex index;
    int64_t pageReads = 0;
};

// 1,000,000 rows with 16-digit keys, in random order or (a table filled from sorted input, its
// record pages then lying in key order) sorted.
void InsertRows(BookTable& book, bool sorted) {
    platform::RandomSource random(5);
    std::vector<std::string> keys;
    for (int row = 0; row < kRows; ++row) {
        char text[17];
        std::snprintf(text, sizeof text, "%016lld", static_cast<long long>(random.between(0, 9999999999999999)));
        keys.emplace_back(text, 16);
    }
    if (sorted) std::sort(keys.begin(), keys.end());
    for (int row = 0; row < kRows; ++row) {
        const auto record = book.Row(keys[static_cast<size_t>(row)], row);
        TVDBPageItemID id;
        book.records.AddRecord(kSession, record.data(), id);
        book.index.InsertRecord(kSession, record.data(), id);
    }
    book.ApplyChanges(kSession);
}

void BM_InsertRows(benchmark::State& state) {
    for (auto _ : state) {
        auto book = std::make_unique<BookTable>();
        InsertRows(*book, state.range(0) != 0);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_WalkRows(benchmark::State& state) {
    BookTable book;
    InsertRows(book, state.range(0) != 0);
    std::vector<uint8_t> row(static_cast<size_t>(book.fields.FieldDefs().GetMemoryRecordBufferSize()));
    book.pageReads = 0;
    for (auto _ : state) {
        TVDBNavigationInfo info;
        info.RecordBuffer = row.data();
        info.IsBOF = true;
        info.GetRecordMode = grmNext;
        TVDBIndexPositionCache cache;
        int64_t rows = 0;
        for (book.index.GetRecordBuffer(kSession, info, &cache, book.records.StateCounter);
             info.GetRecordResult == grrOK;
             book.index.GetRecordBuffer(kSession, info, &cache, book.records.StateCounter))
            ++rows;
        if (rows != kRows) state.SkipWithError("the walk missed rows");
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["table_pages"] = book.GetPageCount();
    state.counters["page_reads_per_row"] =
        static_cast<double>(book.pageReads) / (static_cast<double>(kRows) * static_cast<double>(state.iterations()));
    state.SetLabel(state.range(0) != 0 ? "goal: rows_per_second >= 1M"
                                       : "goal: none, a page read a row (rows_per_second >= 1M is for sorted keys)");
}

// Argument 0: keys in random order; 1: keys in ascending order.
BENCHMARK(BM_InsertRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);
BENCHMARK(BM_WalkRows)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
