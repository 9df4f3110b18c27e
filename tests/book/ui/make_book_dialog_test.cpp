// The builder dialog, offscreen: the values it shows and keeps, the controls the game-database
// type turns off, its range checks, and real runs on record files started from it, shown in its
// log and progress, and stopped and awaited by Exit.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "book/book_fixture.h"
#include "book/ui/make_book_dialog.h"
#include "book_ui_fixture.h"
#include "common/child_widget.h"
#include "common/test_paths.h"
#include "platform/messages.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace make_book_dialog_cases {

namespace fs = std::filesystem;

class BuilderDialog : public BookWindowTest {
protected:
    void SetUp() override {
        BookWindowTest::SetUp();
        prompter.SetFallback(platform::Answer::Yes);  // the run's questions go on
        fs::create_directories(folder / "records");
        for (const auto& file : fs::directory_iterator(DataFolder() + "/xqf"))
            fs::copy_file(file.path(), folder / "records" / file.path().filename());
    }
    // Waits for the run to end, handling the run's questions and reports meanwhile.
    static bool WaitForRun(CMakeBookDlg& dialog) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (dialog.Running() && std::chrono::steady_clock::now() < deadline) {
            platform::PumpMessagesWait(1);
            QApplication::processEvents();
        }
        QApplication::processEvents();
        return !dialog.Running();
    }
    void Fill(CMakeBookDlg& dialog, const std::string& output) {
        Child<QLineEdit>(dialog, "folderEdit")->setText(QString::fromStdString((folder / "records").string()));
        Child<QLineEdit>(dialog, "outputEdit")->setText(QString::fromStdString(output));
        Child<QLineEdit>(dialog, "leastMovesEdit")->setText("1");
    }
};

TEST_F(BuilderDialog, ItOpensWithTheKeptValuesTypeOneAndANewOutputName) {
    CMakeBookDlg dialog(*books, 1700000000);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "开局/对局库制作工具");
    EXPECT_EQ(Child<QLineEdit>(dialog, "folderEdit")->text().toStdString(), ProgramFolder());
    EXPECT_EQ(Child<QLineEdit>(dialog, "outputEdit")->text().toStdString(), DefaultBookOutput(1700000000));
    EXPECT_EQ(Child<QLineEdit>(dialog, "filterEdit")->text().toStdString(), ProgramFolder() + "filter.txt");
    EXPECT_EQ(Child<QLineEdit>(dialog, "pickUpPlyEdit")->text(), "60");
    EXPECT_EQ(Child<QLineEdit>(dialog, "leastMovesEdit")->text(), "25");
    EXPECT_EQ(Child<QLineEdit>(dialog, "winRatioEdit")->text(), "0.00");
    EXPECT_EQ(Child<QLineEdit>(dialog, "winWeightEdit")->text(), "2");
    EXPECT_EQ(Child<QLineEdit>(dialog, "drawWeightEdit")->text(), "1");
    EXPECT_EQ(Child<QLineEdit>(dialog, "lostWeightEdit")->text(), "0");
    EXPECT_EQ(Child<QLineEdit>(dialog, "maxScoreEdit")->text(), "32767");
    EXPECT_TRUE(Child<QCheckBox>(dialog, "subDirsBox")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "typeRadio1")->isChecked());
    SaveShot(dialog, "make_book_dialog");
    EXPECT_FALSE(Child<QCheckBox>(dialog, "uploadBox")->isVisible());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "keepBanBox")->isVisible());
    EXPECT_TRUE(fs::exists(folder / "filter.txt"));

    QKeyEvent home(QEvent::KeyRelease, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(Child<QLineEdit>(dialog, "folderEdit"), &home);
    EXPECT_TRUE(Child<QCheckBox>(dialog, "uploadBox")->isVisible());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "keepBanBox")->isVisible());
}

TEST_F(BuilderDialog, TheGameDatabaseTypeTurnsOffThePlyOutputAndFilterFields) {
    CMakeBookDlg dialog(*books);
    Child<QRadioButton>(dialog, "typeRadio5")->click();
    for (const char* name : {"pickUpPlyEdit", "outputEdit", "filterEdit"})
        EXPECT_FALSE(Child<QLineEdit>(dialog, name)->isEnabled()) << name;
    EXPECT_TRUE(Child<QLineEdit>(dialog, "leastMovesEdit")->isEnabled());
    Child<QRadioButton>(dialog, "typeRadio2")->click();
    for (const char* name : {"pickUpPlyEdit", "outputEdit", "filterEdit"})
        EXPECT_TRUE(Child<QLineEdit>(dialog, name)->isEnabled()) << name;
}

