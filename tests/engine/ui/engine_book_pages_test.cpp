// The engine options page and the book options page of the engine settings sheet, offscreen:
// their defaults, refusals and exactly what they write, and what the controller reads back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "dialog_driver.h"
#include "engine/book_settings.h"
#include "engine/engine_custom_settings.h"
#include "engine/ui/engine_custom_page.h"
#include "engine/ui/engine_settings_sheet.h"
#include "engine/ui/opening_book_page.h"
#include "platform/codepage.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/scripted_prompter.h"

namespace {

namespace fs = std::filesystem;

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class OptionPages : public ::testing::Test {
protected:
    void SetUp() override {
        platform::QtTestApp();
        SetProgramFolder(m_folder.path().string());
        platform::InstallPrompter(&m_prompter);
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        SetProgramFolder("");
    }

    std::string Folder() const { return ProgramFolder(); }
    fs::path SettingsPath() const { return fs::path(SettingFile().Path()); }
    std::vector<std::string> KeyLines() const {
        std::ifstream in(SettingsPath(), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find('=') != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    std::vector<std::string> AskedTexts() const {
        std::vector<std::string> texts;
        for (const auto& q : m_prompter.Asked()) texts.push_back(Utf8(q.text));
        return texts;
    }

    TempFolder m_folder;
    platform::MessageBus m_bus;
    platform::ScriptedPrompter m_prompter{m_bus};
};

// ---- Engine options page ----

TEST_F(OptionPages, EnginePageShowsItsDefaultsAndEveryHashAndThreadChoice) {
    CEngineCustomPage page;
    EXPECT_EQ(page.windowTitle(), QString::fromUtf8("引擎个性化设置"));
    auto* hash = Child<QComboBox>(page, "hashCombo");
    auto* threads = Child<QComboBox>(page, "threadsCombo");
    ASSERT_EQ(hash->count(), 13);
    EXPECT_EQ(hash->itemText(0), "64MB");
    EXPECT_EQ(hash->itemText(6), "1GB");
    EXPECT_EQ(hash->itemText(12), "64GB");
    EXPECT_EQ(hash->currentText(), "128MB");
    ASSERT_EQ(threads->count(), 128);
    EXPECT_EQ(threads->itemText(0), "1");
    EXPECT_EQ(threads->itemText(127), "128");
    EXPECT_EQ(threads->currentIndex(), 0);
    const EngineCustomSettings shown = page.Settings();
    EXPECT_EQ(shown.logFile, Folder() + "EngineLog.htm");
    EXPECT_EQ(shown.saveLog + shown.useOpeningBook + shown.useEndgameBook + shown.disabled, 0);
    EXPECT_TRUE(shown.openingBook.empty());
    SaveShot(page, "engine_options_page");
    EXPECT_FALSE(fs::exists(SettingsPath())) << "showing the page writes nothing";
}

TEST_F(OptionPages, EnginePageRefusesAMissingFileNameAndKeepsWhatItCannotShow) {
    const struct {
        const char* check;
        const char* autoLoad;  // may be null
        const char* edit;
        const char* refusal;  // null: accepted
    } cases[] = {
        {"saveLogCheck", nullptr, "logFileEdit", "引擎日志文件名为空，请检查！"},
        {"useOpeningCheck", nullptr, "openingBookEdit", "非法的开局库文件名，请检查！"},
        {"useEndgameCheck", nullptr, "endgameBookEdit", "非法的残局库文件名，请检查！"},
        {"useOpeningCheck", "autoLoadOpeningCheck", "openingBookEdit", nullptr},
        {"useEndgameCheck", "autoLoadEndgameCheck", "endgameBookEdit", nullptr},
    };
    for (const auto& c : cases) {
        fs::remove(SettingsPath());
        CEngineCustomPage page;
        Child<QCheckBox>(page, c.check)->setChecked(true);
        if (c.autoLoad) Child<QCheckBox>(page, c.autoLoad)->setChecked(true);
        Child<QLineEdit>(page, c.edit)->clear();
        const std::size_t asked = m_prompter.Asked().size();
        EXPECT_EQ(page.Apply(), c.refusal == nullptr) << c.check;
        if (c.refusal) {
            ASSERT_EQ(m_prompter.Asked().size(), asked + 1) << c.check;
            EXPECT_EQ(AskedTexts().back(), c.refusal);
            EXPECT_FALSE(fs::exists(SettingsPath())) << c.check;
        } else {
            EXPECT_EQ(m_prompter.Asked().size(), asked);
            EXPECT_EQ(SettingFile().ReadSettingInt("EngingSet", "UseOpenningBook", -1) +
                          SettingFile().ReadSettingInt("EngingSet", "UseEndGameBook", -1),
                      1);
        }
    }
}

TEST_F(OptionPages, EnginePageWritesItsKeysInOrderAndTheControllerReadsThemBack) {
    SettingFile().WriteSettingInt("EngingSet", "OppTime", 7);
    SettingFile().WriteSettingInt("EngingSet", "HashSize", 40);  // not one of the combo's sizes
    fs::create_directories(m_folder.path() / "logs");
    {
        CEngineCustomPage page;
        EXPECT_EQ(Child<QComboBox>(page, "hashCombo")->currentText(), "64GB");
        Child<QCheckBox>(page, "saveLogCheck")->setChecked(true);
        Child<QLineEdit>(page, "logFileEdit")->setText(platform::GbkToQString(Folder() + "logs/Engine.htm"));
        Child<QComboBox>(page, "hashCombo")->setCurrentIndex(3);
        Child<QComboBox>(page, "threadsCombo")->setCurrentIndex(1);
        Child<QCheckBox>(page, "useOpeningCheck")->setChecked(true);
        Child<QLineEdit>(page, "openingBookEdit")->setText("/books/Own.bin");
        fs::remove(SettingsPath());
        ASSERT_TRUE(page.Apply());
    }
    const std::vector<std::string> expected = {"EngineLogFile=logs/Engine.htm",
                                               "OpenningBookFile=/books/Own.bin",
                                               "EndGameBookFile=",
                                               "Disabled=0",
                                               "HashSize=3",
                                               "MultiThreads=1",
                                               "SaveEngineLog=1",
                                               "UseOpenningBook=1",
                                               "UseEndGameBook=0",
                                               "AutoLoadOpenningBook=0",
                                               "AutoLoadEndGameBook=0",
                                               "OppTime=7"};
    EXPECT_EQ(KeyLines(), expected);

    // Read back: the log with the folder in front, the letters' case kept.
    const EngineCustomSettings read = EngineCustomSettings::Load(Folder());
    EXPECT_EQ(read.logFile, Folder() + "logs/Engine.htm");
    EXPECT_EQ(read.hashIndex, 3);
    EXPECT_EQ(read.oppTime, 7);
    // A log name set empty means no log, not the default file.
    ASSERT_TRUE(SettingFile().WriteSettingString("EngingSet", "EngineLogFile", ""));
    EXPECT_EQ(EngineCustomSettings::Load(Folder()).logFile, "");
    ASSERT_TRUE(read.Save(Folder()));

    // A log outside the folder is kept whole; so is one whose folder differs only in case.
    for (const std::string& log : {std::string("/var/tmp/e.htm"), Upper(Folder()) + "X.htm"}) {
        EngineCustomSettings s = read;
        s.logFile = log;
        ASSERT_TRUE(s.Save(Folder()));
        EXPECT_EQ(SettingFile().ReadSettingString("EngingSet", "EngineLogFile", ""), log);
    }
}

// The log's save dialog takes a file that does not exist yet and gives a bare name ".htm".
TEST_F(OptionPages, EnginePageLogDialogAcceptsANewFileAndAddsTheExtension) {
    CEngineCustomPage page;
    page.show();
    auto* edit = Child<QLineEdit>(page, "logFileEdit");
    const QString chosen = platform::GbkToQString(Folder() + "new-log");
    AnswerFileDialog("EngineLogFileDialog", chosen);
    Child<QPushButton>(page, "browseLogButton")->click();
    EXPECT_EQ(edit->text(), chosen + ".htm");
    EXPECT_FALSE(fs::exists(m_folder.path() / "new-log.htm")) << "choosing a file creates none";

    CancelFileDialog("EngineLogFileDialog");
    Child<QPushButton>(page, "browseLogButton")->click();
    EXPECT_EQ(edit->text(), chosen + ".htm") << "a cancelled choice changes nothing";
}

// ---- Book options page ----

TEST_F(OptionPages, BookPageShowsItsDefaultsWithoutASection) {
    COpeningBookPage page;
    EXPECT_EQ(page.windowTitle(), QString::fromUtf8("开(对)局库设置"));
    const BookPageSettings s = page.Settings();
    EXPECT_EQ(s.use.BookPly, 120);
    EXPECT_EQ(s.use.BestValue, 1);
    EXPECT_EQ(s.use.bLocalPri, 1);
    EXPECT_EQ(s.NetMoveTime, 2000);
    EXPECT_EQ(s.bDtctb, 1);
    EXPECT_TRUE(Child<QRadioButton>(page, "dtmRadio")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(page, "greaterRadio")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(page, "bestRadio")->isChecked()) << "the radio pairs are separate groups";
    EXPECT_EQ(s.DjkFile, Folder() + "DJK/djkall.db3");
    EXPECT_EQ(s.use.OccurCount + s.use.MoveScore + s.use.NetVyn + s.use.bAutoMove + s.bUseDjk + s.ChooseIndex, 0);
    EXPECT_EQ(s.use.fMinRatio, 0.0f);
    EXPECT_EQ(Child<QComboBox>(page, "hostCombo")->count(), 3);
    SaveShot(page, "book_options_page");
    EXPECT_FALSE(fs::exists(SettingsPath())) << "showing the page writes nothing";
}

// The page keeps a button for indexing the game database's positions and its progress bar, both
// hidden: nothing uses them.
TEST_F(OptionPages, BookPageHidesItsIndexButtonAndProgressBar) {
    COpeningBookPage page;
    page.show();
    auto* button = Child<QPushButton>(page, "indexButton");
    EXPECT_EQ(button->text(), QString::fromUtf8("为局面搜索建立索引"));
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(Child<QProgressBar>(page, "indexProgress")->isVisible());
    EXPECT_TRUE(Child<QPushButton>(page, "browseDjkButton")->isVisible()) << "the page itself shows";
}

TEST_F(OptionPages, BookPageRangesAndTheRatioWithSixDecimals) {
    COpeningBookPage page;
    const struct {
        const char* spin;
        int typed, kept;
    } cases[] = {{"occurCountSpin", -1, 0},
                 {"occurCountSpin", 1000001, 1000000},
                 {"bookPlySpin", 2049, 2048},
                 {"moveScoreSpin", -1000001, -1000000},
                 {"netMoveTimeSpin", 3600001, 3600000},
                 {"netMoveTimeSpin", -5, 0}};
    for (const auto& c : cases) {
        Child<QSpinBox>(page, c.spin)->setValue(c.typed);
        EXPECT_EQ(Child<QSpinBox>(page, c.spin)->value(), c.kept) << c.spin;
    }
    auto* ratio = Child<QDoubleSpinBox>(page, "minRatioSpin");
    ratio->setValue(1.5);
    EXPECT_EQ(ratio->value(), 1.0);
    ratio->setValue(0.55);
    ASSERT_TRUE(page.Apply());
    EXPECT_EQ(SettingFile().ReadSettingString("SetUIBook", "fMinRatio", ""), "0.550000");
    EXPECT_FLOAT_EQ(ReadCtrlBookSettings(SettingFile()).use.fMinRatio, 0.55f) << "the controller reads it back";
    const std::vector<std::string> lines = KeyLines();
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines.front(), "BookPly=2048");
    EXPECT_EQ(lines[17], "DjkFile=DJK/djkall.db3") << "stored relative to the program folder";
    EXPECT_EQ(lines.back(), "bDtctb=1");
}

TEST_F(OptionPages, BookPageKeepsTheCloudHostAtOnceEvenWhenTheSheetIsCancelled) {
    CMyPropertySheet sheet;
    sheet.findChild<QTabWidget*>()->setCurrentIndex(1);
    SaveShot(sheet, "engine_settings_sheet");
    Child<QComboBox>(sheet, "hostCombo")->setCurrentIndex(2);
    Child<QCheckBox>(sheet, "netVynCheck")->setChecked(true);
    Child<QPushButton>(sheet, "cancelButton")->click();
    EXPECT_EQ(KeyLines(), std::vector<std::string>{"ChooseIndex=2"});
    COpeningBookPage again;
    EXPECT_EQ(Child<QComboBox>(again, "hostCombo")->currentIndex(), 2);
}

TEST_F(OptionPages, BookPageGameDatabaseRefusalsAndReopeningByExactName) {
    std::vector<std::string> opened;
    int closed = 0;
    BookPageServices services;
    services.openGameDatabase = [&](const std::string& file) { opened.push_back(file); };
    services.closeGameDatabase = [&] { ++closed; };
    const std::string db = Folder() + "Games.db3";
    WriteBytes(db, "x");
    COpeningBookPage page(services);
    Child<QCheckBox>(page, "useDjkCheck")->setChecked(true);
    auto* file = Child<QLineEdit>(page, "djkFileEdit");

    file->clear();
    EXPECT_FALSE(page.Apply());
    file->setText(platform::GbkToQString(Folder() + "missing.db3"));
    EXPECT_FALSE(page.Apply());
    ASSERT_EQ(m_prompter.Asked().size(), 2u);
    EXPECT_EQ(AskedTexts(), (std::vector<std::string>{"请输入对局库文件！", "对局库文件不存在，请重新输入！"}));
    EXPECT_EQ(m_prompter.Asked()[0].icon, platform::Icon::Question);
    EXPECT_EQ(m_prompter.Asked()[1].icon, platform::Icon::Error);
    EXPECT_FALSE(fs::exists(SettingsPath()));

    file->setText(platform::GbkToQString(db));
    ASSERT_TRUE(page.Apply());
    ASSERT_TRUE(page.Apply()) << "the same name again";
    EXPECT_EQ(opened, std::vector<std::string>{db}) << "opened once";
    EXPECT_EQ(SettingFile().ReadSettingString("SetUIBook", "DjkFile", ""), "Games.db3") << "its case kept";

    Child<QCheckBox>(page, "useDjkCheck")->setChecked(false);
    ASSERT_TRUE(page.Apply());
    EXPECT_EQ(closed, 1);
}

}  // namespace

namespace {

TEST_F(OptionPages, SheetPlacementIsKeptOnOkAndASavedPlaceWithoutSixNumbersIsIgnored) {
    SettingFile().WriteSettingString("EngineSettingSheet", "WindowPlacement", "10,20,700,600,1");
    {
        CMyPropertySheet sheet;
        sheet.show();
        platform::QtTestApp().processEvents();
        EXPECT_NE(sheet.geometry(), QRect(10, 20, 690, 580)) << "five numbers are not a place";
    }
    SettingFile().WriteSettingString("EngineSettingSheet", "WindowPlacement", "30,40,830,940,1,0");
    CMyPropertySheet sheet;
    sheet.show();
    platform::QtTestApp().processEvents();
    EXPECT_EQ(sheet.geometry(), QRect(30, 40, 800, 900));
    Child<QRadioButton>(sheet, "nodesRadio")->click();
    Child<QPushButton>(sheet, "okButton")->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(SettingFile().ReadSettingString("EngineSettingSheet", "WindowPlacement", ""), "30,40,830,940,1,0");
}

}  // namespace

namespace {

// Over the main window the sheet keeps the size and the page it was left with, but always opens
// centred on that window, wherever it was moved last time.
TEST_F(OptionPages, SheetOpensCentredOverItsWindowAtItsLastSizeAndPage) {
    SettingFile().WriteSettingString("EngineSettingSheet", "WindowPlacement", "30,40,830,940,1,0");
    SettingFile().WriteSettingInt("EngineSettingSheet", "ActivePage", 2);
    QWidget owner;
    owner.setGeometry(200, 150, 1000, 800);
    owner.show();
    CMyPropertySheet sheet(&owner);
    sheet.show();
    platform::QtTestApp().processEvents();
    EXPECT_EQ(sheet.size(), QSize(800, 900));
    // Centred up to the window frame's few pixels.
    EXPECT_NEAR(sheet.geometry().center().x(), owner.geometry().center().x(), 3);
    EXPECT_NEAR(sheet.geometry().center().y(), owner.geometry().center().y(), 3);
    EXPECT_EQ(sheet.findChild<QTabWidget*>()->currentIndex(), 2);
}

// The pages are applied book, search mode, engine options, rules: a refusal of the engine options
// page leaves the first two saved and the last two not, and the sheet open on the refusing page.
TEST_F(OptionPages, SheetStopsAtTheEnginePagesRefusalAfterTheBookAndSearchPagesSaved) {
    CMyPropertySheet sheet;
    sheet.show();
    Child<QCheckBox>(sheet, "saveLogCheck")->setChecked(true);
    Child<QLineEdit>(sheet, "logFileEdit")->clear();
    Child<QCheckBox>(sheet, "autoRuleBox")->setChecked(true);
    Child<QPushButton>(sheet, "okButton")->click();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{"引擎日志文件名为空，请检查！"});
    EXPECT_EQ(sheet.findChild<QTabWidget*>()->currentIndex(), 2);
    const SettingFile settings;
    EXPECT_EQ(settings.ReadSettingInt("SetUIBook", "BookPly", -1), 120);
    EXPECT_EQ(settings.ReadSettingInt("SearchMode", "SearchMode", -1), 6);
    EXPECT_EQ(settings.ReadSettingInt("EngingSet", "SaveEngineLog", -1), -1);
    EXPECT_EQ(settings.ReadSettingInt("ChessRule", "AutoRule", -1), -1);
    EXPECT_EQ(settings.ReadSettingInt("EngineSettingSheet", "ActivePage", -1), -1);
}

}  // namespace
