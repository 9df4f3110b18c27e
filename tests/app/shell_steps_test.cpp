// Start-up's pieces without windows: the busy window's steps, the countdown's digits, the hot
// keys' table, the layout store and the settings version check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/busy_animation.h"
#include "app/countdown_state.h"
#include "app/hot_key_table.h"
#include "app/workspace_store.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/test_folder.h"
#include "platform/command_ids.h"

namespace {

TEST(BusyAnimation, SweepsRightToOneNinetyThenBackAndRightAgain) {
    BusyAnimation animation;
    std::vector<int> xs;
    std::vector<int> trails;
    for (int tick = 0; tick < 40; ++tick) {
        const BusyTick step = animation.Tick();
        xs.push_back(step.squaresX);
        trails.push_back(step.trailX);
    }
    // Right from 10 to 190 in steps of 10, then back down to 10, then right again.
    const std::vector<int> expected{10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110, 120, 130, 140,
                                    150, 160, 170, 180, 190, 170, 160, 150, 140, 130, 120, 110, 100, 90,
                                    80,  70,  60,  50,  40,  30,  20,  10,  20,  30,  40,  50};
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(*std::ranges::max_element(xs), 190);
    // The trail: nothing at the start, the cell left behind going right, the cell right of the
    // squares going left.
    EXPECT_EQ(trails[0], -1);
    EXPECT_EQ(trails[1], 10);
    EXPECT_EQ(trails[18], 210);  // turning at 190: x drops to 180 first
    EXPECT_EQ(trails[19], 200);
    EXPECT_EQ(trails[34], 50);  // the last step left, at x 20
    EXPECT_EQ(trails[35], -1);  // turning at 10
    EXPECT_EQ(trails[36], 10);
}

TEST(CountdownCells, TensAndOnesWithinTheStrip) {
    struct Case {
        int number, tens, ones;
    };
    for (const Case& c :
         {Case{7, 0, 7}, Case{20, 2, 0}, Case{99, 9, 9}, Case{0, 0, 0}, Case{-3, 0, 0}, Case{120, 9, 9}}) {
        const CountdownDigits digits = CountdownCells(c.number);
        EXPECT_EQ(digits.tens, c.tens) << c.number;
        EXPECT_EQ(digits.ones, c.ones) << c.number;
    }
}

TEST(HotKeyTable, IdentifiersAndRanges) {
    const auto spec = [](const char* key) {
        for (const frame::HotKeySpec& s : frame::HotKeys())
            if (std::string_view(s.settingKey) == key) return s;
        throw std::logic_error(key);
    };
    auto boss = frame::BindingFor(spec("BossKey"), 3);
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->identifier, 5528);
    EXPECT_TRUE(boss->functionKey);
    EXPECT_FALSE(boss->alt);
    auto red = frame::BindingFor(spec("RedKey"), 26);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->identifier, 5564);
    EXPECT_TRUE(red->alt);
    EXPECT_EQ(red->number, 26);
    EXPECT_FALSE(frame::BindingFor(spec("EngineSet"), 15));
    EXPECT_FALSE(frame::BindingFor(spec("BossKey"), 0));
    EXPECT_EQ(frame::BindingFor(spec("GoKey"), 1)->identifier, 5620);
    EXPECT_EQ(spec("StopKey").command, 33032u);
}

class LayoutFileTest : public ::testing::Test {
protected:
    LayoutFileTest() { SetProgramFolder(folder.path()); }
    ~LayoutFileTest() override { SetProgramFolder(""); }
    TestFolder folder;
};

TEST_F(LayoutFileTest, StoreKeepsItsValuesAcrossASaveAndALoad) {
    WorkspaceStore store;
    EXPECT_FALSE(store.FileExists());
    EXPECT_TRUE(store.Load());
    store.Set("MainFrame.State", "AAAA<&>\"==");
    store.SetInt("ApplicationLook", platform::ID_LOOK_SILVER);
    ASSERT_TRUE(store.Save());
    WorkspaceStore again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Get("MainFrame.State"), "AAAA<&>\"==");
    EXPECT_EQ(again.GetInt("ApplicationLook", 0), platform::ID_LOOK_SILVER);
    EXPECT_EQ(again.GetInt("Missing", 7), 7);
}

// A store cut short or spoilt in one entry says so and keeps every entry that is whole.
TEST_F(LayoutFileTest, ABrokenStoreSaysSoAndKeepsItsWholeEntries) {
    struct Case {
        const char* text;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"<QorvelWorkspace>\n  <Entry key=\"a\">1</Entry>\n  <Entry key=\"b\">2</Ent", {"a"}},
        {"<QorvelWorkspace>\n  <Entry key=\"a\">1</Entry>\n  <Entry key=\"b\">2</Entry>\n  <Entr", {"a", "b"}},
        {"<QorvelWorkspace>\n  <Entry key=\"a\">&bad;</Entry>\n  <Entry key=\"b\">2</Entry>\n</QorvelWorkspace>\n",
         {"b"}},
        {"<QorvelWorkspace>\n  <Entry key=\"a", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        folder.write("bcg.xml", c.text);
        WorkspaceStore store;
        EXPECT_FALSE(store.Load());
        std::vector<std::string> kept;
        for (const char* key : {"a", "b"})
            if (store.Get(key)) kept.push_back(key);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(LayoutFileTest, AnOtherSettingsVersionMovesTheLayoutAside) {
    // An empty setting.ini reads version 2016: the layout goes to bcg_old.xml, replacing an old one.
    folder.write("bcg.xml", "new layout");
    folder.write("bcg_old.xml", "older layout");
    EXPECT_FALSE(CheckSettingsVersion());
    EXPECT_FALSE(std::filesystem::exists(folder.file("bcg.xml")));
    EXPECT_EQ(folder.read("bcg_old.xml"), "new layout");
    EXPECT_EQ(SettingFile().ReadSettingInt("OTHER", "Ver", 0), kSettingsVersion);
    // With the version written, the next layout stays.
    folder.write("bcg.xml", "next layout");
    EXPECT_TRUE(CheckSettingsVersion());
    EXPECT_EQ(folder.read("bcg.xml"), "next layout");
    EXPECT_EQ(folder.read("bcg_old.xml"), "new layout");
}

}  // namespace
