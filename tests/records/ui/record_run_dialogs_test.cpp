// The sorter's and the converter's dialogs, offscreen, on copies of the real records: the
// widgets' values reach the run, the log and the progress bar follow it while the window
// stays live, the settings are written back, a refused start is shown, and quitting stops a run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/child_widget.h"
#include "common/screenshots.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "platform/qt/folder_picker.h"
#include "platform/qt/folder_tree.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"
#include "records/tool_settings.h"
#include "records/tool_tree.h"
#include "records/ui/converter_dialog.h"
#include "records/ui/sorter_dialog.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace record_run_dialogs_cases {

namespace fs = std::filesystem;

// Runs the event loop until the start button is usable again, which the dialog does once the
// run's last report has been shown. The limit only keeps a hung run from hanging the suite.
bool WaitForRunEnd(QWidget& dialog) {
    QPushButton* start = Child<QPushButton>(dialog, "startButton");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!start->isEnabled() && std::chrono::steady_clock::now() < limit)
        platform::QtTestApp().processEvents(QEventLoop::AllEvents, 50);
    return start->isEnabled();
}

bool Contains(const std::vector<std::string>& listing, const std::string& entry) {
    return std::find(listing.begin(), listing.end(), entry) != listing.end();
}

class RunDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        platform::QtTestApp();
        SetProgramFolder(m_folder.path().string());
        using tool_test::CopyInto;
        using tool_test::DataFile;
        using tool_test::WriteInto;
        CopyInto(DataFile("pgn/chinese-notation-gbk.pgn"), in() / "a-gbk.pgn");
        WriteInto(in() / "b-iccs.pgn", tool_test::FirstGameOf("pgn/iccs-1125-games.pgn"));
        WriteInto(in() / "c-arena.pgn",
                  tool_test::RewrittenRecord(DataFile("pgn/iccs-1125-games.pgn"), "c.pgn", [](CChessRecord& r) {
                      r.m_strSite = Gbk("华山");
                      r.m_strRedTitle = Gbk("9星");
                      r.m_strBlackTitle = Gbk("9星");
                  }));
        WriteInto(in() / "d-cut.pgn", "[Event \"cut\"]\n");
    }
    void TearDown() override { SetProgramFolder(""); }

    fs::path in() const { return m_folder / "in"; }
    fs::path out() const { return m_folder / "out"; }
    QString Text(const fs::path& path) const { return QString::fromStdString(path.string()); }

    TempFolder m_folder;
};

TEST_F(RunDialogs, SorterRunsFromItsWidgetsAndShowsTheLogAndProgress) {
    SettingFile settings;
    CFileClassifyDlg dialog(settings);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("棋谱分离"));
    EXPECT_TRUE(Child<QRadioButton>(dialog, "byTimeRadio")->isChecked());
    QComboBox* rank = Child<QComboBox>(dialog, "rankCombo");
    ASSERT_EQ(rank->count(), 8);
    EXPECT_EQ(rank->itemText(7), QString::fromUtf8("北斗/无上"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "inputEdit")->text(), "/");

    Child<QLineEdit>(dialog, "inputEdit")->setText(Text(in()));
    Child<QLineEdit>(dialog, "outputEdit")->setText(Text(out()));
    rank->setCurrentIndex(1);
    Child<QCheckBox>(dialog, "disconnectBox")->setChecked(true);
    Child<QPushButton>(dialog, "startButton")->click();
    ASSERT_TRUE(WaitForRunEnd(dialog));
    EXPECT_FALSE(dialog.Running());

    const records::SorterOutcome& outcome = dialog.Outcome();
    EXPECT_EQ(outcome.end, records::SorterOutcome::End::Completed);
    EXPECT_EQ(outcome.total, 4);
    EXPECT_EQ(outcome.arena, 1);
    EXPECT_EQ(outcome.failed, 0);
    const std::vector<std::string> listing = tool_test::Listing(out());
    EXPECT_TRUE(Contains(listing, "断线棋谱/"));
    bool rankFiled = false;
    for (const std::string& entry : listing)
        if (Utf8(Gbk(entry)).rfind("华山棋谱/九星及以上棋谱/", 0) == 0 &&
            entry.find("c-arena.pgn") != std::string::npos)
            rankFiled = true;
    EXPECT_TRUE(rankFiled);
    EXPECT_EQ(tool_test::FilesOf(listing).size(), 4u);  // each file once, the unreadable one too
    EXPECT_EQ(Child<QProgressBar>(dialog, "progressBar")->value(), 100);
    EXPECT_FALSE(Child<QPlainTextEdit>(dialog, "logEdit")->toPlainText().isEmpty());
    EXPECT_FALSE(Child<QPlainTextEdit>(dialog, "logEdit")->toPlainText().contains('\r'));
    SaveShot(dialog, "record_sorter");

    records::SorterSettings stored;
    records::LoadSorterFolders(settings, stored);
    EXPECT_EQ(stored.inputFolder, Gbk(in().string()));
    EXPECT_EQ(stored.outputFolder, Gbk(out().string()));
}

