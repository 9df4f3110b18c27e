// The login dialog and the auto-play options dialog, offscreen: what they show from the settings
// and the saved accounts, what they refuse, and what they save.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <thread>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/child_widget.h"
#include "common/gbk_text.h"
#include "common/screenshots.h"
#include "common/temp_folder.h"
#include "common/test_folder.h"
#include "common/test_paths.h"
#include "online/account_table.h"
#include "online/login_command.h"
#include "online/ui/yt_conn_dialog.h"
#include "online/ui/yt_set_dialog.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"
#include "platform/sqlite_db.h"

namespace fs = std::filesystem;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace online_dialogs_cases {

const std::string kName = Gbk("张三");

// The dialogs' controls, found by their names in the forms.
struct ConnForm {
    explicit ConnForm(QWidget& d)
        : combo1335(Child<QComboBox>(d, "combo1335")),
          edit1204(Child<QLineEdit>(d, "edit1204")),
          combo1349(Child<QComboBox>(d, "combo1349")),
          edit1205(Child<QLineEdit>(d, "edit1205")),
          edit1206(Child<QLineEdit>(d, "edit1206")),
          check1207(Child<QCheckBox>(d, "check1207")),
          combo1244(Child<QComboBox>(d, "combo1244")) {}
    QComboBox* combo1335;
    QLineEdit* edit1204;
    QComboBox* combo1349;
    QLineEdit* edit1205;
    QLineEdit* edit1206;
    QCheckBox* check1207;
    QComboBox* combo1244;
};

struct SetForm {
    explicit SetForm(QWidget& d)
        : check1214(Child<QCheckBox>(d, "check1214")),
          radio1268(Child<QRadioButton>(d, "radio1268")),
          radio1269(Child<QRadioButton>(d, "radio1269")),
          check1372(Child<QCheckBox>(d, "check1372")),
          check1373(Child<QCheckBox>(d, "check1373")),
          edit1419(Child<QLineEdit>(d, "edit1419")) {}
    QCheckBox* check1214;
    QRadioButton* radio1268;
    QRadioButton* radio1269;
    QCheckBox* check1372;
    QCheckBox* check1373;
    QLineEdit* edit1419;
};

class OnlineDialogsTest : public ::testing::Test {
protected:
    OnlineDialogsTest() {
        platform::QtTestApp();
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::InstallPrompter(&m_prompter);
        m_prompter.SetFallback(platform::Answer::Ok);
        SetProgramFolder(m_folder.path().string());
        m_settings.BuildSettingPath();
        m_accounts.open((m_folder.path() / "account.db").string());
        m_accounts.exec("create table account([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vname] TEXT, [vpass] TEXT);");
    }
    ~OnlineDialogsTest() override {
        platform::InstallPrompter(nullptr);
        SetProgramFolder("");
    }
    void SaveAccount(const std::string& name) { online::RememberLogin(m_accounts, name, "pw"); }

    TempFolder m_folder;
    SettingFile m_settings;
    SqliteDb m_accounts;
    platform::ScriptedPrompter m_prompter{platform::MainBus()};
    const CYTConnDlg::Servers m_servers{"game.example", "match.example"};
};

TEST_F(OnlineDialogsTest, AnEmptyAccountTableLeavesNameAndPasswordEmpty) {
    CYTConnDlg dialog(m_settings, m_accounts, m_servers);
    ConnForm form(dialog);
    EXPECT_EQ(form.combo1335->count(), 0);
    EXPECT_EQ(form.edit1204->text(), "");
    EXPECT_EQ(form.edit1205->text(), "game.example");  // the typed host starts as the game server
    EXPECT_EQ(form.edit1206->text(), "3791");
    ASSERT_EQ(form.combo1349->count(), 3);
    EXPECT_EQ(form.combo1349->itemText(2), "match.example");
    // A member log-in needs a name; a guest log-in does not.
    dialog.OnLogin();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(m_prompter.Asked().size(), 1u);
    EXPECT_EQ(m_prompter.Asked()[0].text, Gbk("请输入用户名!"));
    form.check1207->setChecked(true);
    dialog.OnLogin();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strUser, "");
}

