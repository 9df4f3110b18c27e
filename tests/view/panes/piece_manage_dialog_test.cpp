// The piece-set manager and the transparency dialog, offscreen: a real piece folder added through
// the manager (its variant found from the file names, its size from the mark picture), refusals
// as message boxes, the ten-entry limit, removal from the grid; the slider's value in and out.
#include "view/ui/piece_manage_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>

#include <filesystem>
#include <thread>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/gbk_text.h"
#include "common/test_folder.h"
#include "common/test_paths.h"
#include "platform/codepage.h"
#include "platform/command_ids.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"
#include "view/ui/board_set_dialog.h"

namespace fs = std::filesystem;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace piece_manage_dialog_cases {

class PieceManager : public ::testing::Test {
protected:
    PieceManager() { platform::QtTestApp(); }
    void SetUp() override {
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::InstallPrompter(&prompter);
        SetProgramFolder(folder.path());
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        SetProgramFolder("");
    }
    // A copy of the shipped 42-pixel set, its mark renamed as a variant asks.
    std::string CopySet(const std::string& name, const char* mark) {
        const fs::path target = fs::path(folder.path()) / name;
        fs::create_directories(target);
        for (const auto& file : fs::directory_iterator(BuildFolder() + "/bin/Piece/middle"))
            fs::copy_file(file.path(), target / file.path().filename());
        if (std::string(mark) != "mm") fs::rename(target / "mm.png", target / (std::string(mark) + ".png"));
        return target.string() + "/";
    }
    std::vector<std::string> Cells(CPieceManageDlg& dialog, int row) {
        std::vector<std::string> cells;
        for (int column = 0; column < 4; ++column) {
            const QTableWidgetItem* item = dialog.Grid()->item(row, column);
            cells.push_back(item ? item->text().toStdString() : "");
        }
        return cells;
    }

    TestFolder folder;
    platform::ScriptedPrompter prompter{platform::MainBus()};
    ChosenPieceFile chosen;
};

TEST_F(PieceManager, AddsARealSetAndRefusesBadFolders) {
    const std::string mine = CopySet("mine", "mask");
    CPieceManageDlg dialog(nullptr, [this] { return std::optional(chosen); });
    EXPECT_EQ(dialog.windowTitle().toStdString(), "棋子类型定制");
    EXPECT_EQ(dialog.Grid()->rowCount(), 20);
    EXPECT_EQ(dialog.Grid()->horizontalHeaderItem(3)->text().toStdString(), "棋子路径");

    chosen = {mine + "rk.png", PictureFormat::Png};
    dialog.OnAddSet();
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_EQ(SettingFile().ReadSettingString("Piece", "45000", ""), "42*42 PNG|1|" + mine);
    EXPECT_EQ(Cells(dialog, 0), (std::vector<std::string>{"45000", "42*42", "PNG", mine}));
    dialog.show();
    QApplication::processEvents();
    QDir().mkpath(QString::fromStdString(BuildFolder() + "/screenshots"));
    dialog.grab().save(QString::fromStdString(BuildFolder() + "/screenshots/piece_manage_dialog.png"));

    // The PNG set through the BMP filter, and a mark that is not square.
    chosen = {mine + "rk.png", PictureFormat::Bmp};
    dialog.OnAddSet();
    const std::string odd = CopySet("odd", "mm");
    QImage(40, 42, QImage::Format_ARGB32).save(QString::fromStdString(odd + "mm.png"));
    chosen = {odd + "bk.png", PictureFormat::Png};
    dialog.OnAddSet();
    // A mark that is no picture at all.
    const std::string broken = CopySet("broken", "mm");
    folder.write("broken/mm.png", "not a picture");
    chosen = {broken + "bk.png", PictureFormat::Png};
    dialog.OnAddSet();
    ASSERT_EQ(prompter.Asked().size(), 3u);
    EXPECT_EQ(prompter.Asked()[0].text, Gbk("出错了,请检查棋子文件名是否标准!"));
    EXPECT_EQ(prompter.Asked()[1].text, Gbk("出错了,请检查棋子尺寸(宽度和高度)是否相同!"));
    EXPECT_EQ(prompter.Asked()[2].text, Gbk("出错了,无法读取棋子图片!"));
    EXPECT_EQ(SettingFile().ReadSettingString("Piece", "45001", ""), "");
}

// The grid opens with its four columns in view: no sideways scroll bar under an empty grid.
TEST_F(PieceManager, TheGridShowsEveryColumnWithoutScrollingSideways) {
    CPieceManageDlg dialog;
    dialog.show();
    QApplication::processEvents();
    QTableWidget& grid = *dialog.Grid();
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    EXPECT_GE(grid.columnWidth(3), 400) << "the path column keeps its width";
    EXPECT_LE(grid.columnViewportPosition(3) + grid.columnWidth(3), grid.viewport()->width());
    const QString screenshots = QString::fromStdString(BuildFolder() + "/screenshots");
    QDir().mkpath(screenshots);
    dialog.grab().save(screenshots + "/piece_manage_dialog_empty.png");
}

TEST_F(PieceManager, TenSetsAtMostAndRemovalFreesTheRowAndTheChoice) {
    const std::string mine = CopySet("mine", "mm");
    CPieceManageDlg dialog(nullptr, [this] { return std::optional(chosen); });
    chosen = {mine + "bh.png", PictureFormat::Png};
    for (int i = 0; i < 10; ++i) dialog.OnAddSet();
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_EQ(Cells(dialog, 9)[0], "45009");
    dialog.OnAddSet();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, Gbk("超出最大设置数目,请先移除其它不常用棋子类型!"));
    EXPECT_EQ(Cells(dialog, 10)[0], "");