TEST_F(RunDialogs, SorterWithoutAPlayerNameSaysSoAndMakesNothing) {
    platform::MessageBus bus;
    platform::ScriptedPrompter prompter(bus);
    platform::InstallPrompter(&prompter);
    SettingFile settings;
    {
        CFileClassifyDlg dialog(settings);
        Child<QLineEdit>(dialog, "inputEdit")->setText(Text(in()));
        Child<QLineEdit>(dialog, "outputEdit")->setText(Text(out()));
        Child<QRadioButton>(dialog, "byPlayerRadio")->click();
        Child<QLineEdit>(dialog, "playerEdit")->setText("   ");
        Child<QPushButton>(dialog, "startButton")->click();
        EXPECT_TRUE(WaitForRunEnd(dialog));
        EXPECT_EQ(dialog.Outcome().end, records::SorterOutcome::End::NotStarted);
    }
    platform::InstallPrompter(nullptr);
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(Utf8(prompter.Asked()[0].text), "请输入弈手名！\n");
    EXPECT_EQ(prompter.Asked()[0].icon, platform::Icon::Error);
    EXPECT_FALSE(fs::exists(out()));
}

TEST_F(RunDialogs, AFolderClickedInTheTreeBecomesTheFolderText) {
    SettingFile settings;
    CFileConvertDlg dialog(settings);
    CTreeFileForderCtrl* tree = Child<CTreeFileForderCtrl>(dialog, "outputTree");
    ASSERT_GT(tree->topLevelItemCount(), 0);
    QTreeWidgetItem* root = tree->topLevelItem(tree->topLevelItemCount() - 1);
    ASSERT_EQ(root->text(0), "/");
    tree->setCurrentItem(root);
    emit tree->itemClicked(root, 0);
    EXPECT_EQ(Child<QLineEdit>(dialog, "outputEdit")->text(), "/");
    // A selection moved by other means leaves the text alone.
    Child<QLineEdit>(dialog, "outputEdit")->setText("typed");
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(Child<QLineEdit>(dialog, "outputEdit")->text(), "typed");
}

TEST_F(RunDialogs, ConverterRunsFromItsWidgetsAndKeepsItsSettings) {
    SettingFile settings;
    {
        CFileConvertDlg dialog(settings);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("棋谱格式批量转换"));
        EXPECT_TRUE(Child<QCheckBox>(dialog, "nameByTitleBox")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "subFoldersBox")->isChecked());
        QComboBox* output = Child<QComboBox>(dialog, "outputFormatCombo");
        ASSERT_EQ(output->count(), 3);
        ASSERT_EQ(Child<QComboBox>(dialog, "inputFormatCombo")->count(), 4);

        Child<QLineEdit>(dialog, "inputEdit")->setText(Text(in()));
        Child<QLineEdit>(dialog, "outputEdit")->setText(Text(out()));
        output->setCurrentIndex(2);
        Child<QCheckBox>(dialog, "nameByTitleBox")->setChecked(false);
        Child<QPushButton>(dialog, "startButton")->click();
        ASSERT_TRUE(WaitForRunEnd(dialog));

        const records::ConverterOutcome& outcome = dialog.Outcome();
        EXPECT_EQ(outcome.end, records::ConverterOutcome::End::Completed);
        EXPECT_EQ(outcome.total, 4);
        EXPECT_EQ(outcome.arenaConverted, 1);
        EXPECT_EQ(outcome.otherConverted, 2);
        EXPECT_EQ(outcome.notConverted, 1);
        EXPECT_EQ(outcome.failed, 0);
        EXPECT_EQ(Child<QProgressBar>(dialog, "progressBar")->value(), 100);
        EXPECT_FALSE(Child<QPlainTextEdit>(dialog, "logEdit")->toPlainText().isEmpty());
        SaveShot(dialog, "record_converter");
    }
    int converted = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out()))
        if (entry.path().extension() == ".mxq") {
            EXPECT_FALSE(tool_test::MovesOfFile(entry.path()).empty()) << entry.path();
            ++converted;
        }
    EXPECT_EQ(converted, 3);

    const records::ConverterSettings stored = records::LoadConverterSettings(settings);
    EXPECT_EQ(stored.inputFolder, Gbk(in().string()));
    EXPECT_EQ(stored.output, records::ConverterOutput::Mxq);
    EXPECT_FALSE(stored.nameByTitle);
    CFileConvertDlg again(settings);
    EXPECT_EQ(Child<QComboBox>(again, "outputFormatCombo")->currentIndex(), 2);
    EXPECT_FALSE(Child<QCheckBox>(again, "nameByTitleBox")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(again, "outputEdit")->text(), Text(out()));
}

