#include "engine/ui/engine_custom_page.h"

#include <QFileInfo>
#include <algorithm>

#include "base/program_folder.h"
#include "engine/ui/file_choice.h"
#include "platform/codepage.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "ui_engine_custom_page.h"

namespace {

using platform::GbkToQString;
using platform::QStringToGbk;

constexpr int kThreadChoices = 128;

QStringList BookFilters(const char* kindUtf8) {
    return {QString::fromUtf8(kindUtf8) + QStringLiteral(" (*.dat *.vyn *.bin)"), QString::fromUtf8("所有文件 (*)")};
}

}  // namespace

CEngineCustomPage::CEngineCustomPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::EngineCustomPage>()) {
    ui_->setupUi(this);
    for (int threads = 1; threads <= kThreadChoices; ++threads) ui_->threadsCombo->addItem(QString::number(threads));
    connect(ui_->browseLogButton, &QPushButton::clicked, this, &CEngineCustomPage::OnBrowseLog);
    connect(ui_->browseOpeningButton, &QPushButton::clicked, this, &CEngineCustomPage::OnBrowseOpeningBook);
    connect(ui_->browseEndgameButton, &QPushButton::clicked, this, &CEngineCustomPage::OnBrowseEndgameBook);
    LoadSettings();
}

CEngineCustomPage::~CEngineCustomPage() = default;

void CEngineCustomPage::LoadSettings() { ShowSettings(EngineCustomSettings::Load(ProgramFolder())); }

void CEngineCustomPage::ShowSettings(const EngineCustomSettings& s) {
    ui_->saveLogCheck->setChecked(s.saveLog != 0);
    ui_->useOpeningCheck->setChecked(s.useOpeningBook != 0);
    ui_->useEndgameCheck->setChecked(s.useEndgameBook != 0);
    ui_->autoLoadOpeningCheck->setChecked(s.autoLoadOpeningBook != 0);
    ui_->autoLoadEndgameCheck->setChecked(s.autoLoadEndgameBook != 0);
    ui_->disabledCheck->setChecked(s.disabled != 0);
    ui_->logFileEdit->setText(GbkToQString(s.logFile));
    ui_->openingBookEdit->setText(GbkToQString(s.openingBook));
    ui_->endgameBookEdit->setText(GbkToQString(s.endgameBook));
    // A stored index the combos do not hold shows their nearest entry, as the engines get it.
    ui_->hashCombo->setCurrentIndex(std::clamp(s.hashIndex < 0 ? 1 : s.hashIndex, 0, ui_->hashCombo->count() - 1));
    ui_->threadsCombo->setCurrentIndex(std::clamp(s.threadsIndex, 0, kThreadChoices - 1));
    oppTime_ = s.oppTime;
}

EngineCustomSettings CEngineCustomPage::Settings() const {
    EngineCustomSettings s;
    s.saveLog = ui_->saveLogCheck->isChecked();
    s.useOpeningBook = ui_->useOpeningCheck->isChecked();
    s.useEndgameBook = ui_->useEndgameCheck->isChecked();
    s.autoLoadOpeningBook = ui_->autoLoadOpeningCheck->isChecked();
    s.autoLoadEndgameBook = ui_->autoLoadEndgameCheck->isChecked();
    s.disabled = ui_->disabledCheck->isChecked();
    s.logFile = QStringToGbk(ui_->logFileEdit->text());
    s.openingBook = QStringToGbk(ui_->openingBookEdit->text());
    s.endgameBook = QStringToGbk(ui_->endgameBookEdit->text());
    s.hashIndex = ui_->hashCombo->currentIndex();
    s.threadsIndex = ui_->threadsCombo->currentIndex();
    s.oppTime = oppTime_;
    return s;
}

bool CEngineCustomPage::Apply() {
    const EngineCustomSettings s = Settings();
    if (const std::string refusal = s.Refusal(); !refusal.empty()) {
        platform::AskUser(refusal);
        return false;
    }
    if (!s.Save(ProgramFolder())) {
        platform::AskUser(platform::Utf8ToGbk("设置未能保存到 setting.ini。").value_or(""), {}, platform::Buttons::Ok,
                          platform::Icon::Error);
        return false;
    }
    return true;
}

void CEngineCustomPage::OnBrowseLog() {
    QString chosen = ChooseSaveFile(this, QStringLiteral("EngineLogFileDialog"),
                                    {QString::fromUtf8("HTML 文件 (*.htm)"), QString::fromUtf8("所有文件 (*)")},
                                    GbkToQString(ProgramFolder()));
    if (chosen.isEmpty()) return;
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".htm");
    ui_->logFileEdit->setText(chosen);
}

void CEngineCustomPage::OnBrowseOpeningBook() {
    const QString chosen = ChooseExistingFile(this, QStringLiteral("OpeningBookFileDialog"), BookFilters("开局库文件"));
    if (!chosen.isEmpty()) ui_->openingBookEdit->setText(chosen);
}

void CEngineCustomPage::OnBrowseEndgameBook() {
    const QString chosen = ChooseExistingFile(this, QStringLiteral("EndgameBookFileDialog"), BookFilters("残局库文件"));
    if (!chosen.isEmpty()) ui_->endgameBookEdit->setText(chosen);
}
