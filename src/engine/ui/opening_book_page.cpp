#include "engine/ui/opening_book_page.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QFileInfo>
#include <algorithm>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "book/cloud_submit.h"
#include "engine/ui/file_choice.h"
#include "platform/codepage.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "ui_opening_book_page.h"

namespace {

using platform::Gbk;
using platform::GbkToQString;
using platform::QStringToGbk;

QButtonGroup* Pair(QWidget* owner, QAbstractButton* first, QAbstractButton* second) {
    auto* group = new QButtonGroup(owner);
    group->addButton(first, 0);
    group->addButton(second, 1);
    return group;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

COpeningBookPage::COpeningBookPage(BookPageServices services, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::OpeningBookPage>()), m_services(std::move(services)) {
    m_ui->setupUi(this);
    m_compare = Pair(this, m_ui->greaterRadio, m_ui->equalRadio);
    m_cloudChoice = Pair(this, m_ui->bestRadio, m_ui->randomRadio);
    m_endgameMetric = Pair(this, m_ui->dtcRadio, m_ui->dtmRadio);
    m_ui->hostCombo->view()->setMinimumWidth(150);
    for (const char* host : kCloudBookHosts) m_ui->hostCombo->addItem(QString::fromLatin1(host));
    connect(m_ui->hostCombo, &QComboBox::currentIndexChanged, this, &COpeningBookPage::OnHostChanged);
    connect(m_ui->browseDjkButton, &QPushButton::clicked, this, &COpeningBookPage::OnBrowseGameDatabase);
    connect(m_ui->bookManagerButton, &QPushButton::clicked, this, [this] {
        if (m_services.manageBooks) m_services.manageBooks();
    });
    LoadSettings();
}

COpeningBookPage::~COpeningBookPage() = default;

void COpeningBookPage::LoadSettings() {
    const BookPageSettings s = BookPageSettings::Read(SettingFile(), ProgramFolder());
    m_useDjk = s.bUseDjk != 0;
    m_djkFile = s.DjkFile;
    ShowSettings(s);
}

void COpeningBookPage::ShowSettings(const BookPageSettings& s) {
    m_showing = true;
    const BookUseSettings& u = s.use;
    m_ui->occurCountSpin->setValue(u.OccurCount);
    m_ui->bookPlySpin->setValue(u.BookPly);
    m_compare->button(u.bEqual ? 1 : 0)->setChecked(true);
    m_ui->moveScoreSpin->setValue(u.MoveScore);
    m_ui->minRatioSpin->setValue(u.fMinRatio);
    m_ui->scoreOrWinrateCheck->setChecked(u.ScoreOrWinrate != 0);
    m_ui->workCheck->setChecked(s.Work != 0);
    m_ui->bestValueCheck->setChecked(u.BestValue != 0);
    m_ui->localPriCheck->setChecked(u.bLocalPri != 0);
    m_ui->onlyShowCheck->setChecked(u.bOnlyShow != 0);
    m_ui->netVynCheck->setChecked(u.NetVyn != 0);
    m_ui->autoStudyCheck->setChecked(u.bAutoStudy != 0);
    m_ui->autoMoveCheck->setChecked(u.bAutoMove != 0);
    m_ui->onlyEndGameCheck->setChecked(u.bOnlyEndGame != 0);
    m_ui->netMoveTimeSpin->setValue(s.NetMoveTime);
    m_cloudChoice->button(s.bAutoBest ? 1 : 0)->setChecked(true);
    m_ui->netvynUrlEdit->setText(GbkToQString(s.NetvynUrl));
    m_ui->useDjkCheck->setChecked(s.bUseDjk != 0);
    m_ui->djkFileEdit->setText(GbkToQString(s.DjkFile));
    m_ui->autoSearchCheck->setChecked(s.bAutoSearch != 0);
    m_ui->hostCombo->setCurrentIndex(std::clamp(s.ChooseIndex, 0, m_ui->hostCombo->count() - 1));
    m_ui->netvynPlyCheck->setChecked(s.bNetvynPly != 0);
    m_endgameMetric->button(s.bDtctb ? 1 : 0)->setChecked(true);
    m_showing = false;
}

BookPageSettings COpeningBookPage::Settings() const {
    BookPageSettings s;
    BookUseSettings& u = s.use;
    u.OccurCount = m_ui->occurCountSpin->value();
    u.BookPly = m_ui->bookPlySpin->value();
    u.bEqual = m_compare->checkedId() == 1;
    u.MoveScore = m_ui->moveScoreSpin->value();
    u.fMinRatio = static_cast<float>(m_ui->minRatioSpin->value());
    u.ScoreOrWinrate = m_ui->scoreOrWinrateCheck->isChecked();
    s.Work = m_ui->workCheck->isChecked();
    u.BestValue = m_ui->bestValueCheck->isChecked();
    u.bLocalPri = m_ui->localPriCheck->isChecked();
    u.bOnlyShow = m_ui->onlyShowCheck->isChecked();
    u.NetVyn = m_ui->netVynCheck->isChecked();
    u.bAutoStudy = m_ui->autoStudyCheck->isChecked();
    u.bAutoMove = m_ui->autoMoveCheck->isChecked();
    u.bOnlyEndGame = m_ui->onlyEndGameCheck->isChecked();
    s.NetMoveTime = m_ui->netMoveTimeSpin->value();
    s.bAutoBest = m_cloudChoice->checkedId() == 1;
    s.NetvynUrl = QStringToGbk(m_ui->netvynUrlEdit->text());
    s.bUseDjk = m_ui->useDjkCheck->isChecked();
    s.DjkFile = QStringToGbk(m_ui->djkFileEdit->text());
    s.bAutoSearch = m_ui->autoSearchCheck->isChecked();
    s.ChooseIndex = std::max(m_ui->hostCombo->currentIndex(), 0);
    s.bNetvynPly = m_ui->netvynPlyCheck->isChecked();
    s.bDtctb = m_endgameMetric->checkedId() == 1;
    return s;
}

bool COpeningBookPage::Apply() {
    BookPageSettings s = Settings();
    if (s.bUseDjk) {
        if (s.DjkFile.empty()) {
            platform::AskUser(Gbk("请输入对局库文件！"), {}, platform::Buttons::Ok, platform::Icon::Question);
            return false;
        }
        if (!QFileInfo(GbkToQString(s.DjkFile)).isFile()) {
            platform::AskUser(Gbk("对局库文件不存在，请重新输入！"), {}, platform::Buttons::Ok, platform::Icon::Error);
            return false;
        }
        // File names keep their letter case: two names that differ only in case are two files.
        s.DjkFile = Trimmed(s.DjkFile);
        const bool changed = !m_useDjk || Trimmed(m_djkFile) != s.DjkFile;
        if (changed && m_services.openGameDatabase) m_services.openGameDatabase(s.DjkFile);
    } else if (m_services.closeGameDatabase) {
        m_services.closeGameDatabase();
    }
    if (!s.Save(ProgramFolder())) {
        platform::AskUser(Gbk("设置未能保存到 setting.ini。"), {}, platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    m_useDjk = s.bUseDjk != 0;
    m_djkFile = s.DjkFile;
    const bool cloudPaused = m_services.cloudPaused && m_services.cloudPaused();
    if (s.use.NetVyn && !cloudPaused && m_services.queryCloud) m_services.queryCloud();
    return true;
}

// The cloud host is kept at once, also when the sheet is cancelled later.
void COpeningBookPage::OnHostChanged(int index) {
    if (m_showing || index < 0) return;
    SettingFile().WriteSettingInt("SetUIBook", "ChooseIndex", index);
}

void COpeningBookPage::OnBrowseGameDatabase() {
    const QString chosen =
        ChooseExistingFile(this, QStringLiteral("GameDatabaseFileDialog"),
                           {QString::fromUtf8("对局库文件 (*.db3)"), QString::fromUtf8("所有文件 (*)")});
    if (!chosen.isEmpty()) m_ui->djkFileEdit->setText(chosen);
}
