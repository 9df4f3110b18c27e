#include "online/ui/yt_set_dialog.h"

#include "online/ui/message_texts.h"
#include "platform/prompter.h"
#include "ui_yt_set_dialog.h"

CYTSetDlg::CYTSetDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::YTSetDialog>()) {
    m_ui->setupUi(this);
    m_ui->check1373->hide();
    connect(m_ui->button1212, &QPushButton::clicked, this, &CYTSetDlg::accept);
    connect(m_ui->button1213, &QPushButton::clicked, this, &QDialog::reject);
}

CYTSetDlg::~CYTSetDlg() = default;

void CYTSetDlg::LoadSettings(const online::AutoPlaySettings& settings) {
    m_settings = settings;
    m_ui->check1214->setChecked(settings.autoJoin != 0);
    m_ui->check1215->setChecked(settings.autoAgree != 0);
    m_ui->check1216->setChecked(settings.autoLeave != 0);
    m_ui->check1372->setChecked(settings.arena != 0);
    (settings.joinFast == 1 ? m_ui->radio1268 : m_ui->radio1269)->setChecked(true);
    m_ui->check1371->setChecked(settings.autoJudge != 0);
    m_ui->check1373->setChecked(settings.keepAutoSend != 0);
    m_ui->check1374->setChecked(settings.enableCount != 0);
    m_ui->edit1419->setText(QString::number(settings.numberCount));
    m_ui->check1390->setChecked(settings.ytShutdown != 0);
}

void CYTSetDlg::accept() {
    bool number = false;
    const qlonglong count = m_ui->edit1419->text().trimmed().toLongLong(&number);
    if (!number || count < 0 || count > online::AutoPlaySettings::kMaxGameCount) {
        platform::AskUser(kYtCountRange, {}, platform::Buttons::Ok, platform::Icon::Warning);
        m_ui->edit1419->setFocus();
        m_ui->edit1419->selectAll();
        return;
    }
    m_settings.autoJoin = m_ui->check1214->isChecked();
    m_settings.autoAgree = m_ui->check1215->isChecked();
    m_settings.autoLeave = m_ui->check1216->isChecked();
    m_settings.arena = m_ui->check1372->isChecked();
    m_settings.joinFast = m_ui->radio1268->isChecked() ? 1 : 0;
    m_settings.autoJudge = m_ui->check1371->isChecked();
    m_settings.keepAutoSend = m_ui->check1373->isChecked();
    m_settings.enableCount = m_ui->check1374->isChecked();
    m_settings.numberCount = static_cast<int>(count);
    m_settings.ytShutdown = m_ui->check1390->isChecked();
    QDialog::accept();
}
