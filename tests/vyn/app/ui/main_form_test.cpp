// The converter's window on Qt's offscreen platform, used as a user would: choose the book, press
// the button, read the caption; and the error box of a failed conversion.
#include "vyn/app/ui/main_form.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "common/child_widget.h"
#include "common/screenshots.h"
#include "common/test_paths.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"
#include "vyn/vyn_book_file.h"

namespace {

namespace fs = std::filesystem;
using vyn::testing::ReadWholeFile;
using vyn::testing::ScratchFolder;
using vyn::testing::VynRow;

void WriteWholeFileOver(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<VynRow> Rows(int count) {
    std::vector<VynRow> rows;
    for (int i = 0; i < count; ++i) {
        char key[17];
        std::snprintf(key, sizeof key, "%016X", (count - i) * 7919);
        rows.push_back(VynRow{key, {i, i * 2, 3, 2, 1, i % 2, 0}});
    }
    return rows;
}

TEST(ConverterForm, StartsAsItIsDescribed) {
    platform::QtTestApp();
    TMainForm form;
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("开局库转换"));
    EXPECT_EQ(form.size(), QSize(427, 192));
    EXPECT_EQ(Child<QLineEdit>(form, "Edit1")->text(), "gorse.vyn");
    EXPECT_EQ(Child<QLineEdit>(form, "Edit2")->text(), "gorse.bin");
    EXPECT_EQ(Child<QPushButton>(form, "Button1")->text(), QString::fromUtf8("开始转换"));
    EXPECT_EQ(Child<QPushButton>(form, "Button2")->text(), QString::fromUtf8("浏览"));
    EXPECT_EQ(Child<QPushButton>(form, "Button3")->text(), QString::fromUtf8("打开目录"));
    EXPECT_EQ(Child<QProgressBar>(form, "ProgressBar1")->maximum(), 100);
    EXPECT_EQ(Child<QPushButton>(form, "Button1")->geometry(), QRect(152, 112, 75, 25));
    // With a bare file name there is no folder to open.
    bool opened = false;
    form.OpenFolder = [&](const std::string&) { opened = true; };
    Child<QPushButton>(form, "Button3")->click();
    EXPECT_FALSE(opened);
}

TEST(ConverterForm, ConvertsTheChosenBook) {
    platform::QtTestApp();
    ScratchFolder folder;
    const std::string source = folder.File("main.vyn");
    vyn::testing::WriteVynBook(source, Rows(1200));
    TMainForm form;
    QString offered;
    form.ChooseSourceFile = [&](QWidget*, const QString& initial) -> std::optional<QString> {
        offered = initial;
        return QString::fromStdString(source);
    };
    std::string openedFolder;
    form.OpenFolder = [&](const std::string& gbkPath) { openedFolder = gbkPath; };

    Child<QPushButton>(form, "Button2")->click();
    EXPECT_EQ(offered, "gorse.vyn");
    EXPECT_EQ(Child<QLineEdit>(form, "Edit1")->text().toStdString(), source);
    EXPECT_EQ(Child<QLineEdit>(form, "Edit2")->text().toStdString(), folder.File("main.bin"));
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("开局库转换"));
    Child<QPushButton>(form, "Button3")->click();
    EXPECT_EQ(openedFolder, fs::path(source).parent_path().string() + "/");

    Child<QPushButton>(form, "Button1")->click();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("转换完成"));
    EXPECT_EQ(Child<QProgressBar>(form, "ProgressBar1")->maximum(), 1200);
    EXPECT_EQ(Child<QProgressBar>(form, "ProgressBar1")->value(), 1200);
    const std::vector<uint8_t> book = ReadWholeFile(folder.File("main.bin"));
    ASSERT_EQ(book.size(), 1200u * 28);
    // The smallest key first: the last row written, 7919.
    EXPECT_EQ(book[0] | book[1] << 8, 7919);
    SaveShot(form, "vyn_converted");

    // A cancelled choice changes nothing, not even the caption.
    form.ChooseSourceFile = [](QWidget*, const QString&) { return std::optional<QString>(); };
    Child<QPushButton>(form, "Button2")->click();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("转换完成"));
    EXPECT_EQ(Child<QLineEdit>(form, "Edit1")->text().toStdString(), source);
}

