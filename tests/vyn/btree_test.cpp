#include "vyn/engine/btree/btree.h"

#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <limits>

#include "btree_test_support.h"
#include "engine_error_matchers.h"
#include "platform/random_source.h"
#include "vyn/engine/page_frame.h"

namespace vyn {
namespace {

using testing::ExpectErrors;
using testing::ModelEntry;
using testing::ModelledTree;
using testing::RaisedBy;

// Where a page holds exactly 8 entries of a page-number tree: 40 frame + 18 tree header + 8 x 6.
constexpr int kEightLeafEntries = 40 + 18 + 8 * 6;

struct PropertyCase {
    const char* name;
    int pageSize;
    bool pageKeys;
    int64_t lowKey, highKey;  // a narrow range makes many equal keys
    int operations;
    int minDepth;  // the test must reach at least this depth
    uint64_t seed;
};

void PrintTo(const PropertyCase& c, std::ostream* out) { *out << c.name; }

class BTreeProperty : public ::testing::TestWithParam<PropertyCase> {};

// The tree against a sorted set: random inserts, deletes and key changes, then everything deleted
// again; walks both ways, searches and the integrity check agree with the model throughout.
TEST_P(BTreeProperty, AgreesWithTheModel) {
    const PropertyCase& c = GetParam();
    // A small shared cache, so committed pages are evicted and read back from "the file".
    ModelledTree t(c.pageSize, c.pageKeys, 6);
    platform::RandomSource random(c.seed);
    std::vector<ModelEntry> present;
    uint32_t nextRef = 1;
    int deepest = 0;

    auto drawKey = [&] {
        const int64_t pick = random.between(0, 20);
        if (pick == 0) return c.lowKey;
        if (pick == 1) return c.highKey;
        return random.between(c.lowKey, c.highKey);
    };
    auto check = [&](const char* phase) {
        SCOPED_TRACE(phase);
        const int depth = t.tree.CheckIntegrity(ModelledTree::kSession);
        deepest = std::max(deepest, depth);
        const auto expected = t.Expected();
        ASSERT_EQ(t.Walk(true), expected);
        ASSERT_EQ(t.Walk(false), expected);
        for (int i = 0; i < 10 && !present.empty(); ++i) {
            const ModelEntry e = present[static_cast<size_t>(random.between(0, present.size() - 1))];
            TVDBKeyPath path;
            ASSERT_TRUE(t.tree.FindEntry(ModelledTree::kSession, t.Key(e.key).data(), t.Ref(e.ref).data(), path));
            ASSERT_EQ(t.Read(path), e);
            ASSERT_TRUE(t.tree.FindEntry(ModelledTree::kSession, nullptr, t.Ref(e.ref).data(), path));
            ASSERT_EQ(t.Read(path), e);
            // The first entry with a key at or above, and the last one below.
            const int64_t probe = drawKey();
            auto atOrAbove = t.model.lower_bound({probe, 0});
            const bool foundAbove =
                t.tree.FindByCondition(ModelledTree::kSession, true, t.Key(probe).data(), scGreaterEqual, path);
            ASSERT_EQ(foundAbove, atOrAbove != t.model.end());
            if (foundAbove) {
                ASSERT_EQ(t.Read(path), *atOrAbove);
            }
            const bool foundBelow =
                t.tree.FindByCondition(ModelledTree::kSession, false, t.Key(probe).data(), scLower, path);
            ASSERT_EQ(foundBelow, atOrAbove != t.model.begin());
            if (foundBelow) {
                ASSERT_EQ(t.Read(path), *std::prev(atOrAbove));
            }
            const bool equal = t.tree.FindByCondition(ModelledTree::kSession, true, t.Key(probe).data(), scEqual, path);
            ASSERT_EQ(equal, atOrAbove != t.model.end() && atOrAbove->key == probe);
            if (equal) {
                ASSERT_EQ(t.Read(path), *atOrAbove);
            }
        }
        ASSERT_FALSE(t.tree.DeleteLeafEntry(ModelledTree::kSession, t.Key(0).data(), t.Ref(0).data()));
    };
    auto removeAt = [&](size_t index) {
        const ModelEntry e = present[index];
        present[index] = present.back();
        present.pop_back();
        ASSERT_TRUE(t.Delete(e));
    };

    for (int op = 1; op <= c.operations; ++op) {
        const int64_t kind = random.between(0, 9);
        if (kind < 6 || present.empty()) {
            const ModelEntry e{drawKey(), nextRef++};
            t.Insert(e);
            present.push_back(e);
        } else if (kind < 9) {
            removeAt(static_cast<size_t>(random.between(0, present.size() - 1)));
        } else {  // a changed key: the old entry out, the new one in, same record
            const size_t index = static_cast<size_t>(random.between(0, present.size() - 1));
            const ModelEntry changed{drawKey(), present[index].ref};
            removeAt(index);
            t.Insert(changed);
            present.push_back(changed);
        }
        if (op % 97 == 0) t.pages.ApplyChanges(ModelledTree::kSession);
        if (op % 250 == 0) {
            ASSERT_NO_FATAL_FAILURE(check("growing"));
        }
    }
    ASSERT_NO_FATAL_FAILURE(check("grown"));
    EXPECT_GE(deepest, c.minDepth);

    int removed = 0;
    while (!present.empty()) {
        removeAt(static_cast<size_t>(random.between(0, present.size() - 1)));
        if (++removed % 97 == 0) t.pages.ApplyChanges(ModelledTree::kSession);
        if (removed % 250 == 0) {
            ASSERT_NO_FATAL_FAILURE(check("shrinking"));
        }
    }
    ASSERT_NO_FATAL_FAILURE(check("emptied"));
    EXPECT_EQ(t.tree.CheckIntegrity(ModelledTree::kSession), 1);
    t.pages.ApplyChanges(ModelledTree::kSession);
    // Every page the splits took was given back by the merges: only the root is left.
    EXPECT_EQ(t.pages.live, std::set<int32_t>{t.tree.RootPageNo});
}

INSTANTIATE_TEST_SUITE_P(
    Trees, BTreeProperty,
    ::testing::Values(PropertyCase{"PageKeysSmallPages", kEightLeafEntries, true, -50000, 50000, 3000, 5, 11},
                      PropertyCase{"PageKeysManyEqual", kEightLeafEntries, true, 0, 12, 3000, 5, 12},
                      PropertyCase{"RecordKeysFullRange", 40 + 18 + 6 * 14, false, std::numeric_limits<int64_t>::min(),
                                   std::numeric_limits<int64_t>::max(), 3000, 5, 13},
                      PropertyCase{"RecordKeysEqualRuns", 40 + 18 + 6 * 14, false, -3, 3, 3000, 5, 14},
                      PropertyCase{"RecordKeysRealPages", 4096, false, -1000000, 1000000, 6000, 2, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BTree, ARootLeafThatOverflowsBecomesANodeOverTwoLeaves) {
    ModelledTree t(kEightLeafEntries, true);
    for (int key = 1; key <= 9; ++key) t.Insert({key, 1});
    auto root = t.tree.GetIndexPage(ModelledTree::kSession, t.tree.RootPageNo);
    ASSERT_FALSE(root->IsLeaf());
    ASSERT_EQ(root->EntryCount(), 2);
    EXPECT_EQ(std::vector<uint8_t>(root->GetPKey(0), root->GetPKey(0) + 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(t.Key(5), std::vector<uint8_t>(root->GetPKey(1), root->GetPKey(1) + 4));
    auto left = t.tree.GetIndexPage(ModelledTree::kSession, root->ChildPageNo(0));
    auto right = t.tree.GetIndexPage(ModelledTree::kSession, root->ChildPageNo(1));
    EXPECT_EQ(left->EntryCount(), 4);
    EXPECT_EQ(right->EntryCount(), 5);
    EXPECT_EQ(left->RightPageNo(), right->PageNo());
    EXPECT_EQ(right->LeftPageNo(), left->PageNo());
    EXPECT_EQ(left->LeftPageNo(), -1);
    EXPECT_EQ(right->RightPageNo(), -1);
    EXPECT_EQ(root->PageNo(), 0);  // the root never moves
}

TEST(BTree, StepsPastEitherEndAnswerFalseAndKeepThePath) {
    ModelledTree t(kEightLeafEntries, true);
    for (int key = 1; key <= 20; ++key) t.Insert({key, 1});
    TVDBKeyPath path;
    ASSERT_TRUE(t.tree.GetLastPosition(ModelledTree::kSession, path));
    const TVDBKeyPath last = path;
    EXPECT_FALSE(t.tree.GetNextPosition(ModelledTree::kSession, path, testing::kTestSteps));
    EXPECT_EQ(path.Compare(last), 0);
    ASSERT_TRUE(t.tree.GetFirstPosition(ModelledTree::kSession, path));
    const TVDBKeyPath first = path;
    EXPECT_FALSE(t.tree.GetPriorPosition(ModelledTree::kSession, path, testing::kTestSteps));
    EXPECT_EQ(path.Compare(first), 0);
    // From the last entry of a leaf to the right neighbour's first, the parent item one further.
    ASSERT_TRUE(t.tree.FindEntry(ModelledTree::kSession, t.Key(4).data(), t.Ref(1).data(), path));
    ASSERT_EQ(path.Count(), 2);
    const TVDBKeyPath before = path;
    ASSERT_TRUE(t.tree.GetNextPosition(ModelledTree::kSession, path, testing::kTestSteps));
    EXPECT_EQ(t.Read(path), (ModelEntry{5, 1}));
    EXPECT_EQ(path.Item(0).EntryNo, before.Item(0).EntryNo + 1);
    EXPECT_EQ(path.Item(1).EntryNo, 0);
    TVDBKeyPath empty;
    ExpectErrors(
        {{"next on an empty path", [&] { t.tree.GetNextPosition(ModelledTree::kSession, empty, testing::kTestSteps); },
          20069, "Index error: invalid position - Native error: 20069"}});
}

TEST(BTree, AnEmptyTreeHasNoPositions) {
    ModelledTree t(kEightLeafEntries, true);
    TVDBKeyPath path;
    EXPECT_FALSE(t.tree.GetFirstPosition(ModelledTree::kSession, path));
    EXPECT_FALSE(t.tree.GetLastPosition(ModelledTree::kSession, path));
    EXPECT_FALSE(t.tree.FindByCondition(ModelledTree::kSession, true, t.Key(1).data(), scGreaterEqual, path));
    EXPECT_FALSE(t.tree.DeleteLeafEntry(ModelledTree::kSession, t.Key(1).data(), t.Ref(1).data()));
    EXPECT_EQ(t.tree.CheckIntegrity(ModelledTree::kSession), 1);
}

TEST(BTree, FreeingATreeGivesBackEveryPage) {
    ModelledTree t(kEightLeafEntries, true);
    for (int key = 0; key < 300; ++key) t.Insert({key, 1});
    t.pages.ApplyChanges(ModelledTree::kSession);
    const size_t used = t.pages.live.size();
    ASSERT_GT(used, 50u);
    t.tree.FreeAllPages(ModelledTree::kSession, true);
    {
        auto root = t.tree.GetIndexPage(ModelledTree::kSession, t.tree.RootPageNo);
        root->InitAsRoot();
        root->MarkDirty();
    }
    t.pages.ApplyChanges(ModelledTree::kSession);
    EXPECT_EQ(t.pages.live, std::set<int32_t>{t.tree.RootPageNo});
    EXPECT_EQ(t.tree.CheckIntegrity(ModelledTree::kSession), 1);
    t.tree.FreeAllPages(ModelledTree::kSession, false);
    t.pages.ApplyChanges(ModelledTree::kSession);
    EXPECT_TRUE(t.pages.live.empty());
}

TEST(BTree, IntegrityCheckFindsOrderAndLinkFaults) {
    ModelledTree t(kEightLeafEntries, true);
    for (int key = 0; key < 16; ++key) t.Insert({key * 2, 1});
    ASSERT_EQ(t.tree.CheckIntegrity(ModelledTree::kSession), 2);
    auto root = t.tree.GetIndexPage(ModelledTree::kSession, t.tree.RootPageNo);
    const int32_t firstLeaf = root->ChildPageNo(0);
    const int32_t secondLeaf = root->ChildPageNo(1);
    root.reset();
    auto edit = [&](int32_t pageNo, auto change) {
        auto page = t.tree.GetIndexPage(ModelledTree::kSession, pageNo);
        change(*page);
        page->MarkDirty();
    };
    // Two entries of one leaf swapped.
    edit(firstLeaf, [&](TVDBBTreePage& leaf) { leaf.UpdateKey(0, t.Key(1000).data()); });
    auto raised = RaisedBy([&] { t.tree.CheckIntegrity(ModelledTree::kSession); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 20028);
    edit(firstLeaf, [&](TVDBBTreePage& leaf) { leaf.UpdateKey(0, t.Key(0).data()); });
    EXPECT_NO_THROW(t.tree.CheckIntegrity(ModelledTree::kSession));
    // A neighbour link pointing elsewhere.
    edit(secondLeaf, [&](TVDBBTreePage& leaf) { leaf.SetLeftPageNo(-1); });
    raised = RaisedBy([&] { t.tree.CheckIntegrity(ModelledTree::kSession); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 20033);
}

// A committed three-level tree, read back by a second manager whose copy of one page is damaged.
class DamagedTree : public ::testing::Test {
protected:
    DamagedTree() : built(kEightLeafEntries, true) {
        for (int key = 0; key < 200; ++key) built.Insert({key, 1});
        built.pages.ApplyChanges(ModelledTree::kSession);
        auto root = built.tree.GetIndexPage(ModelledTree::kSession, built.tree.RootPageNo);
        child = root->ChildPageNo(0);
        secondChild = root->ChildPageNo(1);
        auto node = built.tree.GetIndexPage(ModelledTree::kSession, child);
        leaf = node->ChildPageNo(1);
        Reopen();
    }
    // A new cache over the committed pages, as another process opening the file finds them.
    void Reopen() {
        reader = std::make_unique<testing::MemoryPageManager>(kEightLeafEntries);
        reader->LoadFrom(built.pages);
        tree = std::make_unique<TVDBBTree>(*reader, built.KeyRef());
        tree->RootPageNo = built.tree.RootPageNo;
    }
    // The tree header of a stored page, after the page frame.
    uint8_t* Header(int32_t pageNo) { return reader->stored.at(pageNo).data() + kPageHeaderSize; }
    void PutInt32(int32_t pageNo, int at, int32_t value) { std::memcpy(Header(pageNo) + at, &value, 4); }
    int RaisedCode() {
        auto raised = RaisedBy([&] {
            TVDBKeyPath path;
            for (bool more = tree->GetFirstPosition(ModelledTree::kSession, path); more;
                 more = tree->GetNextPosition(ModelledTree::kSession, path, testing::kTestSteps))
                tree->ReadEntry(ModelledTree::kSession, path, nullptr, nullptr);
            tree->CheckIntegrity(ModelledTree::kSession);
        });
        return raised ? raised->code : 0;
    }

    ModelledTree built;
    std::unique_ptr<testing::MemoryPageManager> reader;
    std::unique_ptr<TVDBBTree> tree;
    int32_t child = -1, secondChild = -1, leaf = -1;
};

TEST_F(DamagedTree, EachFaultGivesAnEngineError) {
    struct Fault {
        const char* name;
        std::function<void()> damage;
        int code;
    };
    const std::vector<Fault> faults = {
        {"entry count past the page", [&] { Header(leaf)[14] = 0xFF; }, 30501},
        {"key size of another tree", [&] { Header(leaf)[12] = 9; }, 30501},
        {"unknown flag value", [&] { Header(child)[1] = 7; }, 30501},
        {"child beyond the file", [&] { PutInt32(child, 18 + 4, 999999); }, 30501},
        {"child naming the root", [&] { PutInt32(child, 18 + 4, built.tree.RootPageNo); }, 30501},
        {"child naming its own node", [&] { PutInt32(child, 18 + 8 + 4, child); }, 20034},
        {"leaf flag on a node", [&] { Header(child)[1] = 1; }, 30501},
        {"neighbour link to itself", [&] { PutInt32(leaf, 6, leaf); }, 30501},
        {"neighbour link to a page of another level", [&] { PutInt32(leaf, 6, child); }, 20070},
        {"root flag on an inner page", [&] { Header(child)[0] = 1; }, 30501},
        {"page of another type", [&] { TVDBDiskPageHeader::SetType(reader->stored.at(leaf).data(), ptTableRecord); },
         20153},
        {"page missing from the file", [&] { reader->stored.erase(leaf); }, 10468},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        Reopen();
        fault.damage();
        EXPECT_EQ(RaisedCode(), fault.code);
        Reopen();
        fault.damage();
        ModelledTree::ExerciseAll(*tree, built);
        reader->CancelChanges(ModelledTree::kSession);
    }
}

TEST_F(DamagedTree, AChildLinkBackUpTheTreeEndsAtThirtyTwoLevels) {
    // The first leaf's slot in the node names the node itself through another node: each descent
    // goes one level deeper until the path is full.
    PutInt32(child, 18 + 4, secondChild);
    PutInt32(secondChild, 18 + 4, child);
    TVDBKeyPath path;
    auto raised = RaisedBy([&] { tree->FindEntry(ModelledTree::kSession, nullptr, built.Ref(9).data(), path); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30502);
}

TEST(KeyPath, FractionsBitmapNumbersAndComparison) {
    TVDBKeyPath single;
    single.AddItem(3, 1, 4);
    EXPECT_DOUBLE_EQ(single.GetApproxRecNoInPercents(), 0.25);
    TVDBKeyPath twoLevels;
    twoLevels.AddItem(0, 1, 2);
    twoLevels.AddItem(7, 2, 4);
    EXPECT_DOUBLE_EQ(twoLevels.GetApproxRecNoInPercents(), 0.75);

    TVDBKeyPath bitmap;
    bitmap.AddItem(0, 2, 5);
    bitmap.AddItem(4, 4, 9);
    EXPECT_EQ(bitmap.GetBitmapRecNoByIndexPosition(9), 35);
    TVDBKeyPath filled;
    filled.FillItemsByBitmapRecNo(35, 9);
    ASSERT_EQ(filled.Count(), 2);
    EXPECT_EQ(filled.Item(0).PageNo, -1);
    EXPECT_EQ(filled.Item(0).EntryNo, 2);
    EXPECT_EQ(filled.Item(1).EntryNo, 4);

    TVDBKeyPath other = twoLevels;
    other.Item(1).EntryNo = 3;
    EXPECT_EQ(twoLevels.Compare(other), -1);
    EXPECT_EQ(other.Compare(twoLevels), 1);
    EXPECT_TRUE(twoLevels.PageExists(7));
    EXPECT_FALSE(twoLevels.PageExists(6));
    other.Item(1).PageNo = 8;
    ExpectErrors(
        {{"depths differ", [&] { single.Compare(twoLevels); }, 20051, "Invalid index key path - Native error: 20051"},
         {"pages differ", [&] { twoLevels.Compare(other); }, 20052, "Invalid index key path - Native error: 20052"}});
}

TEST(KeyPath, IsBoundedAtThirtyTwoLevels) {
    TVDBKeyPath path;
    for (int level = 0; level < TVDBKeyPath::kMaxLevels; ++level) path.AddItem(level, 0, 1);
    auto raised = RaisedBy([&] { path.AddItem(99, 0, 1); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30502);
    EXPECT_EQ(path.Count(), TVDBKeyPath::kMaxLevels);
}

}  // namespace
}  // namespace vyn
