#include "online/ui/yt_conn_dialog.h"

#include "base/setting_file.h"
#include "online/account_table.h"
#include "online/ui/message_texts.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "ui_yt_conn_dialog.h"

CYTConnDlg::CYTConnDlg(const SettingFile& settings, SqliteDb& accounts, Servers servers, QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::YTConnDialog>()),
      m_accounts(accounts),
      m_settings(online::LoginSettings::Load(settings, servers.game)) {
    m_ui->setupUi(this);
    // 自定义: the host typed beside the list.
    m_ui->combo1349->addItems(
        {QString::fromUtf8("自定义"), QString::fromStdString(servers.game), QString::fromStdString(servers.match)});
    FillControls();
    connect(m_ui->combo1335, &QComboBox::activated, this, [this](int index) { OnUserChosen(index); });
    connect(m_ui->combo1349, &QComboBox::activated, this, [this](int index) {
        m_settings.serverChoice = index;
        TakeValues();
    });
    connect(m_ui->combo1244, &QComboBox::activated, this, [this](int index) {
        m_settings.savedStyle = index;
        TakeValues();
    });
    connect(m_ui->button1209, &QPushButton::clicked, this, [this] { OnLogin(); });
    connect(m_ui->button1006, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->button1337, &QPushButton::clicked, this, [this] { OnClearAccounts(); });
}

CYTConnDlg::~CYTConnDlg() = default;

void CYTConnDlg::FillControls() {
    m_ui->combo1244->setCurrentIndex(m_settings.savedStyle);
    m_ui->combo1349->setCurrentIndex(m_settings.serverChoice);
    m_ui->edit1205->setText(platform::GbkToQString(m_settings.server));
    m_ui->edit1206->setText(platform::GbkToQString(m_settings.port));
    m_ui->check1207->setChecked(m_settings.guest != 0);
    for (const std::string& name : online::SavedAccountNames(m_accounts))
        m_ui->combo1335->addItem(platform::GbkToQString(name));
    if (m_ui->combo1335->count() > 0) {
        m_ui->combo1335->setCurrentIndex(m_settings.savedNameId);
        m_ui->edit1204->setText(online::kSavedPasswordMark);
    }
    TakeValues();
}

void CYTConnDlg::OnUserChosen(int index) {
    m_settings.savedNameId = index;
    m_ui->edit1204->setText(online::kSavedPasswordMark);
    TakeValues();
}

void CYTConnDlg::TakeValues() {
    m_strUser = platform::QStringToGbk(m_ui->combo1335->currentText());
    m_strPassword = platform::QStringToGbk(m_ui->edit1204->text());
    m_settings.server = platform::QStringToGbk(m_ui->edit1205->text());
    m_settings.port = platform::QStringToGbk(m_ui->edit1206->text());
    m_settings.guest = m_ui->check1207->isChecked() ? 1 : 0;
    m_settings.serverChoice = m_ui->combo1349->currentIndex();
    m_settings.savedStyle = m_ui->combo1244->currentIndex();
    m_nSavedStyle = m_settings.savedStyle;
}

void CYTConnDlg::SaveSettings(const SettingFile& settings) const { m_settings.Save(settings); }

void CYTConnDlg::OnLogin() {
    TakeValues();
    if (m_strUser.empty() && !m_settings.guest) {
        platform::AskUser(kYtNameMissing);
        return;
    }
    accept();
}

void CYTConnDlg::OnClearAccounts() {
    if (platform::AskUser(kYtClearQuestion, {}, platform::Buttons::OkCancel, platform::Icon::Question) !=
        platform::Answer::Ok)
        return;
    online::ClearSavedAccounts(m_accounts);
    reject();
}
