// The engine settings pages, offscreen: the defaults they show, the ranges they refuse, the
// controls that follow other controls, and exactly what they write to "setting.ini".
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "clock/search_ctrl.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "dialog_driver.h"
#include "engine/ui/engine_settings_sheet.h"
#include "engine/ui/rules_page.h"
#include "engine/ui/search_mode_page.h"
#include "platform/codepage.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace settings_pages_cases {

namespace fs = std::filesystem;

class SettingsPage : public ::testing::Test {
protected:
    void SetUp() override {
        platform::QtTestApp();
        SetProgramFolder(m_folder.path().string());
    }
    void TearDown() override { SetProgramFolder(""); }

    fs::path SettingsPath() const { return fs::path(SettingFile().Path()); }
    std::string SettingsText() const {
        std::ifstream in(SettingsPath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder m_folder;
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
    SaveShot(page, "rules_page");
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

TEST_F(SettingsPage, SearchModePageShowsTheDefaultsAndRefusesValuesOutsideItsRanges) {
    CSearchModePage page;
    EXPECT_EQ(page.windowTitle(), QString::fromUtf8("搜索方式设置"));
    EXPECT_TRUE(Child<QRadioButton>(page, "baseTimeRadio")->isChecked());
    const SearchModeSettings shown = page.Settings();
    EXPECT_EQ(shown.searchMode, 6);
    EXPECT_EQ(shown.baseMinutes, 28);
    EXPECT_EQ(shown.stepSeconds, 260);
    EXPECT_EQ(shown.byoSeconds, 15);
    EXPECT_EQ(shown.minTimeMs, 200);
    EXPECT_EQ(shown.nodes, 123456789);
    EXPECT_EQ(shown.checkDepth + shown.checkTime, 0) << "only modes 0 to 2 set a check when read";
    SaveShot(page, "search_mode_page");

    const struct {
        const char* edit;
        int typed;
        int kept;
    } cases[] = {{"depthSpin", 0, 1},
                 {"depthSpin", 257, 256},
                 {"mateDepthSpin", 0, 1},
                 {"minTimeSpin", 1001, 1000},
                 {"moveTimeSpin", 360001, 360000},
                 {"periodMoves1Spin", 0, 1},
                 {"baseMinutesSpin", 6001, 6000},
                 {"delaySpin", 3600001, 3600000},
                 {"nodesSpin", -5, -5}};
    for (const auto& c : cases) {
        auto* edit = Child<QSpinBox>(page, c.edit);
        edit->setValue(c.typed);
        EXPECT_EQ(edit->value(), c.kept) << c.edit << " " << c.typed;
    }
    EXPECT_FALSE(fs::exists(SettingsPath())) << "showing the page writes nothing";
}

TEST_F(SettingsPage, SearchModePageNeverLeavesBothDepthAndTimeUnchecked) {
    CSearchModePage page;
    auto* depth = Child<QCheckBox>(page, "depthCheck");
    auto* time = Child<QCheckBox>(page, "timeCheck");
    Child<QRadioButton>(page, "depthTimeRadio")->click();
    EXPECT_EQ(page.Settings().searchMode, 0);
    depth->click();
    EXPECT_EQ(page.Settings().searchMode, 0);
    const struct {
        QCheckBox* clicked;
        bool depthAfter, timeAfter;
        int mode;
    } steps[] = {{time, true, true, 2}, {depth, false, true, 1}, {time, true, false, 0}, {depth, false, true, 1}};
    for (const auto& step : steps) {
        step.clicked->click();
        EXPECT_EQ(depth->isChecked(), step.depthAfter);
        EXPECT_EQ(time->isChecked(), step.timeAfter);
        EXPECT_EQ(page.Settings().searchMode, step.mode);
        EXPECT_TRUE(Child<QRadioButton>(page, "depthTimeRadio")->isChecked());
    }
}

TEST_F(SettingsPage, SearchModePageChoosesTheModeOfTheFocusedEdit) {
    CSearchModePage page;
    page.show();
    platform::QtTestApp().processEvents();
    const struct {
        const char* edit;
        const char* radio;
        int mode;
    } cases[] = {{"mateDepthSpin", "mateRadio", 3},
                 {"nodesSpin", "nodesRadio", 4},
                 {"periodMinutes2Spin", "periodsRadio", 5},
                 {"byoSecondsSpin", "baseTimeRadio", 6},
                 {"moveTimeSpin", "depthTimeRadio", 1}};
    for (const auto& c : cases) {
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(Child<QSpinBox>(page, c.edit), &focus);
        EXPECT_TRUE(Child<QRadioButton>(page, c.radio)->isChecked()) << c.edit;
        EXPECT_EQ(page.Settings().searchMode, c.mode) << c.edit;
    }
}

// What the page writes is what the controller's next "go" line uses.
TEST_F(SettingsPage, SearchModePageWritesEveryKeyAndTheControllersGoLineFollows) {
    const struct {
        const char* radio;
        const char* edit;
        int value;
        const char* goLine;
    } cases[] = {{"mateRadio", "mateDepthSpin", 9, "go mate 9"},
                 {"nodesRadio", "nodesSpin", 50000, "go nodes 50000"},
                 {"depthTimeRadio", "depthSpin", 12, "go depth 12"}};
    for (const auto& c : cases) {
        {
            CSearchModePage page;
            Child<QRadioButton>(page, c.radio)->click();
            Child<QSpinBox>(page, c.edit)->setValue(c.value);
            ASSERT_TRUE(page.SaveSettings());
        }
        const SettingFile file;
        CSearchCtrl controller([&file](const char* section, const char* key, int fallback) {
            return file.ReadSettingInt(section, key, fallback);
        });
        controller.LoadSearchMode();
        std::string go;
        controller.BuildGoCommand(GoPosition{}, go, 1, 2, controller.m_nTimeMode, false, false);
        EXPECT_EQ(go, c.goLine) << c.radio;
    }
    std::istringstream lines(SettingsText());
    std::vector<std::string> keys;
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos) keys.push_back(line.substr(0, eq));
    ASSERT_EQ(keys.size(), 23u) << SettingsText();
    EXPECT_EQ(keys.front(), "SearchMode");
    EXPECT_EQ(keys.back(), "PreByoLimit");
}

class SettingsSheet : public SettingsPage {
protected:
    void SetUp() override {
        SettingsPage::SetUp();
        platform::InstallPrompter(&m_prompter);
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        SettingsPage::TearDown();
    }

    platform::MessageBus m_bus;
    platform::ScriptedPrompter m_prompter{m_bus};
};

TEST_F(SettingsSheet, OkRefusesNeitherDepthNorTimeAndStaysOpenThenSavesEveryPage) {
    CMyPropertySheet sheet;
    EXPECT_EQ(sheet.windowTitle(), QString::fromUtf8("引擎设置"));
    auto* tabs = sheet.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    const char* titles[] = {"搜索方式设置", "开(对)局库设置", "引擎个性化设置", "棋规及其它设置"};
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(titles[i])) << i;
    EXPECT_EQ(tabs->currentIndex(), 0) << "no remembered page yet";
    tabs->setCurrentIndex(3);
    sheet.show();

    // A stored mode of 6 has neither check; choosing the first radio then leaves mode 0 without one.
    Child<QRadioButton>(sheet, "depthTimeRadio")->click();
    Child<QCheckBox>(sheet, "autoRuleBox")->click();
    Child<QPushButton>(sheet, "okButton")->click();
    ASSERT_EQ(m_prompter.Asked().size(), 1u);
    EXPECT_EQ(platform::GbkToUtf8(m_prompter.Asked()[0].text).value_or(""), "请选择一种深度/时间搜索模式！");
    EXPECT_EQ(m_prompter.Asked()[0].icon, platform::Icon::Question);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(tabs->currentIndex(), 0) << "the refusing page is shown";
    // The book page comes first and has saved its section; the refusing page and those after it
    // have written nothing.
    const SettingFile settings;
    EXPECT_EQ(settings.ReadSettingInt("SetUIBook", "BookPly", -1), 120);
    EXPECT_EQ(settings.ReadSettingInt("SearchMode", "SearchMode", -1), -1);
    EXPECT_EQ(settings.ReadSettingInt("ChessRule", "AutoRule", -1), -1);
    EXPECT_EQ(settings.ReadSettingInt("EngingSet", "HashSize", -1), -1);

    Child<QCheckBox>(sheet, "timeCheck")->click();
    tabs->setCurrentIndex(2);
    Child<QPushButton>(sheet, "okButton")->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(m_prompter.Asked().size(), 1u);
    EXPECT_EQ(settings.ReadSettingInt("SearchMode", "SearchMode", -1), 1);
    EXPECT_EQ(settings.ReadSettingInt("SearchMode", "bCheckTime", -1), 1);
    EXPECT_EQ(settings.ReadSettingInt("ChessRule", "AutoRule", -1), 1);
    EXPECT_EQ(settings.ReadSettingInt("EngingSet", "HashSize", -1), 1);
    EXPECT_EQ(settings.ReadSettingInt("EngineSettingSheet", "ActivePage", -1), 2);

    CMyPropertySheet again;
    EXPECT_EQ(again.findChild<QTabWidget*>()->currentIndex(), 2) << "the sheet opens on its last page";
}

// Where a control shows: a group box draws its frame over all its height; a label, a box or a
// button given more height than it needs draws itself in the middle of it.
QRect Shown(const QWidget& widget) {
    if (!widget.isVisible()) return {};
    const QRect place = widget.geometry();
    if (qobject_cast<const QGroupBox*>(&widget)) return place;
    const int height = std::min(place.height(), widget.sizeHint().height());
    return {place.left(), place.top() + (place.height() - height) / 2, place.width(), height};
}

// Where the visible controls of one row of a page lie.
QRect ShownSpan(QLayoutItem& item) {
    if (QWidget* widget = item.widget()) return Shown(*widget);
    QRect span;
    if (QLayout* row = item.layout())
        for (int i = 0; i < row->count(); ++i) span |= ShownSpan(*row->itemAt(i));
    return span;
}

// A page shorter than the tallest one keeps its rows together at the top; the room left over
// stays below them instead of opening gaps between rows.
TEST_F(SettingsSheet, EveryPageKeepsItsRowsTogetherFromTheTop) {
    CMyPropertySheet sheet;
    auto* tabs = sheet.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    sheet.show();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        SCOPED_TRACE(tabs->tabText(tab).toStdString());
        tabs->setCurrentIndex(tab);
        platform::QtTestApp().processEvents();
        QWidget& page = *tabs->widget(tab);
        QLayout& rows = *page.layout();
        const int spacing =
            std::max(rows.spacing(),
                     page.style()->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, Qt::Vertical));
        // Controls of unlike heights in one row may stand a few pixels apart from the next row.
        const int largestGap = 2 * spacing + 4;
        QRect above;
        for (int i = 0; i < rows.count(); ++i) {
            const QRect row = ShownSpan(*rows.itemAt(i));
            if (row.isEmpty()) continue;
            if (!above.isEmpty()) {
                EXPECT_LE(row.top() - above.bottom() - 1, largestGap) << "before row " << i;
            }
            above = row;
        }
        EXPECT_LE(above.bottom(), page.height()) << "the last row is inside the page";
        const fs::path folder = fs::path(BuildFolder()) / "screenshots";
        fs::create_directories(folder);
        sheet.grab().save(
            QString::fromStdString((folder / ("settings_sheet_page_" + std::to_string(tab) + ".png")).string()));
    }
}

TEST_F(SettingsSheet, CancelWritesNothing) {
    CMyPropertySheet sheet;
    sheet.show();
    Child<QRadioButton>(sheet, "nodesRadio")->click();
    Child<QCheckBox>(sheet, "hintHumanBox")->click();
    Child<QPushButton>(sheet, "cancelButton")->click();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_FALSE(fs::exists(SettingsPath()));
    EXPECT_TRUE(m_prompter.Asked().empty());
}

}  // namespace settings_pages_cases
}  // namespace
