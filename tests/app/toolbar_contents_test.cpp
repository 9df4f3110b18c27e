#include "app/toolbar_contents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/frame_tables.h"
#include "common/gbk_text.h"
#include "platform/command_ids.h"

using namespace platform::command_ids;

namespace {

using frame::kSeparator;
using frame::ToolBarCustomization;

TEST(ToolBarContentsTest, CommandsTravelThroughTheirTextAndBack) {
    const frame::ToolBarCommands commands{ID_ENGINE_SETTINGS, ID_ENGINE_PLAYS_BLACK, kSeparator,
                                          ID_ENGINE_THREADS_COMBO, ID_ENGINE_SWITCH_COMBO};
    EXPECT_EQ(frame::ToolBarCommandsText(commands), "32797,32798,0,33072,33044");
    EXPECT_EQ(frame::ParseToolBarCommands("32797,32798,0,33072,33044"), commands);
    EXPECT_EQ(frame::ParseToolBarCommands(""), frame::ToolBarCommands{}) << "a toolbar the user emptied";
    EXPECT_EQ(frame::ToolBarStoreKey("EngineBar"), "ToolBar.EngineBar.Commands");
}

TEST(ToolBarContentsTest, ASpoiltTextKeepsTheToolBarAsItIsAndUnknownCommandsAreDropped) {
    for (const char* spoilt : {"32797,,32798", "32797,x", "-1", "32797,", "99999999999", " 32797"})
        EXPECT_FALSE(frame::ParseToolBarCommands(spoilt).has_value()) << spoilt;
    EXPECT_EQ(frame::ParseToolBarCommands("32797,12345,57600"),
              (frame::ToolBarCommands{ID_ENGINE_SETTINGS, ID_FILE_NEW}));
}

TEST(ToolBarContentsTest, TheOfferedCommandsFollowTheMenuAndLeaveOutComboBoxes) {
    const auto& categories = frame::CustomizableCommands();
    ASSERT_GE(categories.size(), 2u);
    EXPECT_EQ(categories.front().name, Gbk("文件")) << "文件, without its mnemonic";
    EXPECT_EQ(categories.front().commands.front(), 57600u);
    std::vector<unsigned> all;
    for (const auto& category : categories) {
        EXPECT_FALSE(category.commands.empty()) << category.name;
        all.insert(all.end(), category.commands.begin(), category.commands.end());
    }
    for (unsigned combo : {33044u, 33072u, 32967u, 33035u}) EXPECT_EQ(std::ranges::count(all, combo), 0) << combo;
    EXPECT_EQ(std::ranges::count(all, 33060u), 0) << "the piece-set placeholder";
    // Every button of every toolbar can be put back from the lists.
    for (const frame::ToolBarSpec& bar : frame::ToolBars())
        for (unsigned id : bar.buttons)
            if (id != kSeparator && !frame::FindCombo(id)) {
                EXPECT_EQ(std::ranges::count(all, id), 1) << id;
            }
}

class CustomizationTest : public ::testing::Test {
protected:
    ToolBarCustomization bars{{{"ToolBar", true, {ID_FILE_NEW, ID_FILE_OPEN, kSeparator, ID_GAME_FIRST}, false},
                               {"EngineBar", true, {ID_ENGINE_SETTINGS, ID_ENGINE_SWITCH_COMBO}, false}}};
    const frame::ToolBarCommands& Commands(int bar) const { return bars.Bars()[bar].commands; }
};

TEST_F(CustomizationTest, CommandsGoInOncePerBarAndComboBoxesOnlyByReset) {
    EXPECT_TRUE(bars.Insert(0, 1, ID_VIEW_ROTATE));
    EXPECT_EQ(Commands(0),
              (frame::ToolBarCommands{ID_FILE_NEW, ID_VIEW_ROTATE, ID_FILE_OPEN, kSeparator, ID_GAME_FIRST}));
    EXPECT_FALSE(bars.Insert(0, 0, ID_VIEW_ROTATE)) << "already on the bar";
    EXPECT_TRUE(bars.Insert(1, 0, ID_VIEW_ROTATE)) << "another bar may hold it too";
    EXPECT_FALSE(bars.Insert(0, 0, ID_ENGINE_THREADS_COMBO)) << "a combo box";
    EXPECT_FALSE(bars.Insert(0, 0, 12345)) << "no such command";
    EXPECT_TRUE(bars.Insert(0, 99, kSeparator));
    EXPECT_TRUE(bars.Insert(0, 99, kSeparator)) << "separators as often as wanted";
    EXPECT_EQ(Commands(0).back(), kSeparator);
    EXPECT_EQ(Commands(0).size(), 7u);
}

TEST_F(CustomizationTest, ButtonsMoveWithinTheBarAndAreRemoved) {
    EXPECT_TRUE(bars.Move(0, 0, 1));
    EXPECT_EQ(Commands(0), (frame::ToolBarCommands{ID_FILE_OPEN, ID_FILE_NEW, kSeparator, ID_GAME_FIRST}));
    EXPECT_FALSE(bars.Move(0, 0, -1));
    EXPECT_FALSE(bars.Move(0, 3, 1));
    bars.Remove(0, 2);
    bars.Remove(0, 9);
    EXPECT_EQ(Commands(0), (frame::ToolBarCommands{ID_FILE_OPEN, ID_FILE_NEW, ID_GAME_FIRST}));
    bars.Remove(1, 1);
    EXPECT_EQ(Commands(1), (frame::ToolBarCommands{ID_ENGINE_SETTINGS})) << "a combo box can be taken off";
    bars.SetVisible(1, false);
    EXPECT_FALSE(bars.Bars()[1].visible);
}

TEST_F(CustomizationTest, AResetBringsBackTheToolBarsOwnButtonsAndComboBoxes) {
    bars.Reset(1);
    const frame::ToolBarSpec* engine = frame::FindToolBar("EngineBar");
    EXPECT_EQ(Commands(1), frame::ToolBarCommands(engine->buttons.begin(), engine->buttons.end()));
    EXPECT_TRUE(bars.Bars()[1].reset);
    EXPECT_FALSE(bars.Bars()[0].reset);
    bars.ResetAll();
    EXPECT_TRUE(bars.Bars()[0].reset);
    EXPECT_EQ(Commands(0).size(), frame::FindToolBar("ToolBar")->buttons.size());
}

}  // namespace
