// The link's timing adjustment dialog on Qt's offscreen platform: it shows the stored values, OK
// writes what the widgets hold, a time out of range is refused with the dialog left open, and
// Cancel writes nothing.
#include "link/ui/adjust_timer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/screenshots.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "platform/messages.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"

namespace {

class AdjustTimerDialog : public ::testing::Test {
protected:
    void SetUp() override {
        platform::QtTestApp();
        SetProgramFolder(folder.path().string() + "/");
        settings.BuildSettingPath();
        platform::InstallPrompter(&prompter);
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        SetProgramFolder("");
    }

    TempFolder folder;
    platform::MessageBus bus;
    platform::ScriptedPrompter prompter{bus};
    SettingFile settings;
};

TEST_F(AdjustTimerDialog, ShowsTheStoredValuesWithTheSevenInputStyles) {
    WriteLinkTiming(settings, {300, 420, 15, 1, 0, 1, 1, 5});
    CAdjustTimerDlg dialog(settings);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("图形连线实时调整"));
    EXPECT_EQ(dialog.TimeEdit(0)->text(), "300");
    EXPECT_EQ(dialog.TimeEdit(1)->text(), "420");
    EXPECT_EQ(dialog.TimeEdit(2)->text(), "15");
    EXPECT_TRUE(dialog.TimeCheck(0)->isChecked());
    EXPECT_FALSE(dialog.TimeCheck(1)->isChecked());
    EXPECT_TRUE(dialog.TimeCheck(2)->isChecked());
    EXPECT_EQ(dialog.TimeCheck(2)->text(), QString::fromUtf8("防超时"));
    EXPECT_TRUE(dialog.InputCheck()->isChecked());
    EXPECT_EQ(dialog.InputCheck()->text(), QString::fromUtf8("启  用"));
    ASSERT_EQ(dialog.InputStyle()->count(), 7);
    EXPECT_EQ(dialog.InputStyle()->itemText(0), QString::fromUtf8("Qorvel自动判断"));
    EXPECT_EQ(dialog.InputStyle()->itemText(2), QString::fromUtf8("消息模式POST"));
    EXPECT_EQ(dialog.InputStyle()->itemText(6), QString::fromUtf8("模拟拖拽（慢）"));
    EXPECT_EQ(dialog.InputStyle()->currentIndex(), 5);
    SaveShot(dialog, "link_timing_dialog");

    settings.WriteSettingInt("MyConnect", "nMoveStyle", 9);
    CAdjustTimerDlg outOfRange(settings);
    EXPECT_EQ(outOfRange.InputStyle()->currentIndex(), 0);
}

TEST_F(AdjustTimerDialog, OkWritesTheWidgetsValues) {
    CAdjustTimerDlg dialog(settings);
    dialog.TimeEdit(1)->setText("600");
    dialog.TimeEdit(2)->setText(" 30 ");
    dialog.TimeCheck(1)->setChecked(true);
    dialog.TimeCheck(2)->setChecked(true);
    dialog.InputCheck()->setChecked(true);
    dialog.InputStyle()->setCurrentIndex(3);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const LinkTimingValues expected{0, 600, 30, 0, 1, 1, 1, 3};
    EXPECT_EQ(dialog.Values(), expected);
    EXPECT_EQ(ReadLinkTiming(settings), expected);
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(AdjustTimerDialog, ATimeOutOfRangeIsRefusedAndNothingIsWritten) {
    WriteLinkTiming(settings, {10, 20, 30, 0, 0, 0, 0, 0});
    for (const char* text : {"100001", "-1", "12a", ""}) {
        SCOPED_TRACE(text);
        CAdjustTimerDlg dialog(settings);
        dialog.show();
        dialog.TimeCheck(0)->setChecked(true);
        dialog.TimeEdit(0)->setText("100000");
        dialog.TimeEdit(2)->setText(text);
        const std::size_t before = prompter.Asked().size();
        dialog.accept();
        ASSERT_EQ(prompter.Asked().size(), before + 1);
        EXPECT_NE(prompter.Asked().back().text.find("100000"), std::string::npos);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(ReadLinkTiming(settings), (LinkTimingValues{10, 20, 30, 0, 0, 0, 0, 0}));
        dialog.TimeEdit(2)->setText("100000");
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << "the upper bound itself is accepted";
        EXPECT_EQ(ReadLinkTiming(settings), (LinkTimingValues{100000, 20, 100000, 1, 0, 0, 0, 0}));
        WriteLinkTiming(settings, {10, 20, 30, 0, 0, 0, 0, 0});
    }
}

TEST_F(AdjustTimerDialog, CancelWritesNothing) {
    CAdjustTimerDlg dialog(settings);
    dialog.TimeEdit(0)->setText("77");
    dialog.TimeCheck(0)->setChecked(true);
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ReadLinkTiming(settings), LinkTimingValues{});
}

}  // namespace
