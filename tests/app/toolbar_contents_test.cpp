#include "app/toolbar_contents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/frame_tables.h"
#include "common/gbk_text.h"

namespace {

using frame::kSeparator;
using frame::ToolBarCustomization;

TEST(ToolBarContentsTest, CommandsTravelThroughTheirTextAndBack) {
    const frame::ToolBarCommands commands{32797, 32798, kSeparator, 33072, 33044};
    EXPECT_EQ(frame::ToolBarCommandsText(commands), "32797,32798,0,33072,33044");
    EXPECT_EQ(frame::ParseToolBarCommands("32797,32798,0,33072,33044"), commands);
    EXPECT_EQ(frame::ParseToolBarCommands(""), frame::ToolBarCommands{}) << "a toolbar the user emptied";
    EXPECT_EQ(frame::ToolBarStoreKey("EngineBar"), "ToolBar.EngineBar.Commands");
}

TEST(ToolBarContentsTest, ASpoiltTextKeepsTheToolBarAsItIsAndUnknownCommandsAreDropped) {
    for (const char* spoilt : {"32797,,32798", "32797,x", "-1", "32797,", "99999999999", " 32797"})
        EXPECT_FALSE(frame::ParseToolBarCommands(spoilt).has_value()) << spoilt;
    EXPECT_EQ(frame::ParseToolBarCommands("32797,12345,57600"), (frame::ToolBarCommands{32797, 57600}));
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
    ToolBarCustomization bars{
        {{"ToolBar", true, {57600, 57601, kSeparator, 32772}, false}, {"EngineBar", true, {32797, 33044}, false}}};
    const frame::ToolBarCommands& Commands(int bar) const { return bars.Bars()[bar].commands; }
};

TEST_F(CustomizationTest, CommandsGoInOncePerBarAndComboBoxesOnlyByReset) {
    EXPECT_TRUE(bars.Insert(0, 1, 32818));
    EXPECT_EQ(Commands(0), (frame::ToolBarCommands{57600, 32818, 57601, kSeparator, 32772}));
    EXPECT_FALSE(bars.Insert(0, 0, 32818)) << "already on the bar";
    EXPECT_TRUE(bars.Insert(1, 0, 32818)) << "another bar may hold it too";
    EXPECT_FALSE(bars.Insert(0, 0, 33072)) << "a combo box";
    EXPECT_FALSE(bars.Insert(0, 0, 12345)) << "no such command";
    EXPECT_TRUE(bars.Insert(0, 99, kSeparator));
    EXPECT_TRUE(bars.Insert(0, 99, kSeparator)) << "separators as often as wanted";
    EXPECT_EQ(Commands(0).back(), kSeparator);
    EXPECT_EQ(Commands(0).size(), 7u);
}

TEST_F(CustomizationTest, ButtonsMoveWithinTheBarAndAreRemoved) {
    EXPECT_TRUE(bars.Move(0, 0, 1));
    EXPECT_EQ(Commands(0), (frame::ToolBarCommands{57601, 57600, kSeparator, 32772}));
    EXPECT_FALSE(bars.Move(0, 0, -1));
    EXPECT_FALSE(bars.Move(0, 3, 1));
    bars.Remove(0, 2);
    bars.Remove(0, 9);
    EXPECT_EQ(Commands(0), (frame::ToolBarCommands{57601, 57600, 32772}));
    bars.Remove(1, 1);
    EXPECT_EQ(Commands(1), (frame::ToolBarCommands{32797})) << "a combo box can be taken off";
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
