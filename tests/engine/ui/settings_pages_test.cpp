// The engine settings pages, offscreen: the defaults they show, the ranges they refuse, the
// controls that follow other controls, and exactly what they write to "setting.ini".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/temp_folder.h"
#include "engine/ui/rules_page.h"
#include "platform/qt/qt_test_app.h"

namespace {

namespace fs = std::filesystem;

template <typename Widget>
Widget* Child(QWidget& page, const char* name) {
    Widget* widget = page.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void SaveShot(QWidget& page, const char* name) {
    page.show();
    platform::QtTestApp().processEvents();
    const fs::path folder = fs::path(QORVEL_BINARY_DIR) / "screenshots";
    fs::create_directories(folder);
    page.grab().save(QString::fromStdString((folder / name).string()));
}

class SettingsPage : public ::testing::Test {
protected:
    void SetUp() override {
        platform::QtTestApp();
        SetProgramFolder(folder_.path().string());
    }
    void TearDown() override { SetProgramFolder(""); }

    fs::path SettingsPath() const { return fs::path(SettingFile().Path()); }
    std::string SettingsText() const {
        std::ifstream in(SettingsPath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder_;
};

TEST_F(SettingsPage, RulesPageShowsTheDefaultsWithTheRuleControlsOffUntilAdjudicationIsOn) {
    CChessRulePage page;
    EXPECT_EQ(page.windowTitle(), QString::fromUtf8("棋规及其它设置"));
    auto* ruleSet = Child<QComboBox>(page, "ruleSetCombo");
    auto* limit = Child<QComboBox>(page, "naturalLimitCombo");
    auto* autoRule = Child<QCheckBox>(page, "autoRuleBox");
    EXPECT_EQ(ruleSet->count(), 3);
    EXPECT_EQ(ruleSet->itemText(2), QString::fromUtf8("云库亚洲规则(2003)"));
    EXPECT_EQ(limit->itemText(0), QString::fromUtf8("50回合"));
    EXPECT_EQ(ruleSet->currentIndex(), 1);
    EXPECT_EQ(limit->currentIndex(), 1);
    EXPECT_FALSE(autoRule->isChecked());
    EXPECT_EQ(Child<QSpinBox>(page, "intervalSpin")->value(), 1000);

    const char* followers[] = {"ruleSetCombo", "naturalLimitCombo", "askBanMoveBox", "askTimeOutBox"};
    for (const char* name : followers) EXPECT_FALSE(Child<QWidget>(page, name)->isEnabled()) << name;
    EXPECT_TRUE(Child<QWidget>(page, "hintHumanBox")->isEnabled());
    autoRule->click();
    for (const char* name : followers) EXPECT_TRUE(Child<QWidget>(page, name)->isEnabled()) << name;
    SaveShot(page, "rules_page.png");
    autoRule->click();
    for (const char* name : followers) EXPECT_FALSE(Child<QWidget>(page, name)->isEnabled()) << name;
    EXPECT_FALSE(fs::exists(SettingsPath())) << "showing the page writes nothing";
}

TEST_F(SettingsPage, RulesPageRefusesAnIntervalOutsideOneToSixtySeconds) {
    CChessRulePage page;
    auto* interval = Child<QSpinBox>(page, "intervalSpin");
    const struct {
        int typed;
        int kept;
    } cases[] = {{999, 1000}, {0, 1000}, {1000, 1000}, {60000, 60000}, {60001, 60000}, {2500, 2500}};
    for (const auto& c : cases) {
        interval->setValue(c.typed);
        EXPECT_EQ(page.Settings().timeAutoPlayMs, c.kept) << c.typed;
    }
}

TEST_F(SettingsPage, RulesPageWritesItsKeysAndTheControllerReadsThemBack) {
    {
        CChessRulePage page;
        Child<QCheckBox>(page, "autoRuleBox")->click();
        Child<QComboBox>(page, "ruleSetCombo")->setCurrentIndex(2);
        Child<QComboBox>(page, "naturalLimitCombo")->setCurrentIndex(0);
        Child<QCheckBox>(page, "hintComputerBox")->click();
        Child<QCheckBox>(page, "askTimeOutBox")->click();
        Child<QSpinBox>(page, "intervalSpin")->setValue(4500);
        ASSERT_TRUE(page.SaveSettings());
    }
    const SettingFile settings;
    const struct {
        const char* section;
        const char* key;
        int value;
    } stored[] = {{"ChessRule", "ChessRule", 2},
                  {"ChessRule", "NatureLimitMoves", 0},
                  {"ChessRule", "AutoRule", 1},
                  {"ChessRule", "HintHumanBanMove", 0},
                  {"ChessRule", "HintComputerBanMove", 1},
                  {"ChessRule", "AskForBanMove", 0},
                  {"ChessRule", "AskForTimeOut", 1},
                  {"OTHER", "TimeAutoPlay", 4500}};
    for (const auto& s : stored) EXPECT_EQ(settings.ReadSettingInt(s.section, s.key, -7), s.value) << s.key;
    std::istringstream lines(SettingsText());
    int keyLines = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find('=') != std::string::npos) ++keyLines;
    EXPECT_EQ(keyLines, 8) << SettingsText();

    // The controller's reader and its rules: the cloud book's Asian rules with a 100-ply limit.
    const RuleSettings read = RuleSettings::Load();
    EXPECT_EQ(read.ruleSet, 2);
    EXPECT_EQ(read.timeAutoPlayMs, 4500);
    CTimeCtrl clocks;
    auto game = std::make_unique<CChessGame>();
    std::atomic<int> sides{0}, cmd{0}, stopped{0}, draw{0}, analyzing{0};
    play::ControllerState controller{sides, cmd, stopped, draw, analyzing};
    ApplyRuleSettings(read, clocks, *game, controller);
    EXPECT_EQ(game->m_nRuleSet, 2);
    EXPECT_TRUE(controller.autoRule);
    EXPECT_EQ(controller.naturalLimitPlies, 100);

    CChessRulePage again;
    EXPECT_EQ(again.Settings().ruleSet, 2);
    EXPECT_TRUE(Child<QWidget>(again, "ruleSetCombo")->isEnabled());
}

}  // namespace