    // Nothing chosen: nothing removed.
    dialog.OnRemoveSet();
    EXPECT_EQ(SettingFile().ReadSettingString("Piece", "45004", ""), "42*42 PNG|0|" + mine);
    SettingFile().WriteSettingInt("Image", "PieceImageIndex", 45004);
    dialog.Grid()->setCurrentCell(4, 2);
    dialog.OnRemoveSet();
    EXPECT_EQ(Cells(dialog, 4), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(SettingFile().ReadSettingString("Piece", "45004", "gone"), "");
    EXPECT_EQ(SettingFile().ReadSettingInt("Image", "PieceImageIndex", 0), platform::ID_PIECES_SMALL);
    // The emptied row stays chosen and has no key: a second removal does nothing.
    dialog.OnRemoveSet();
    EXPECT_EQ(SettingFile().ReadSettingString("Piece", "45005", ""), "42*42 PNG|0|" + mine);

    dialog.OnAddSet();
    EXPECT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(Cells(dialog, 4)[0], "45004");
    // A second dialog shows the same entries.
    CPieceManageDlg again(nullptr, [this] { return std::optional(chosen); });
    EXPECT_EQ(Cells(again, 9)[0], "45009");
}

TEST(BoardSet, TheSliderShowsTheOpacityAndOkReturnsIt) {
    platform::QtTestApp();
    {
        CBoardSet dialog(128);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "棋盘设置");
        EXPECT_EQ(dialog.Slider()->minimum(), 0);
        EXPECT_EQ(dialog.Slider()->maximum(), 255);
        EXPECT_EQ(dialog.Slider()->tickInterval(), 32);
        EXPECT_EQ(dialog.Slider()->value(), 128);
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(QString::fromStdString(BuildFolder() + "/screenshots/board_set_dialog.png"));
        dialog.Slider()->setValue(200);
        dialog.accept();
        EXPECT_EQ(dialog.m_nAlpha, 200);
    }
    CBoardSet cancelled(90);
    cancelled.Slider()->setValue(10);
    cancelled.reject();
    EXPECT_EQ(cancelled.m_nAlpha, 90);
}

}  // namespace piece_manage_dialog_cases
}  // namespace
