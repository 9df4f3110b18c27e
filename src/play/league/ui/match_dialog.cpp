#include "play/league/ui/match_dialog.h"

#include <QFileDialog>

#include "base/setting_file.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "ui_match_dialog.h"

using platform::GbkToQString;
using platform::QStringToGbk;

CMatchDlg::CMatchDlg(const league::LeagueSettings& settings, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::MatchDialog>()), settings_(settings) {
    ui_->setupUi(this);
    for (int i = 1; i <= league::kMaxThreads; ++i) ui_->threadsCombo->addItem(QString::number(i));
    for (int i = 0; i < league::kIncrementChoices; ++i) ui_->incrementCombo->addItem(QString::number(i));
    ui_->modeCombo->addItems({QString::fromUtf8("循环赛"), QString::fromUtf8("积分编排"), QString::fromUtf8("1对多")});
    // The thread count is the engine settings' unless those are switched off.
    ui_->threadsCombo->setEnabled(SettingFile().ReadSettingInt("EngingSet", "Disabled", 0) == 0);

    const league::LeagueSettings& v = settings_;
    ui_->eventEdit->setText(GbkToQString(v.event));
    ui_->siteEdit->setText(GbkToQString(v.site));
    ui_->organiserEdit->setText(GbkToQString(v.organiser));
    ui_->enginesEdit->setText(QString::number(v.engines));
    ui_->threadsCombo->setCurrentIndex(v.threadsIndex);
    ui_->cyclesSpin->setValue(v.cycles);
    ui_->modeCombo->setCurrentIndex(v.mode);
    ui_->roundsSpin->setValue(v.maxRounds);
    ui_->baseSpin->setValue(v.baseMinutes);
    ui_->stepSpin->setValue(v.stepSeconds);
    ui_->byoSpin->setValue(v.byoSeconds);
    ui_->incrementCombo->setCurrentIndex(v.incrementSeconds);
    ui_->periodCheck->setChecked(v.period != 0);
    ui_->periodMovesSpin->setValue(v.periodMoves);
    ui_->periodMinutesSpin->setValue(v.periodMinutes);
    ui_->pathEdit->setText(GbkToQString(v.leaguePath));
    ui_->openingsEdit->setText(GbkToQString(v.openingsFile));
    ui_->autoDrawCheck->setChecked(v.autoDraw != 0);
    ui_->drawRoundSpin->setValue(v.drawRound);
    ui_->drawScoreSpin->setValue(v.drawScore);
    ui_->pauseSpin->setValue(v.pauseMinutes);
    ui_->logCheck->setChecked(v.saveLog != 0);
    ui_->shutDownCheck->setChecked(v.shutDown != 0);
    OnModeChanged(v.mode);

    connect(ui_->modeCombo, &QComboBox::currentIndexChanged, this, &CMatchDlg::OnModeChanged);
    connect(ui_->okButton, &QPushButton::clicked, this, &CMatchDlg::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &CMatchDlg::reject);
    connect(ui_->pathBrowse, &QToolButton::clicked, this, &CMatchDlg::BrowseFolder);
    connect(ui_->openingsBrowse, &QToolButton::clicked, this, &CMatchDlg::BrowseOpenings);
}

CMatchDlg::~CMatchDlg() = default;

void CMatchDlg::OnModeChanged(int mode) { ui_->roundsSpin->setEnabled(mode == 1); }

league::LeagueSettings CMatchDlg::Settings() const {
    league::LeagueSettings v = settings_;
    v.event = QStringToGbk(ui_->eventEdit->text());
    v.site = QStringToGbk(ui_->siteEdit->text());
    v.organiser = QStringToGbk(ui_->organiserEdit->text());
    v.threadsIndex = ui_->threadsCombo->currentIndex();
    v.cycles = ui_->cyclesSpin->value();
    v.mode = ui_->modeCombo->currentIndex();
    v.maxRounds = ui_->roundsSpin->value();
    v.baseMinutes = ui_->baseSpin->value();
    v.stepSeconds = ui_->stepSpin->value();
    v.byoSeconds = ui_->byoSpin->value();
    v.incrementSeconds = ui_->incrementCombo->currentIndex();
    v.period = ui_->periodCheck->isChecked() ? 1 : 0;
    v.periodMoves = ui_->periodMovesSpin->value();
    v.periodMinutes = ui_->periodMinutesSpin->value();
    v.leaguePath = QStringToGbk(ui_->pathEdit->text());
    v.openingsFile = QStringToGbk(ui_->openingsEdit->text());
    v.autoDraw = ui_->autoDrawCheck->isChecked() ? 1 : 0;
    v.drawRound = ui_->drawRoundSpin->value();
    v.drawScore = ui_->drawScoreSpin->value();
    v.pauseMinutes = ui_->pauseSpin->value();
    v.saveLog = ui_->logCheck->isChecked() ? 1 : 0;
    v.shutDown = ui_->shutDownCheck->isChecked() ? 1 : 0;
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
    settings_ = v;
    if (check != league::PathCheck::Ok) {
        platform::AskUser(league::PathCheckMessage(check), {}, platform::Buttons::Ok,
                          check == league::PathCheck::Empty ? platform::Icon::Question : platform::Icon::Error);
        return;
    }
    ui_->pathEdit->setText(GbkToQString(v.leaguePath));
    QDialog::accept();
}

void CMatchDlg::BrowseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(this, {}, ui_->pathEdit->text());
    if (!folder.isEmpty()) ui_->pathEdit->setText(folder);
}

void CMatchDlg::BrowseOpenings() {
    const QString file = QFileDialog::getOpenFileName(this, {}, ui_->openingsEdit->text(),
                                                      QString::fromUtf8("批量局面设置文件 (*.txt);;所有文件 (*.*)"));
    if (!file.isEmpty()) ui_->openingsEdit->setText(file);
}
