#include "gamedb/ui/djk_export_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <filesystem>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "platform/qt/folder_picker.h"
#include "platform/qt/qt_test_app.h"

namespace fs = std::filesystem;

class DjkExportDialogTest : public ::testing::Test {
protected:
    DjkExportDialogTest() {
        platform::QtTestApp();
        SetProgramFolder(m_folder.path().string());
        m_settings.BuildSettingPath();
    }
    ~DjkExportDialogTest() override { SetProgramFolder(""); }

    TempFolder m_folder;
    SettingFile m_settings;
};

// Each format gives its extension and ICCS flag; the defaults are PGN and no folder.
TEST_F(DjkExportDialogTest, FormatsGiveTheirExtensionAndIccsFlag) {
    CDjkExportDlg dialog(m_settings);
    EXPECT_EQ(dialog.Format()->currentIndex(), 0);
    EXPECT_EQ(dialog.Folder()->Edit()->text(), "");
    const fs::path shots = fs::path(BuildFolder()) / "screenshots";
    fs::create_directories(shots);
    dialog.show();
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString((shots / "djk_export_dialog.png").string())));
    struct Case {
        int index;
        const char* ext;
        int iccs;
        DjkExportStyle style;
    };
    for (const Case& c : {Case{2, "mxq", 0, DjkExportStyle::Mxq}, Case{1, "pgn", 1, DjkExportStyle::IccsPgn},
                          Case{0, "pgn", 0, DjkExportStyle::Pgn}}) {
        dialog.Format()->setCurrentIndex(c.index);
        EXPECT_EQ(dialog.m_strExt, c.ext) << c.index;
        EXPECT_EQ(dialog.m_bIccs, c.iccs) << c.index;
        EXPECT_EQ(dialog.Style(), c.style) << c.index;
    }
}

// Confirming makes the typed folder with its parents and keeps both choices for the next time;
// cancelling keeps nothing; a stored style out of range reads as PGN.
TEST_F(DjkExportDialogTest, ConfirmMakesTheFolderAndKeepsTheChoices) {
    const fs::path wanted = m_folder.path() / "a" / "b" / "c";
    {
        CDjkExportDlg dialog(m_settings);
        dialog.Format()->setCurrentIndex(2);
        dialog.Folder()->Edit()->setText(QString::fromStdString(wanted.string()));
        dialog.reject();
    }
    EXPECT_EQ(m_settings.ReadSettingInt("DJK", "OutputStyle", -1), -1);
    EXPECT_FALSE(fs::exists(wanted));
    {
        CDjkExportDlg dialog(m_settings);
        dialog.Format()->setCurrentIndex(2);
        dialog.Folder()->Edit()->setText(QString::fromStdString(wanted.string()));
        dialog.accept();
        EXPECT_EQ(dialog.m_strFolder, wanted.string());
    }
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_EQ(m_settings.ReadSettingInt("DJK", "OutputStyle", -1), 2);
    EXPECT_EQ(m_settings.ReadSettingString("DJK", "OutputFolder", ""), wanted.string());
    CDjkExportDlg again(m_settings);
    EXPECT_EQ(again.Format()->currentIndex(), 2);
    EXPECT_EQ(again.m_strExt, "mxq");
    EXPECT_EQ(again.Folder()->Edit()->text().toStdString(), wanted.string());

    m_settings.WriteSettingInt("DJK", "OutputStyle", 7);
    CDjkExportDlg damaged(m_settings);
    EXPECT_EQ(damaged.Format()->currentIndex(), 0);
    EXPECT_EQ(damaged.m_strExt, "pgn");
}
