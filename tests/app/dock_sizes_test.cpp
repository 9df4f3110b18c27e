// The panes' sizes kept in the layout store: their text goes both ways, and text this program did
// not write is refused rather than read as sizes.
#include "app/dock_sizes.h"

#include <gtest/gtest.h>

#include "platform/command_ids.h"

using namespace platform::command_ids;

namespace {

TEST(DockSizes, TextGoesBothWays) {
    const DockSizes sizes{1280, 968, {{ID_PANE_CURVE, 340, 120}, {ID_PANE_BOOK, 340, 610}, {ID_PANE_ANALYSIS, 0, 140}}};
    EXPECT_EQ(DockSizesText(sizes), "1280x968 32803:340x120 32800:340x610 32802:0x140");
    EXPECT_EQ(ParseDockSizes(DockSizesText(sizes)), sizes);
    const DockSizes none{800, 600, {}};
    EXPECT_EQ(ParseDockSizes(DockSizesText(none)), none);
}

TEST(DockSizes, ForeignTextIsRefused) {
    for (const char* foreign :
         {"", "1280", "1280x", "0x968", "1280x968 32803", "1280x968 32803:340", "1280x968 32803:340x",
          "1280x968 32803:-340x120", "1280x968 32803:340x120x5", "1280x968 32803:340y120", "1280x968  32803:340x120",
          "AdnQywADAAAAAAFAAAAAHgAABJ8AAAN0", "1280x968 a:1x1", "99999999999x968"})
        EXPECT_FALSE(ParseDockSizes(foreign).has_value()) << foreign;
}

}  // namespace
