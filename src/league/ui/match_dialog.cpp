#include "league/ui/match_dialog.h"

#include <QFileDialog>

#include "base/setting_file.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "ui_match_dialog.h"

using platform::GbkToQString;
using platform::QStringToGbk;

CMatchDlg::CMatchDlg(const league::LeagueSettings& settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::MatchDialog>()), m_settings(settings) {
    m_ui->setupUi(this);
    for (int i = 1; i <= league::kMaxThreads; ++i) m_ui->threadsCombo->addItem(QString::number(i));
    for (int i = 0; i < league::kIncrementChoices; ++i) m_ui->incrementCombo->addItem(QString::number(i));
    m_ui->modeCombo->addItems({QString::fromUtf8("循环赛"), QString::fromUtf8("积分编排"), QString::fromUtf8("1对多")});
    // The thread count is the engine settings' unless those are switched off.
    m_ui->threadsCombo->setEnabled(SettingFile().ReadSettingInt("EngingSet", "Disabled", 0) == 0);

    const league::LeagueSettings& v = m_settings;
    m_ui->eventEdit->setText(GbkToQString(v.event));
    m_ui->siteEdit->setText(GbkToQString(v.site));
    m_ui->organiserEdit->setText(GbkToQString(v.organiser));
    m_ui->enginesEdit->setText(QString::number(v.engines));
    m_ui->threadsCombo->setCurrentIndex(v.threadsIndex);
    m_ui->cyclesSpin->setValue(v.cycles);
    m_ui->modeCombo->setCurrentIndex(v.mode);
    m_ui->roundsSpin->setValue(v.maxRounds);
    m_ui->baseSpin->setValue(v.baseMinutes);
    m_ui->stepSpin->setValue(v.stepSeconds);
    m_ui->byoSpin->setValue(v.byoSeconds);
    m_ui->incrementCombo->setCurrentIndex(v.incrementSeconds);
    m_ui->periodCheck->setChecked(v.period != 0);
    m_ui->periodMovesSpin->setValue(v.periodMoves);
    m_ui->periodMinutesSpin->setValue(v.periodMinutes);
    m_ui->pathEdit->setText(GbkToQString(v.leaguePath));
    m_ui->openingsEdit->setText(GbkToQString(v.openingsFile));
    m_ui->autoDrawCheck->setChecked(v.autoDraw != 0);
    m_ui->drawRoundSpin->setValue(v.drawRound);
    m_ui->drawScoreSpin->setValue(v.drawScore);
    m_ui->pauseSpin->setValue(v.pauseMinutes);
    m_ui->logCheck->setChecked(v.saveLog != 0);
    m_ui->shutDownCheck->setChecked(v.shutDown != 0);
    OnModeChanged(v.mode);

    connect(m_ui->modeCombo, &QComboBox::currentIndexChanged, this, &CMatchDlg::OnModeChanged);
    connect(m_ui->okButton, &QPushButton::clicked, this, &CMatchDlg::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &CMatchDlg::reject);
    connect(m_ui->pathBrowse, &QToolButton::clicked, this, &CMatchDlg::BrowseFolder);
    connect(m_ui->openingsBrowse, &QToolButton::clicked, this, &CMatchDlg::BrowseOpenings);
}

CMatchDlg::~CMatchDlg() = default;

void CMatchDlg::OnModeChanged(int mode) { m_ui->roundsSpin->setEnabled(mode == 1); }

league::LeagueSettings CMatchDlg::Settings() const {
    league::LeagueSettings v = m_settings;
    v.event = QStringToGbk(m_ui->eventEdit->text());
    v.site = QStringToGbk(m_ui->siteEdit->text());
    v.organiser = QStringToGbk(m_ui->organiserEdit->text());
    v.threadsIndex = m_ui->threadsCombo->currentIndex();
    v.cycles = m_ui->cyclesSpin->value();
    v.mode = m_ui->modeCombo->currentIndex();
    v.maxRounds = m_ui->roundsSpin->value();
    v.baseMinutes = m_ui->baseSpin->value();
    v.stepSeconds = m_ui->stepSpin->value();
    v.byoSeconds = m_ui->byoSpin->value();
    v.incrementSeconds = m_ui->incrementCombo->currentIndex();
    v.period = m_ui->periodCheck->isChecked() ? 1 : 0;
    v.periodMoves = m_ui->periodMovesSpin->value();
    v.periodMinutes = m_ui->periodMinutesSpin->value();
    v.leaguePath = QStringToGbk(m_ui->pathEdit->text());
    v.openingsFile = QStringToGbk(m_ui->openingsEdit->text());
    v.autoDraw = m_ui->autoDrawCheck->isChecked() ? 1 : 0;
    v.drawRound = m_ui->drawRoundSpin->value();
    v.drawScore = m_ui->drawScoreSpin->value();
    v.pauseMinutes = m_ui->pauseSpin->value();
    v.saveLog = m_ui->logCheck->isChecked() ? 1 : 0;
    v.shutDown = m_ui->shutDownCheck->isChecked() ? 1 : 0;
    return v;
}

void CMatchDlg::accept() {
    league::LeagueSettings v = Settings();
    if (!league::RangeError(v).empty()) {
        // Only the engine count can be out of range here (the other fields hold their ranges):
        // with fewer than 2 or more than 32 participants the league cannot be confirmed.
        platform::AskUser(QStringToGbk(QString::fromUtf8("请输入 2 到 32 之间的整数。")), {}, platform::Buttons::Ok,
                          platform::Icon::Warning);
        return;
    }
    league::PathCheck check = league::PathCheck::Ok;
    league::StoreLeagueSettings(SettingFile(), v, &check);
    m_settings = v;
    if (check != league::PathCheck::Ok) {
        platform::AskUser(league::PathCheckMessage(check), {}, platform::Buttons::Ok,
                          check == league::PathCheck::Empty ? platform::Icon::Question : platform::Icon::Error);
        return;
    }
    m_ui->pathEdit->setText(GbkToQString(v.leaguePath));
    QDialog::accept();
}

void CMatchDlg::BrowseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(this, {}, m_ui->pathEdit->text());
    if (!folder.isEmpty()) m_ui->pathEdit->setText(folder);
}

void CMatchDlg::BrowseOpenings() {
    const QString file = QFileDialog::getOpenFileName(this, {}, m_ui->openingsEdit->text(),
                                                      QString::fromUtf8("批量局面设置文件 (*.txt);;所有文件 (*.*)"));
    if (!file.isEmpty()) m_ui->openingsEdit->setText(file);
}
