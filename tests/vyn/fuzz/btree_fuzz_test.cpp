// Walks, searches and changes B-trees whose committed pages were damaged at random or cut off at
// every page: each run ends in the engine's own error or a clean result, never in a crash, a read
// outside a page or an endless walk.
#include <gtest/gtest.h>

#include "../btree_test_support.h"
#include "platform/random_source.h"
#include "vyn/engine/page_frame.h"

namespace vyn {
namespace {

using testing::ModelledTree;

struct FuzzCase {
    const char* name;
    int pageSize;
    bool pageKeys;
};

class BTreeFuzz : public ::testing::TestWithParam<FuzzCase> {};

void PrintTo(const FuzzCase& c, std::ostream* out) { *out << c.name; }

TEST_P(BTreeFuzz, DamagedPagesGiveEngineErrorsOnly) {
    const FuzzCase& c = GetParam();
    ModelledTree built(c.pageSize, c.pageKeys);
    platform::RandomSource random(21);
    for (uint32_t i = 0; i < 400; ++i) built.Insert({random.between(-500, 500), i});
    built.pages.ApplyChanges(ModelledTree::kSession);
    const int32_t pageCount = built.pages.KnownPageCount();
    ASSERT_GE(built.tree.CheckIntegrity(ModelledTree::kSession), 3);

    auto run = [&](auto damage) {
        testing::MemoryPageManager reader(c.pageSize);
        reader.LoadFrom(built.pages);
        damage(reader);
        TVDBBTree tree(reader, built.KeyRef());
        tree.RootPageNo = built.tree.RootPageNo;
        ModelledTree::ExerciseAll(tree, built);
        reader.CancelChanges(ModelledTree::kSession);
    };
    for (int round = 0; round < 150; ++round) {
        run([&](testing::MemoryPageManager& reader) {
            const int pages = static_cast<int>(random.between(1, 2));
            for (int p = 0; p < pages; ++p) {
                auto& bytes = reader.stored.at(static_cast<int32_t>(random.between(0, pageCount - 1)));
                const int flips = static_cast<int>(random.between(1, 6));
                for (int f = 0; f < flips; ++f) {
                    // Mostly the tree header, where one byte changes the most.
                    const int64_t at = random.between(0, 3) == 0
                                           ? random.between(0, c.pageSize - 1)
                                           : random.between(kPageHeaderSize, kPageHeaderSize + 17);
                    bytes[static_cast<size_t>(at)] = static_cast<uint8_t>(random.between(0, 255));
                }
            }
        });
    }
    // The file cut after each page: every later page is gone.
    for (int32_t kept = 0; kept < pageCount; ++kept) {
        run([&](testing::MemoryPageManager& reader) {
            for (int32_t pageNo = kept; pageNo < pageCount; ++pageNo) reader.stored.erase(pageNo);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, BTreeFuzz,
                         ::testing::Values(FuzzCase{"PageKeys", 40 + 18 + 8 * 6, true},
                                           FuzzCase{"RecordKeys", 40 + 18 + 6 * 14, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vyn
