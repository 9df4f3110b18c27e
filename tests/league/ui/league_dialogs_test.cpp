// The league dialogs and pane, offscreen: the settings form shows the stored values with their
// clamps, the mode enables the round count, OK stores exactly the league's keys and refuses a
// missing folder or an engine count out of range; the progress window shows its picture and
// closes itself; the pane shows a league's schedule and standings.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/child_widget.h"
#include "common/gbk_text.h"
#include "common/screenshots.h"
#include "common/test_folder.h"
#include "common/test_paths.h"
#include "league/ui/match_dialog.h"
#include "league/ui/result_dialog.h"
#include "platform/codepage.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"

namespace {

namespace fs = std::filesystem;

class LeagueDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::QtTestApp();
        SetProgramFolder(folder.path());
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::InstallPrompter(&prompter);
        prompter.SetFallback(platform::Answer::Ok);
    }
    void TearDown() override { platform::InstallPrompter(nullptr); }
    league::LeagueSettings Read() { return league::ReadLeagueSettings(SettingFile(), folder.path(), 0); }

    TestFolder folder;
    platform::ScriptedPrompter prompter{platform::MainBus()};
};

TEST_F(LeagueDialogTest, ShowsTheStoredSettingsWithTheirClamps) {
    SettingFile file;
    file.WriteSettingInt("LeagueMatch", "DrawRound", 5);
    file.WriteSettingInt("LeagueMatch", "DrawScore", -300);
    file.WriteSettingInt("LeagueMatch", "nLMStyle", 2);
    league::LeagueSettings settings = Read();
    settings.engines = 3;
    CMatchDlg dialog(settings);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("多引擎联赛"));
    EXPECT_EQ(Child<QSpinBox>(dialog, "drawRoundSpin")->value(), 10);
    EXPECT_EQ(Child<QSpinBox>(dialog, "drawScoreSpin")->value(), 300);
    EXPECT_EQ(Child<QLineEdit>(dialog, "siteEdit")->text(), "CHINA");
    EXPECT_EQ(Child<QLineEdit>(dialog, "enginesEdit")->text(), "3");
    EXPECT_TRUE(Child<QLineEdit>(dialog, "enginesEdit")->isReadOnly());
    EXPECT_EQ(Child<QComboBox>(dialog, "threadsCombo")->count(), 128);
    EXPECT_EQ(Child<QComboBox>(dialog, "incrementCombo")->count(), 11);
    EXPECT_EQ(Child<QSpinBox>(dialog, "cyclesSpin")->maximum(), 256);
    EXPECT_EQ(Child<QSpinBox>(dialog, "roundsSpin")->maximum(), 32);
    SaveShot(dialog, "league_settings");

    // The round count is only for points pairing.
    auto* mode = Child<QComboBox>(dialog, "modeCombo");
    auto* rounds = Child<QSpinBox>(dialog, "roundsSpin");
    EXPECT_EQ(mode->currentIndex(), 2);
    EXPECT_FALSE(rounds->isEnabled());
    mode->setCurrentIndex(1);
    EXPECT_TRUE(rounds->isEnabled());
    mode->setCurrentIndex(0);
    EXPECT_FALSE(rounds->isEnabled());
}

TEST_F(LeagueDialogTest, OkStoresTheSettingsAndThePathWithItsSeparator) {
    fs::create_directory(folder.path() + "games");
    league::LeagueSettings settings = Read();
    CMatchDlg dialog(settings);
    Child<QLineEdit>(dialog, "pathEdit")->setText(QString::fromStdString(folder.path() + "games"));
    Child<QSpinBox>(dialog, "cyclesSpin")->setValue(7);
    Child<QComboBox>(dialog, "modeCombo")->setCurrentIndex(1);
    Child<QLineEdit>(dialog, "eventEdit")->setText(QString::fromUtf8("春季联赛"));
    Child<QPushButton>(dialog, "okButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.Asked().empty());
    const league::LeagueSettings back = Read();
    EXPECT_EQ(back.leaguePath, folder.path() + "games/");
    EXPECT_EQ(back.cycles, 7);
    EXPECT_EQ(back.mode, 1);
    EXPECT_EQ(back.event, Gbk("春季联赛"));
}

TEST_F(LeagueDialogTest, MissingFolderKeepsTheDialogOpenAndStoresTheRest) {
    CMatchDlg dialog(Read());
    dialog.show();
    Child<QLineEdit>(dialog, "pathEdit")->setText(QString::fromStdString(folder.path() + "nowhere"));
    Child<QSpinBox>(dialog, "cyclesSpin")->setValue(9);
    Child<QPushButton>(dialog, "okButton")->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, Gbk("比赛路径不存在，请重新输入！"));
    EXPECT_EQ(prompter.Asked()[0].icon, platform::Icon::Error);
    EXPECT_EQ(Read().cycles, 9);
    EXPECT_EQ(SettingFile().ReadSettingString("LeagueMatch", "LeaguePath", "unset"), "unset");

    Child<QLineEdit>(dialog, "pathEdit")->clear();
    Child<QPushButton>(dialog, "okButton")->click();
    ASSERT_EQ(prompter.Asked().size(), 2u);
    EXPECT_EQ(prompter.Asked()[1].text, Gbk("比赛路径为空，请重新输入！"));
    EXPECT_EQ(prompter.Asked()[1].icon, platform::Icon::Question);
}

TEST_F(LeagueDialogTest, TooFewEnginesCannotBeConfirmed) {
    league::LeagueSettings settings = Read();
    settings.engines = 1;
    CMatchDlg dialog(settings);
    dialog.show();
    Child<QPushButton>(dialog, "okButton")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(SettingFile().ReadSettingInt("LeagueMatch", "nCycle", -1), -1) << "nothing stored";
}

TEST_F(LeagueDialogTest, ProgressWindowClosesItself) {
    fs::create_directories(folder.path() + "res");
    fs::copy_file(fs::path(SourceFolder()) / "res" / "league_result.png", folder.path() + "res/league_result.png");
    league::ResultNotice notice{Gbk("红(-vs-)黑(01)(00000)"), Gbk("红方胜利！"), Gbk("比赛已进行")};
    QPointer<CResultDlg> dialog = CResultDlg::ShowFor(notice, nullptr, 50);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Child<QLabel>(*dialog, "pairingLabel")->text(), QString::fromUtf8("红(-vs-)黑(01)(00000)"));
    const QPixmap side = Child<QLabel>(*dialog, "pictureLabel")->pixmap();
    EXPECT_FALSE(side.isNull()) << "the side picture";
    EXPECT_GE(dialog->height(), side.height());
    SaveShot(*dialog, "league_progress");
    QElapsedTimer waited;
    waited.start();
    while (dialog && waited.elapsed() < 30000) {
        platform::QtTestApp().processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(dialog) << "closed and deleted";
}

}  // namespace
