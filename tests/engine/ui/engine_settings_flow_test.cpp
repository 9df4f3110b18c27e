// From the dialogs to the engine: a user sets the engine options and the search mode in the
// settings sheet, adds fairy-stockfish in the engine manager, loads it for red in the load-engine
// dialog, and the controller gives the real engine exactly those settings (read back from the
// engine communication log) and plays with the chosen search limit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <chrono>
#include <string>

#include "base/setting_file.h"
#include "clock/search_ctrl.h"
#include "common/engine_fixture.h"
#include "common/test_paths.h"
#include "dialog_driver.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_load_choice.h"
#include "engine/ui/engine_manage_dialog.h"
#include "engine/ui/engine_settings_sheet.h"
#include "engine/ui/load_engine_dialog.h"
#include "platform/scripted_prompter.h"

namespace {

const std::string kFairy = FairyStockfishPath();
const std::string kStartFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

class EngineSettingsFlow : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::QtTestApp();
        platform::InstallPrompter(&m_prompter);
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        EngineFixture::TearDown();
    }

    // The sheet as a user fills it: the log on, a hash size and a thread count, a fixed depth.
    static void SetOptionsInSheet(int hashIndex, int threadsIndex) {
        CMyPropertySheet sheet;
        sheet.show();
        auto* tabs = sheet.findChild<QTabWidget*>();
        tabs->setCurrentIndex(2);
        Child<QCheckBox>(sheet, "saveLogCheck")->setChecked(true);
        Child<QComboBox>(sheet, "hashCombo")->setCurrentIndex(hashIndex);
        Child<QComboBox>(sheet, "threadsCombo")->setCurrentIndex(threadsIndex);
        tabs->setCurrentIndex(0);
        Child<QRadioButton>(sheet, "depthTimeRadio")->click();
        if (!Child<QCheckBox>(sheet, "depthCheck")->isChecked()) Child<QCheckBox>(sheet, "depthCheck")->click();
        if (Child<QCheckBox>(sheet, "timeCheck")->isChecked()) Child<QCheckBox>(sheet, "timeCheck")->click();
        Child<QSpinBox>(sheet, "depthSpin")->setValue(3);
        Child<QPushButton>(sheet, "okButton")->click();
        ASSERT_EQ(sheet.result(), QDialog::Accepted);
    }

    std::string Log() const { return folder.read("EngineLog.htm"); }

    platform::MessageBus m_bus;
    platform::ScriptedPrompter m_prompter{m_bus};
};

TEST_F(EngineSettingsFlow, TheEngineAddedAndLoadedInTheDialogsGetsTheOptionsSetInTheSheet) {
    SetOptionsInSheet(3, 1);
    // The controller reads the settings as the program does at start-up.
    CEngineCtrl ctrl;
    ASSERT_EQ(ctrl.m_bLog, 1);
    {
        CEngineManageDlg manager(ctrl, {});
        manager.show();
        AnswerFileDialog("EngineFileDialog", QString::fromStdString(kFairy));
        Child<QToolButton>(manager, "addButton")->click();
        ASSERT_EQ(manager.Rows(), 1);
        Child<QPushButton>(manager, "okButton")->click();
    }
    EXPECT_EQ(ctrl.m_bLog, 1) << "logging goes on once the manager is closed";

    EngineChoice choice;
    {
        CLoadEngine dialog(ctrl, CurrentEngines(ctrl));
        dialog.show();
        auto* red = Child<QComboBox>(dialog, "redEngineCombo");
        ASSERT_EQ(red->count(), 2);
        red->setCurrentIndex(1);
        emit red->activated(1);
        Child<QPushButton>(dialog, "okButton")->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        choice = dialog.Choice();
    }
    EXPECT_EQ(choice.redPath, kFairy);
    EXPECT_EQ(choice.redProtocol, 2);
    ASSERT_TRUE(LoadChosenEngines(ctrl, choice));
    EXPECT_FALSE(ctrl.IsEngineLoaded(0));
    const SettingFile settings;
    EXPECT_EQ(settings.ReadSettingString("Engines", "RedEnginePathName", ""), kFairy);
    EXPECT_EQ(settings.ReadSettingInt("Engines", "RedProtocol", -1), 2);

    // The engine was told the thread count of the sheet, in its protocol's words. It offers its
    // hash as UCI's "Hash", not as UCCI's "hashsize": that line is not sent (it would only answer
    // "No such option").
    EXPECT_NE(Log().find("setoption threads 2"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("setoption hashsize"), std::string::npos) << Log();

    // The game: the controller's "go" line carries the depth of the sheet, and the engine answers it.
    CSearchCtrl limits([&settings](const char* section, const char* key, int fallback) {
        return settings.ReadSettingInt(section, key, fallback);
    });
    limits.LoadSearchMode();
    std::string go;
    limits.BuildGoCommand(GoPosition{}, go, 1, 2, limits.m_nTimeMode, false, false);
    EXPECT_EQ(go, "go depth 3");
    ctrl.m_nCmdSide = SIDE_RED;
    ctrl.SendCommand("position fen " + kStartFen + " - - 0 1");
    ctrl.SendCommand(go);
    std::string line, best;
    const auto deadline = std::chrono::steady_clock::now() + kEngineHang;
    while (best.empty() && std::chrono::steady_clock::now() < deadline)
        if (ctrl.ReadLine(line) && line.rfind("bestmove ", 0) == 0) best = line;
    ASSERT_GE(best.size(), 13u) << best;
    EXPECT_TRUE(best[9] >= 'a' && best[9] <= 'i' && best[10] >= '0' && best[10] <= '9') << best;

    // A new thread count from the sheet reaches the running engine when the controller rereads
    // the settings, as the control thread does after the sheet's OK.
    SetOptionsInSheet(0, 0);
    ctrl.ReadEngineSettings();
    ctrl.SendEngineOptions(1);
    EXPECT_NE(Log().find("setoption threads 1"), std::string::npos);
    EXPECT_EQ(Log().find("setoption hashsize"), std::string::npos);
    ctrl.QuitEngine(SIDE_RED);
}

}  // namespace