TEST_F(OnlineDialogsTest, SavedAccountsShowTheMarkAndTheSettingsComeBack) {
    SaveAccount(kName);
    SaveAccount("second");
    m_settings.WriteSettingInt("YTConn", "SavedNameId", 1);
    m_settings.WriteSettingInt("YTConn", "SavedStyle", 2);
    m_settings.WriteSettingInt("YTConn", "SrvId", 1);
    m_settings.WriteSettingString("YTConn", "YTPort", "4000");
    CYTConnDlg dialog(m_settings, m_accounts, m_servers);
    ConnForm form(dialog);
    ASSERT_EQ(form.combo1335->count(), 2);
    EXPECT_EQ(platform::QStringToGbk(form.combo1335->itemText(0)), kName);
    EXPECT_EQ(form.combo1335->currentText(), "second");
    EXPECT_EQ(form.edit1204->text(), "******");
    EXPECT_EQ(form.edit1204->echoMode(), QLineEdit::Password);  // never shown as text
    EXPECT_EQ(form.combo1244->currentIndex(), 2);
    EXPECT_EQ(form.combo1349->currentIndex(), 1);
    SaveShot(dialog, "yt_conn_dialog");
    // Another saved account puts the mark back over a typed password.
    form.edit1204->setText("typed");
    form.combo1335->setCurrentIndex(0);
    emit form.combo1335->activated(0);
    EXPECT_EQ(form.edit1204->text(), "******");
    form.edit1206->setText("4001");
    form.check1207->setChecked(true);
    dialog.OnLogin();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strUser, kName);
    EXPECT_EQ(dialog.m_strPassword, online::kSavedPasswordMark);
    EXPECT_EQ(dialog.m_nSavedStyle, 2);
    dialog.SaveSettings(m_settings);
    EXPECT_EQ(m_settings.ReadSettingInt("YTConn", "SavedNameId", -1), 0);
    EXPECT_EQ(m_settings.ReadSettingString("YTConn", "YTPort", ""), "4001");
    EXPECT_EQ(m_settings.ReadSettingInt("YTConn", "Guest", -1), 1);
    EXPECT_EQ(m_settings.ReadSettingString("YTConn", "YTServer", ""), "game.example");
}

TEST_F(OnlineDialogsTest, ClearingTheAccountsCancelsTheDialog) {
    SaveAccount(kName);
    {
        m_prompter.Expect(platform::Answer::Cancel);
        CYTConnDlg dialog(m_settings, m_accounts, m_servers);
        dialog.OnClearAccounts();
        EXPECT_EQ(Sqlite3((m_folder.path() / "account.db").string(), "select count(*) from account;"), "1\n");
    }
    CYTConnDlg dialog(m_settings, m_accounts, m_servers);
    dialog.open();
    dialog.OnClearAccounts();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Sqlite3((m_folder.path() / "account.db").string(), "select count(*) from account;"), "0\n");
}

TEST_F(OnlineDialogsTest, TheAutoPlayOptionsKeepTheHiddenSwitchAndRefuseACountOutOfRange) {
    online::AutoPlaySettings stored;
    stored.keepAutoSend = 1;
    stored.joinFast = 0;
    stored.numberCount = 5;
    CYTSetDlg dialog;
    dialog.LoadSettings(stored);
    SetForm form(dialog);
    EXPECT_TRUE(form.radio1269->isChecked());
    EXPECT_FALSE(form.radio1268->isChecked());
    EXPECT_TRUE(form.check1372->isChecked());  // Arena's default
    SaveShot(dialog, "yt_set_dialog");
    EXPECT_FALSE(form.check1373->isVisible());
    dialog.open();
    form.edit1419->setText("10000000");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(m_prompter.Asked().size(), 1u);
    form.edit1419->setText("9999999");
    form.radio1268->setChecked(true);
    form.check1214->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const online::AutoPlaySettings chosen = dialog.Settings();
    EXPECT_EQ(chosen.numberCount, 9999999);
    EXPECT_EQ(chosen.joinFast, 1);
    EXPECT_EQ(chosen.autoJoin, 1);
    EXPECT_EQ(chosen.keepAutoSend, 1);
}

}  // namespace online_dialogs_cases
}  // namespace
