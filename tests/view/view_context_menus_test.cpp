#include "view/view_context_menus.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/command_ids.h"

using namespace platform::command_ids;

namespace {

bool Offers(int menu, unsigned command) {
    const auto commands = ContextMenuCommands(menu);
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

TEST(ViewContextMenus, TheMenuFollowsThePlaceAndTheEditingMode) {
    EXPECT_EQ(ContextMenuAt(true, false), kBoardMenu);
    EXPECT_EQ(ContextMenuAt(true, true), kEditBoardMenu);
    EXPECT_EQ(ContextMenuAt(false, false), kOutsideBoardMenu);
    EXPECT_EQ(ContextMenuAt(false, true), kOutsideBoardMenu);
    // Editing is entered from the board's menu and ended or given up from the editing one.
    EXPECT_TRUE(Offers(kBoardMenu, ID_EDIT_BOARD));
    EXPECT_TRUE(Offers(kEditBoardMenu, ID_EDIT_BOARD));
    EXPECT_TRUE(Offers(kEditBoardMenu, ID_VIEW_CANCEL_EDIT));
    EXPECT_FALSE(Offers(kBoardMenu, ID_VIEW_CANCEL_EDIT));
    EXPECT_TRUE(Offers(kOutsideBoardMenu, ID_BOARD_NEXT_BACKGROUND));
    EXPECT_EQ(ContextMenuCommands(kBoardMenu).size(), 16u);
    EXPECT_EQ(ContextMenuCommands(kOutsideBoardMenu).size(), 8u);
    EXPECT_EQ(ContextMenuCommands(kEditBoardMenu).size(), 12u);
    EXPECT_TRUE(ContextMenuCommands(174).empty());
}

}  // namespace