TEST(ConverterForm, AFailedConversionShowsTheErrorAndKeepsItsCaption) {
    platform::QtTestApp();
    ScratchFolder folder;
    platform::MessageBus bus;
    platform::ScriptedPrompter prompter(bus);
    platform::InstallPrompter(&prompter);
    {
        TMainForm form;
        const std::string missing = folder.File("missing.vyn");
        Child<QLineEdit>(form, "Edit1")->setText(QString::fromStdString(missing));
        Child<QLineEdit>(form, "Edit2")->setText(QString::fromStdString(folder.File("out.bin")));
        Child<QPushButton>(form, "Button1")->click();
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("正在转换..."));
        EXPECT_TRUE(fs::exists(folder.File("out.bin")));
        ASSERT_EQ(prompter.Asked().size(), 1u);
        EXPECT_EQ(prompter.Asked()[0].text, "VDBDatabase1: Database file '" + missing + "' does not exist.");
        EXPECT_EQ(prompter.Asked()[0].icon, platform::Icon::Error);
        EXPECT_EQ(prompter.Asked()[0].buttons, platform::Buttons::Ok);
        SaveShot(form, "vyn_failed");

        Child<QLineEdit>(form, "Edit2")->setText("");
        Child<QPushButton>(form, "Button1")->click();
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("打开文件错误"));
        EXPECT_EQ(prompter.Asked().size(), 1u);
    }
    platform::InstallPrompter(nullptr);
}

// A book whose header says it was being changed when it was let go: its state byte is 1.
void MarkNotClosedProperly(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(42);
    file.put(1);
}

TEST(ConverterForm, ABookNotClosedProperlyIsRepairedOnlyWhenTheUserSaysSoAndItsOriginalIsKept) {
    platform::QtTestApp();
    ScratchFolder folder;
    const std::string source = folder.File("damaged.vyn");
    vyn::testing::WriteVynBook(source, Rows(300));
    MarkNotClosedProperly(source);
    const std::vector<uint8_t> original = ReadWholeFile(source);
    platform::MessageBus bus;
    platform::ScriptedPrompter prompter(bus);
    platform::InstallPrompter(&prompter);
    {
        TMainForm form;
        Child<QLineEdit>(form, "Edit1")->setText(QString::fromStdString(source));
        Child<QLineEdit>(form, "Edit2")->setText(QString::fromStdString(folder.File("damaged.bin")));

        // No: the book is read as it is and stays as it was.
        prompter.Expect(platform::Answer::No);
        Child<QPushButton>(form, "Button1")->click();
        ASSERT_EQ(prompter.Asked().size(), 1u);
        EXPECT_EQ(prompter.Asked()[0].text,
                  "Database file was not correctly closed last time. Do you want to repair it?");
        EXPECT_EQ(prompter.Asked()[0].buttons, platform::Buttons::YesNo);
        EXPECT_EQ(prompter.Asked()[0].icon, platform::Icon::Question);
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("转换完成"));
        EXPECT_EQ(ReadWholeFile(source), original);
        EXPECT_FALSE(fs::exists(source + ".bak"));

        // Yes: repaired, and told where the original is; the original keeps every byte.
        const std::string older = "an older backup";
        WriteWholeFileOver(source + ".bak", older);
        prompter.Expect(platform::Answer::Yes);
        Child<QPushButton>(form, "Button1")->click();
        ASSERT_EQ(prompter.Asked().size(), 3u);
        EXPECT_EQ(prompter.Asked()[2].icon, platform::Icon::Warning);
        const std::string notice = prompter.Asked()[2].text;
        EXPECT_NE(notice.find("Records that could not be copied: 0"), std::string::npos) << notice;
        EXPECT_NE(notice.find("'" + source + " (2).bak'"), std::string::npos) << notice;
        EXPECT_EQ(ReadWholeFile(source + " (2).bak"), original);
        EXPECT_EQ(ReadWholeFile(source + ".bak"), std::vector<uint8_t>(older.begin(), older.end()));
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("转换完成"));
        EXPECT_EQ(ReadWholeFile(folder.File("damaged.bin")).size(), 300u * 28);

        // The repaired book asks nothing the next time.
        Child<QPushButton>(form, "Button1")->click();
        EXPECT_EQ(prompter.Asked().size(), 3u);
    }
    platform::InstallPrompter(nullptr);
}

}  // namespace
