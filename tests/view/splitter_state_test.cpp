// Where a pane's splitter keeps its first row and how a stored value comes back.
#include "view/splitter_state.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "view/memory_layout_values.h"

namespace {

TEST(SplitterState, StoredValuesComeBackAsTheFirstRowsIdealHeight) {
    struct Case {
        std::optional<int> stored;
        bool unreadable;
        bool restored;
        std::optional<int> ideal;
    };
    const Case cases[] = {
        {180, false, true, 180},
        {-5, false, true, 230},
        {10, false, true, 30},                      // never below the least row
        {std::nullopt, false, false, 230},          // never stored: the default
        {std::nullopt, true, false, std::nullopt},  // stored but unreadable: left alone
    };
    for (const Case& c : cases) {
        MemoryValues store;
        if (c.stored) store.values[SplitterPosKey("HisMoveSplit")] = *c.stored;
        if (c.unreadable) store.unreadable.insert(SplitterPosKey("HisMoveSplit"));
        const SplitterRestore restore = LoadSplitterState(&store, "HisMoveSplit", 230);
        EXPECT_EQ(restore.restored, c.restored);
        EXPECT_EQ(restore.idealRow, c.ideal);
        EXPECT_EQ(restore.leastRow, 30);
    }
    // A row that must show more than the least default never comes back smaller than that.
    MemoryValues collapsed;
    collapsed.values[SplitterPosKey("HisMoveSplit")] = 30;
    EXPECT_EQ(LoadSplitterState(&collapsed, "HisMoveSplit", 230, 96).idealRow, 96);
    EXPECT_EQ(LoadSplitterState(&collapsed, "HisMoveSplit", 230, 96).leastRow, 96);
    collapsed.values[SplitterPosKey("HisMoveSplit")] = 150;
    EXPECT_EQ(LoadSplitterState(&collapsed, "HisMoveSplit", 230, 96).idealRow, 150);
    // Without a store: the default size, and nothing counts as restored.
    const SplitterRestore none = LoadSplitterState(nullptr, "NetVynSplit", 160);
    EXPECT_FALSE(none.restored);
    EXPECT_EQ(none.idealRow, 160);
}

TEST(SplitterState, SavingWritesSplitterPosInTheSplittersOwnSection) {
    MemoryValues store;
    EXPECT_TRUE(SaveSplitterState(&store, "HisMoveSplit", 212, 230));
    EXPECT_TRUE(SaveSplitterState(&store, "NetVynSplit", -1, 160));
    EXPECT_EQ(store.values.at("Workspace/BCGPSplitterEx/HisMoveSplitBCGPSplitterEx-0/SplitterPos"), 212);
    EXPECT_EQ(store.values.at(SplitterPosKey("NetVynSplit")), 160);
    EXPECT_FALSE(SaveSplitterState(nullptr, "HisMoveSplit", 212, 230));
    EXPECT_EQ(LoadSplitterState(&store, "HisMoveSplit", 230).idealRow, 212);
}

}  // namespace
