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

CEngineCustomPage::CEngineCustomPage(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::EngineCustomPage>()) {
    m_ui->setupUi(this);
    for (int threads = 1; threads <= kThreadChoices; ++threads) m_ui->threadsCombo->addItem(QString::number(threads));
    connect(m_ui->browseLogButton, &QPushButton::clicked, this, &CEngineCustomPage::OnBrowseLog);
    connect(m_ui->browseOpeningButton, &QPushButton::clicked, this, &CEngineCustomPage::OnBrowseOpeningBook);
    connect(m_ui->browseEndgameButton, &QPushButton::clicked, this, &CEngineCustomPage::OnBrowseEndgameBook);
    LoadSettings();
}

CEngineCustomPage::~CEngineCustomPage() = default;

void CEngineCustomPage::LoadSettings() { ShowSettings(EngineCustomSettings::Load(ProgramFolder())); }

void CEngineCustomPage::ShowSettings(const EngineCustomSettings& s) {
    m_ui->saveLogCheck->setChecked(s.saveLog != 0);
    m_ui->useOpeningCheck->setChecked(s.useOpeningBook != 0);
    m_ui->useEndgameCheck->setChecked(s.useEndgameBook != 0);
    m_ui->autoLoadOpeningCheck->setChecked(s.autoLoadOpeningBook != 0);
    m_ui->autoLoadEndgameCheck->setChecked(s.autoLoadEndgameBook != 0);
    m_ui->disabledCheck->setChecked(s.disabled != 0);
    m_ui->logFileEdit->setText(GbkToQString(s.logFile));
    m_ui->openingBookEdit->setText(GbkToQString(s.openingBook));
    m_ui->endgameBookEdit->setText(GbkToQString(s.endgameBook));
    // A stored index the combos do not hold shows their nearest entry, as the engines get it.
    m_ui->hashCombo->setCurrentIndex(std::clamp(s.hashIndex < 0 ? 1 : s.hashIndex, 0, m_ui->hashCombo->count() - 1));
    m_ui->threadsCombo->setCurrentIndex(std::clamp(s.threadsIndex, 0, kThreadChoices - 1));
    m_oppTime = s.oppTime;
}

EngineCustomSettings CEngineCustomPage::Settings() const {
    EngineCustomSettings s;
    s.saveLog = m_ui->saveLogCheck->isChecked();
    s.useOpeningBook = m_ui->useOpeningCheck->isChecked();
    s.useEndgameBook = m_ui->useEndgameCheck->isChecked();
    s.autoLoadOpeningBook = m_ui->autoLoadOpeningCheck->isChecked();
    s.autoLoadEndgameBook = m_ui->autoLoadEndgameCheck->isChecked();
    s.disabled = m_ui->disabledCheck->isChecked();
    s.logFile = QStringToGbk(m_ui->logFileEdit->text());
    s.openingBook = QStringToGbk(m_ui->openingBookEdit->text());
    s.endgameBook = QStringToGbk(m_ui->endgameBookEdit->text());
    s.hashIndex = m_ui->hashCombo->currentIndex();
    s.threadsIndex = m_ui->threadsCombo->currentIndex();
    s.oppTime = m_oppTime;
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
    m_ui->logFileEdit->setText(chosen);
}

void CEngineCustomPage::OnBrowseOpeningBook() {
    const QString chosen = ChooseExistingFile(this, QStringLiteral("OpeningBookFileDialog"), BookFilters("开局库文件"));
    if (!chosen.isEmpty()) m_ui->openingBookEdit->setText(chosen);
}

void CEngineCustomPage::OnBrowseEndgameBook() {
    const QString chosen = ChooseExistingFile(this, QStringLiteral("EndgameBookFileDialog"), BookFilters("残局库文件"));
    if (!chosen.isEmpty()) m_ui->endgameBookEdit->setText(chosen);
}
