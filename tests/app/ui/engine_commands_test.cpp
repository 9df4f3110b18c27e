// The menu commands of the engine dialogs in the whole program: each goes through the control
// thread, whose answer opens the dialog on the window thread, and what the dialog chose is done.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/chess_doc.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "common/test_paths.h"
#include "engine/engine_ctrl.h"
#include "platform/command_ids.h"
#include "shell_fixture.h"

using namespace platform::command_ids;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace engine_commands_cases {

using shell_test::OnModal;

using shell_test::PumpUntil;

class EngineCommandsTest : public ShellFixture {};

TEST_F(EngineCommandsTest, TheEngineManagerCommandOpensTheManagerThroughTheControlThread) {
    Start();
    auto seen = std::make_shared<bool>(false);
    OnModal(
        "EngineManageDialog", [](QDialog& dialog) { dialog.reject(); }, seen);
    app->Frame()->OnCommand(ID_ENGINE_MANAGER);
    ASSERT_TRUE(PumpUntil([&] { return *seen && g_nCtrlEvent == 0; }));
}

TEST_F(EngineCommandsTest, TheLoadEngineCommandLoadsTheChosenEngineAndItPlaysTheUser) {
    Start();
    CChessDoc* doc = app->Document();
    ASSERT_EQ(doc->Ctrl().AddEngine(FairyStockfishPath(), nullptr), 2);
    auto seen = std::make_shared<bool>(false);
    OnModal(
        "LoadEngineDialog",
        [](QDialog& dialog) {
            auto* red = dialog.findChild<QComboBox*>("redEngineCombo");
            red->setCurrentIndex(1);
            emit red->activated(1);
            dialog.findChild<QPushButton*>("okButton")->click();
        },
        seen);
    app->Frame()->OnCommand(ID_ENGINE_LOAD);
    ASSERT_TRUE(PumpUntil([&] { return *seen && doc->Ctrl().IsEngineLoaded(1); }));
    EXPECT_EQ(SettingFile().ReadSettingString("Engines", "RedEnginePathName", ""), FairyStockfishPath());
    EXPECT_EQ(SettingFile().ReadSettingInt("Engines", "RedProtocol", 0), 2);

    // The engine takes red and moves first; the user has black.
    doc->Clocks().m_nTimeMode = TM_DEPTH;
    doc->Clocks().m_nDepth = 3;
    {
        std::lock_guard lock(g_csRequest);
        g_nEngineSideRequest = SIDE_RED;
    }
    ASSERT_TRUE(PumpUntil([&] { return doc->Game().m_nLastPly > 1; }));
    EXPECT_EQ(doc->Game().m_nSide, SIDE_BLACK) << "the user's turn";
}

// The sheet's OK reaches the loaded engine through the control thread: the new thread count is
// sent to it (the hash size is not: it offers no UCCI "hashsize"), and its next search has the
// new depth.
TEST_F(EngineCommandsTest, TheSettingsSheetsChoicesReachTheLoadedEngine) {
    Start();
    CChessDoc* doc = app->Document();
    ASSERT_EQ(doc->Ctrl().LoadEngine(SIDE_RED, 0, FairyStockfishPath(), nullptr), 2);
    auto seen = std::make_shared<bool>(false);
    OnModal(
        "EngineSettingsSheet",
        [](QDialog& sheet) {
            sheet.findChild<QCheckBox*>("saveLogCheck")->setChecked(true);
            sheet.findChild<QComboBox*>("hashCombo")->setCurrentIndex(0);
            sheet.findChild<QComboBox*>("threadsCombo")->setCurrentIndex(3);
            sheet.findChild<QRadioButton*>("depthTimeRadio")->click();
            auto* depth = sheet.findChild<QCheckBox*>("depthCheck");
            auto* time = sheet.findChild<QCheckBox*>("timeCheck");
            if (!depth->isChecked()) depth->click();
            if (time->isChecked()) time->click();
            sheet.findChild<QSpinBox*>("depthSpin")->setValue(2);
            sheet.findChild<QPushButton*>("okButton")->click();
        },
        seen);
    app->Frame()->OnCommand(ID_ENGINE_SETTINGS);
    ASSERT_TRUE(*seen);
    const auto logHas = [&](const std::string& text) {
        return folder.read("EngineLog.htm").find(text) != std::string::npos;
    };
    // fairy-stockfish offers its threads but no UCCI "hashsize": only the offered option is set.
    ASSERT_TRUE(PumpUntil([&] { return logHas("setoption threads 4"); }));
    EXPECT_FALSE(logHas("setoption hashsize"));
    {
        std::lock_guard lock(g_csRequest);
        g_nEngineSideRequest = SIDE_RED;
    }
    ASSERT_TRUE(PumpUntil([&] { return doc->Game().m_nLastPly > 1; }));
    EXPECT_TRUE(logHas("go depth 2"));
}

}  // namespace engine_commands_cases
}  // namespace