TEST_F(BuilderDialog, ANumberOutOfRangeIsReportedAndStartsNothing) {
    const std::string output = (folder / "out.vyn").string();
    {
        CMakeBookDlg dialog(*books);
        Fill(dialog, output);
        Child<QLineEdit>(dialog, "pickUpPlyEdit")->setText("0");
        dialog.OnStart();
        EXPECT_FALSE(dialog.Running());
        Child<QLineEdit>(dialog, "pickUpPlyEdit")->setText("60");
        Child<QLineEdit>(dialog, "winRatioEdit")->setText("1.5");
        dialog.OnStart();
        EXPECT_FALSE(dialog.Running());
        Child<QLineEdit>(dialog, "winRatioEdit")->setText("0.5");
        Child<QLineEdit>(dialog, "folderEdit")->setText("");
        dialog.OnStart();  // an empty records folder: silently nothing
        EXPECT_FALSE(dialog.Running());
        dialog.OnExit();
    }
    EXPECT_EQ(Asked(),
              (std::vector<std::string>{"请输入一个介于 1 和 2048 之间的整数。", "请输入一个介于 0 和 1 之间的数。"}));
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(BuilderDialog, StartBuildsTheBookOnAWorkerAndShowsItsLogAndProgress) {
    const std::string output = (folder / "out.vyn").string();
    CMakeBookDlg dialog(*books);
    Fill(dialog, output);
    dialog.show();
    dialog.OnStart();
    dialog.OnStart();  // a second start while the run goes is ignored
    ASSERT_TRUE(WaitForRun(dialog));
    // The run's own question reached the GUI thread while it stayed responsive; a book not there
    // yet is not said to be overwritten.
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0].rfind("按Tiqu库方式自动修库吗？", 0), 0u);
    EXPECT_EQ(dialog.LastResult(), 1);
    EXPECT_TRUE(fs::exists(output));
    EXPECT_NE(RunSqlite3(output, "select count(*) from qvvyn;"), "0\n");
    EXPECT_FALSE(Child<QPlainTextEdit>(dialog, "logEdit")->toPlainText().isEmpty());
    const QProgressBar* progress = Child<QProgressBar>(dialog, "progressBar");
    EXPECT_EQ(progress->value(), progress->maximum());
    SaveShot(dialog, "make_book_dialog_run");

    // Made again, the book that is there now is said to be overwritten before anything is read.
    dialog.OnStart();
    ASSERT_TRUE(WaitForRun(dialog));
    ASSERT_EQ(Asked().size(), 3u);
    EXPECT_EQ(Asked()[1].rfind("制作新开局库将会覆盖 " + output, 0), 0u);
    EXPECT_EQ(Asked()[2].rfind("按Tiqu库方式自动修库吗？", 0), 0u);
    EXPECT_EQ(dialog.LastResult(), 1);
    dialog.OnExit();
}

TEST_F(BuilderDialog, ExitStopsARunningBuildAndWaitsForIt) {
    fs::copy_file(DataFolder() + "/pgn/iccs-1125-games.pgn", folder / "records" / "games.pgn");
    CMakeBookDlg dialog(*books);
    Fill(dialog, (folder / "big.vyn").string());
    dialog.OnStart();
    dialog.OnExit();
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(BuilderDialog, SaveSettingsAndClosingKeepTheValuesForTheNextOpening) {
    {
        CMakeBookDlg dialog(*books);
        Child<QLineEdit>(dialog, "pickUpPlyEdit")->setText("40");
        Child<QCheckBox>(dialog, "capScoreBox")->setChecked(true);
        dialog.OnSaveSettings();
        EXPECT_EQ(Asked(), (std::vector<std::string>{"已保存设置！"}));
        EXPECT_EQ(SettingFile().ReadSettingInt("EngingSet", "PickUpPly", 0), 40);
        EXPECT_EQ(SettingFile().ReadSettingInt("EngingSet", "bMaxScore", 0), 1);
        EXPECT_EQ(SettingFile().ReadSettingInt("EngingSet", "bFixScore", 1), 0);
        Child<QLineEdit>(dialog, "leastMovesEdit")->setText("30");
        Child<QRadioButton>(dialog, "typeRadio5")->click();
        dialog.OnExit();
    }
    EXPECT_EQ(SettingFile().ReadSettingInt("EngingSet", "LeastMoveBount", 0), 30);
    CMakeBookDlg again(*books);
    EXPECT_EQ(Child<QLineEdit>(again, "pickUpPlyEdit")->text(), "40");
    EXPECT_EQ(Child<QLineEdit>(again, "leastMovesEdit")->text(), "30");
    EXPECT_TRUE(Child<QRadioButton>(again, "typeRadio1")->isChecked());
}

}  // namespace make_book_dialog_cases
}  // namespace
