// The header editor and the association dialog, offscreen: values in and out of the forms,
// the result radios in their group order, and what OK and Cancel leave behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/child_widget.h"
#include "common/screenshots.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "platform/file_names.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"
#include "records/tool_test_support.h"
#include "records/ui/association_dialog.h"
#include "records/ui/header_editor_dialog.h"

namespace {

namespace fs = std::filesystem;

TEST(HeaderEditorDialog, ShowsTheFieldsAndGivesBackWhatWasTyped) {
    platform::QtTestApp();
    ChessFileInfo dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("编辑棋谱信息"));
    records::HeaderFields fields{Gbk("全国象棋个人赛"), "2024-05-01", Gbk("第三轮"), Gbk("北京"), Gbk("广东"),
                                 Gbk("许银川"),         Gbk("上海"),  Gbk("胡荣华"), RESULT_NONE};
    dialog.SetFields(fields);
    EXPECT_TRUE(Child<QRadioButton>(dialog, "unknownRadio")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(dialog, "redEdit")->text(), QString::fromUtf8("许银川"));
    SaveShot(dialog, "header_editor");

    Child<QLineEdit>(dialog, "siteEdit")->setText(QString::fromUtf8("上海"));
    Child<QLineEdit>(dialog, "roundEdit")->clear();
    Child<QRadioButton>(dialog, "blackWinRadio")->click();
    const records::HeaderFields back = dialog.Fields();
    EXPECT_EQ(back.result, RESULT_BLACKWIN);
    EXPECT_EQ(Utf8(back.site), "上海");
    EXPECT_EQ(back.round, "");
    EXPECT_EQ(Utf8(back.event), "全国象棋个人赛");
    EXPECT_EQ(Utf8(back.black), "胡荣华");

    struct Case {
        const char* radio;
        int result;
    };
    for (const Case& c : {Case{"unknownRadio", RESULT_NONE}, Case{"redWinRadio", RESULT_REDWIN},
                          Case{"drawRadio", RESULT_DRAW}, Case{"blackWinRadio", RESULT_BLACKWIN}}) {
        fields.result = c.result;
        dialog.SetFields(fields);
        EXPECT_TRUE(Child<QRadioButton>(dialog, c.radio)->isChecked()) << c.radio;
        EXPECT_EQ(dialog.Fields().result, c.result) << c.radio;
    }
}

class AssociationDialog : public ::testing::Test {
protected:
    void SetUp() override {
        platform::QtTestApp();
        SetProgramFolder(m_folder.path().string());
        m_places = {m_folder / "data", m_folder / "config"};
    }
    void TearDown() override { SetProgramFolder(""); }

    std::vector<QCheckBox*> Boxes(QWidget& dialog) {
        std::vector<QCheckBox*> boxes;
        for (const char* name : {"fenBox", "pgnBox", "xqfBox", "mxqBox", "cheBox", "chnBox", "ccmBox"})
            boxes.push_back(Child<QCheckBox>(dialog, name));
        return boxes;
    }

    TempFolder m_folder;
    records::AssociationPlaces m_places;
};

TEST_F(AssociationDialog, SelectAllThenCancelChangesNoFileButKeepsTheBoxes) {
    SettingFile settings;
    records::AssociationChoices none{};
    records::SaveAssociationChoices(settings, none);
    {
        CRegisterDlg dialog(settings, platform::ExecutablePath(), m_places);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("棋谱格式关联"));
        for (QCheckBox* box : Boxes(dialog)) EXPECT_FALSE(box->isChecked());
        Child<QPushButton>(dialog, "selectAllButton")->click();
        for (QCheckBox* box : Boxes(dialog)) EXPECT_TRUE(box->isChecked());
        SaveShot(dialog, "association");
        Child<QPushButton>(dialog, "cancelButton")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(fs::exists(m_places.dataHome));
    EXPECT_FALSE(fs::exists(m_places.configHome));
    const records::AssociationChoices all = {true, true, true, true, true, true, true};
    EXPECT_EQ(records::LoadAssociationChoices(settings), all);
}

TEST_F(AssociationDialog, OkAssociatesTheCheckedTypes) {
    SettingFile settings;
    {
        CRegisterDlg dialog(settings, platform::ExecutablePath(), m_places);
        const std::vector<QCheckBox*> boxes = Boxes(dialog);
        for (QCheckBox* box : boxes) EXPECT_TRUE(box->isChecked());  // every box on by default
        boxes[4]->setChecked(false);                                 // .che
        Child<QPushButton>(dialog, "okButton")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const std::string entry = ReadBytes(m_places.dataHome / "applications/qorvel.desktop");
    EXPECT_NE(entry.find("application/x-xiangqi-ccm;"), std::string::npos);
    EXPECT_EQ(entry.find("application/x-xiangqi-che;"), std::string::npos);
    EXPECT_FALSE(records::LoadAssociationChoices(settings)[4]);
    EXPECT_TRUE(records::LoadAssociationChoices(settings)[5]);
}

TEST_F(AssociationDialog, AFailedAssociationIsShown) {
    platform::MessageBus bus;
    platform::ScriptedPrompter prompter(bus);
    platform::InstallPrompter(&prompter);
    WriteBytes(m_folder / "data", "a file where the data folder should be");
    SettingFile settings;
    {
        CRegisterDlg dialog(settings, platform::ExecutablePath(), m_places);
        Child<QPushButton>(dialog, "okButton")->click();
    }
    platform::InstallPrompter(nullptr);
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(Utf8(prompter.Asked()[0].text).rfind("无法写入文件关联：", 0), 0u);
    EXPECT_EQ(prompter.Asked()[0].icon, platform::Icon::Error);
}

}  // namespace
