// The rule settings of the settings file reach the clocks, the main game and the move handler's
// rules, with the rules page's defaults for missing keys.
#include "clock/rule_settings.h"

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"

#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

class RuleSettingsTest : public ::testing::Test {
protected:
    struct Applied {
        int ruleSet, naturalLimit, autoRule, askForBanMove, hintComputer;
        bool handlerAutoRule, handlerAsks;
        int handlerLimit;
    };
    Applied Apply() {
        CTimeCtrl clocks;
        auto game = std::make_unique<CChessGame>();
        std::atomic<int> sides{0}, cmd{0}, stopped{0}, draw{0}, analyzing{0};
        play::ControllerState controller{sides, cmd, stopped, draw, analyzing};
        ApplyRuleSettings(RuleSettings::Load(), clocks, *game, controller);
        EXPECT_EQ(game->m_bAutoRule, clocks.m_bAutoRule);
        return {game->m_nRuleSet,         clocks.m_nNaturalLimit,        clocks.m_bAutoRule,
                clocks.m_bAskForBanMove,  clocks.m_bHintComputerBanMove, controller.autoRule,
                controller.askForBanMove, controller.naturalLimitPlies};
    }
    void SetUp() override { SetProgramFolder(m_folder.path().string()); }
    void TearDown() override {
        g_bOnlineRules = 0;
        SetProgramFolder("");
    }
    TempFolder m_folder;
};

TEST_F(RuleSettingsTest, MissingKeysGiveTheRulesPagesDefaults) {
    const Applied a = Apply();
    EXPECT_EQ(a.ruleSet, 1);
    EXPECT_EQ(a.naturalLimit, 120);
    EXPECT_EQ(a.autoRule, 0);
    EXPECT_EQ(a.askForBanMove, 0);
    EXPECT_EQ(a.hintComputer, 0);
    EXPECT_FALSE(a.handlerAutoRule);
    EXPECT_FALSE(a.handlerAsks);
    EXPECT_EQ(a.handlerLimit, 120);
}

TEST_F(RuleSettingsTest, StoredKeysReachClocksGameAndHandler) {
    SettingFile settings;
    settings.WriteSettingInt("ChessRule", "ChessRule", 2);
    settings.WriteSettingInt("ChessRule", "NatureLimitMoves", 0);
    settings.WriteSettingInt("ChessRule", "AutoRule", 1);
    settings.WriteSettingInt("ChessRule", "AskForBanMove", 1);
    settings.WriteSettingInt("ChessRule", "HintComputerBanMove", 1);
    Applied a = Apply();
    EXPECT_EQ(a.ruleSet, 2);
    EXPECT_EQ(a.naturalLimit, 100);
    EXPECT_EQ(a.autoRule, 1);
    EXPECT_EQ(a.askForBanMove, 1);
    EXPECT_EQ(a.hintComputer, 1);
    EXPECT_TRUE(a.handlerAutoRule);
    EXPECT_TRUE(a.handlerAsks);
    EXPECT_EQ(a.handlerLimit, 100);

    // The platform's rules keep 60 moves whatever the setting says; a negative index reads as 60.
    g_bOnlineRules = 1;
    EXPECT_EQ(Apply().handlerLimit, 120);
    g_bOnlineRules = 0;
    settings.WriteSettingInt("ChessRule", "NatureLimitMoves", -4);
    EXPECT_EQ(Apply().naturalLimit, 120);
}

}  // namespace
