// Target: walking the index of 1,000,000 book rows at 1,000,000 rows per second or more. The
// tree is the book table's index on its 16-character "pkey" over 4096-byte pages, the entries
// pointing at records by page and slot; inserting reports its own rate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "memory_page_manager.h"
#include "platform/random_source.h"
#include "vyn/engine/btree/btree.h"
#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/keys/key_ref.h"
#include "vyn/engine/records/field_manager.h"

namespace {

using namespace vyn;

constexpr int kRows = 1000000;
constexpr int kSession = 1;
constexpr TVDBStepCodes kSteps{20069, 20070, 20069, 20071};

// The book table's fields and its index on "pkey".
struct BookIndex {
    BookIndex() : pages(4096), tree(pages, keys) {
        TVDBFieldDef& pkey = fields.FieldDefs().AddCreated();
        pkey.SetName("pkey");
        pkey.SetFieldDefDataType(aftString, 16);
        for (const char* name : {"move", "score", "win", "draw", "lost", "enable", "flag"}) {
            TVDBFieldDef& f = fields.FieldDefs().AddCreated();
            f.SetName(name);
            f.SetFieldDefDataType(aftInteger, 0);
        }
        fields.FieldDefs().RecalcFieldOffsets();
        index.Columns = {TVDBIndexColumn{"pkey"}};
        keys.Assign(index, &fields);
        keys.ReferenceSize = 6;
        tree.CreateRoot(kSession);
    }
    TVDBBaseFieldManager fields;
    TVDBIndexDef index;
    TVDBRecordKeyRef keys;
    testing::MemoryPageManager pages;
    TVDBBTree tree;
};

// 1,000,000 rows with 16-digit keys in random order, 40 records to a record page.
void InsertRows(BookIndex& book) {
    platform::RandomSource random(5);
    std::vector<uint8_t> record(static_cast<size_t>(book.fields.FieldDefs().GetMemoryRecordBufferSize()), 0);
    std::vector<uint8_t> key(static_cast<size_t>(book.keys.ShortKeySize));
    const int offset = book.fields.FieldDefs().GetDef(0).MemoryOffset;
    for (int row = 0; row < kRows; ++row) {
        char text[17];
        std::snprintf(text, sizeof text, "%016lld", static_cast<long long>(random.between(0, 9999999999999999)));
        std::memcpy(record.data() + offset, text, 16);
        book.keys.MakeShortKeyFromRecordBuffer(record.data(), key.data());
        uint8_t id[6];
        const int32_t page = 100 + row / 40;
        const uint16_t slot = static_cast<uint16_t>(row % 40);
        std::memcpy(id, &page, 4);
        std::memcpy(id + 4, &slot, 2);
        book.tree.InsertLeafEntry(kSession, key.data(), id);
    }
    book.pages.ApplyChanges(kSession);
}

void BM_InsertRows(benchmark::State& state) {
    for (auto _ : state) {
        auto book = std::make_unique<BookIndex>();
        InsertRows(*book);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_WalkRows(benchmark::State& state) {
    BookIndex book;
    InsertRows(book);
    uint8_t id[6];
    for (auto _ : state) {
        TVDBKeyPath path;
        int64_t rows = 0;
        for (bool more = book.tree.GetFirstPosition(kSession, path); more;
             more = book.tree.GetNextPosition(kSession, path, kSteps)) {
            book.tree.ReadEntry(kSession, path, nullptr, id);
            ++rows;
        }
        if (rows != kRows) state.SkipWithError("the walk missed rows");
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_InsertRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WalkRows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