// Enter typed in a field of either dialog starts no run and leaves the dialog open: neither
// button is the default that the dialog clicks for Enter.
TEST_F(RunDialogs, EnterInAFieldStartsNoRun) {
    SettingFile settings;
    CFileConvertDlg converter(settings);
    CFileClassifyDlg sorter(settings);
    Child<QRadioButton>(sorter, "byPlayerRadio")->click();
    Child<QLineEdit>(sorter, "playerEdit")->setText(QString::fromUtf8("许银川"));
    struct Case {
        QDialog* dialog;
        std::vector<const char*> fields;
    };
    for (const Case& c :
         {Case{&converter, {"inputEdit", "outputEdit"}}, Case{&sorter, {"inputEdit", "outputEdit", "playerEdit"}}}) {
        Child<QLineEdit>(*c.dialog, "inputEdit")->setText(Text(in()));
        Child<QLineEdit>(*c.dialog, "outputEdit")->setText(Text(out()));
        c.dialog->show();
        for (const char* field : c.fields) {
            QLineEdit* edit = Child<QLineEdit>(*c.dialog, field);
            edit->setFocus();
            for (const auto& [key, modifiers] :
                 {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
                QKeyEvent press(QEvent::KeyPress, key, modifiers);
                QApplication::sendEvent(edit, &press);
                platform::QtTestApp().processEvents();
            }
            EXPECT_TRUE(c.dialog->isVisible()) << field;
            EXPECT_TRUE(Child<QPushButton>(*c.dialog, "startButton")->isEnabled()) << field;
            EXPECT_FALSE(fs::exists(out())) << c.dialog->objectName().toStdString() << " " << field;
        }
        c.dialog->hide();
    }
}

TEST_F(RunDialogs, QuitDuringARunStopsItAndWaitsForIt) {
    for (int copy = 0; copy < 40; ++copy)
        tool_test::WriteInto(in() / "many" / ("g" + std::to_string(copy) + ".pgn"),
                             tool_test::FirstGameOf("pgn/iccs-1125-games.pgn"));
    SettingFile settings;
    CFileConvertDlg dialog(settings);
    Child<QLineEdit>(dialog, "inputEdit")->setText(Text(in()));
    Child<QLineEdit>(dialog, "outputEdit")->setText(Text(out()));
    Child<QCheckBox>(dialog, "subFoldersBox")->setChecked(true);
    dialog.show();
    Child<QPushButton>(dialog, "startButton")->click();
    EXPECT_FALSE(Child<QPushButton>(dialog, "startButton")->isEnabled());
    Child<QPushButton>(dialog, "quitButton")->click();
    // Quit returns only once the run has ended, however far it got.
    EXPECT_FALSE(dialog.Running());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NE(dialog.Outcome().end, records::ConverterOutcome::End::NotStarted);
    EXPECT_LE(dialog.Outcome().arenaConverted + dialog.Outcome().otherConverted + dialog.Outcome().notConverted, 44);
}

}  // namespace record_run_dialogs_cases
}  // namespace
