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

using platform::GbkToQString;
using platform::QStringToGbk;

std::string Gbk(const char* utf8) { return platform::Utf8ToGbk(utf8).value_or(""); }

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
    : QWidget(parent), ui_(std::make_unique<Ui::OpeningBookPage>()), services_(std::move(services)) {
    ui_->setupUi(this);
    compare_ = Pair(this, ui_->greaterRadio, ui_->equalRadio);
    cloudChoice_ = Pair(this, ui_->bestRadio, ui_->randomRadio);
    endgameMetric_ = Pair(this, ui_->dtcRadio, ui_->dtmRadio);
    ui_->hostCombo->view()->setMinimumWidth(150);
    for (const char* host : kCloudBookHosts) ui_->hostCombo->addItem(QString::fromLatin1(host));
    connect(ui_->hostCombo, &QComboBox::currentIndexChanged, this, &COpeningBookPage::OnHostChanged);
    connect(ui_->browseDjkButton, &QPushButton::clicked, this, &COpeningBookPage::OnBrowseGameDatabase);
    connect(ui_->bookManagerButton, &QPushButton::clicked, this, [this] {
        if (services_.manageBooks) services_.manageBooks();
    });
    LoadSettings();
}

COpeningBookPage::~COpeningBookPage() = default;

void COpeningBookPage::LoadSettings() {
    const BookPageSettings s = BookPageSettings::Read(SettingFile(), ProgramFolder());
    useDjk_ = s.bUseDjk != 0;
    djkFile_ = s.DjkFile;
    ShowSettings(s);
}

void COpeningBookPage::ShowSettings(const BookPageSettings& s) {
    showing_ = true;
    const BookUseSettings& u = s.use;
    ui_->occurCountSpin->setValue(u.OccurCount);
    ui_->bookPlySpin->setValue(u.BookPly);
    compare_->button(u.bEqual ? 1 : 0)->setChecked(true);
    ui_->moveScoreSpin->setValue(u.MoveScore);
    ui_->minRatioSpin->setValue(u.fMinRatio);
    ui_->scoreOrWinrateCheck->setChecked(u.ScoreOrWinrate != 0);
    ui_->workCheck->setChecked(s.Work != 0);
    ui_->bestValueCheck->setChecked(u.BestValue != 0);
    ui_->localPriCheck->setChecked(u.bLocalPri != 0);
    ui_->onlyShowCheck->setChecked(u.bOnlyShow != 0);
    ui_->netVynCheck->setChecked(u.NetVyn != 0);
    ui_->autoStudyCheck->setChecked(u.bAutoStudy != 0);
    ui_->autoMoveCheck->setChecked(u.bAutoMove != 0);
    ui_->onlyEndGameCheck->setChecked(u.bOnlyEndGame != 0);
    ui_->netMoveTimeSpin->setValue(s.NetMoveTime);
    cloudChoice_->button(s.bAutoBest ? 1 : 0)->setChecked(true);
    ui_->netvynUrlEdit->setText(GbkToQString(s.NetvynUrl));
    ui_->useDjkCheck->setChecked(s.bUseDjk != 0);
    ui_->djkFileEdit->setText(GbkToQString(s.DjkFile));
    ui_->autoSearchCheck->setChecked(s.bAutoSearch != 0);
    ui_->hostCombo->setCurrentIndex(std::clamp(s.ChooseIndex, 0, ui_->hostCombo->count() - 1));
    ui_->netvynPlyCheck->setChecked(s.bNetvynPly != 0);
    endgameMetric_->button(s.bDtctb ? 1 : 0)->setChecked(true);
    showing_ = false;
}

BookPageSettings COpeningBookPage::Settings() const {
    BookPageSettings s;
    BookUseSettings& u = s.use;
    u.OccurCount = ui_->occurCountSpin->value();
    u.BookPly = ui_->bookPlySpin->value();
    u.bEqual = compare_->checkedId() == 1;
    u.MoveScore = ui_->moveScoreSpin->value();
    u.fMinRatio = static_cast<float>(ui_->minRatioSpin->value());
    u.ScoreOrWinrate = ui_->scoreOrWinrateCheck->isChecked();
    s.Work = ui_->workCheck->isChecked();
    u.BestValue = ui_->bestValueCheck->isChecked();
    u.bLocalPri = ui_->localPriCheck->isChecked();
    u.bOnlyShow = ui_->onlyShowCheck->isChecked();
    u.NetVyn = ui_->netVynCheck->isChecked();
    u.bAutoStudy = ui_->autoStudyCheck->isChecked();
    u.bAutoMove = ui_->autoMoveCheck->isChecked();
    u.bOnlyEndGame = ui_->onlyEndGameCheck->isChecked();
    s.NetMoveTime = ui_->netMoveTimeSpin->value();
    s.bAutoBest = cloudChoice_->checkedId() == 1;
    s.NetvynUrl = QStringToGbk(ui_->netvynUrlEdit->text());
    s.bUseDjk = ui_->useDjkCheck->isChecked();
    s.DjkFile = QStringToGbk(ui_->djkFileEdit->text());
    s.bAutoSearch = ui_->autoSearchCheck->isChecked();
    s.ChooseIndex = std::max(ui_->hostCombo->currentIndex(), 0);
    s.bNetvynPly = ui_->netvynPlyCheck->isChecked();
    s.bDtctb = endgameMetric_->checkedId() == 1;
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
        const bool changed = !useDjk_ || Trimmed(djkFile_) != s.DjkFile;
        if (changed && services_.openGameDatabase) services_.openGameDatabase(s.DjkFile);
    } else if (services_.closeGameDatabase) {
        services_.closeGameDatabase();
    }
    if (!s.Save(ProgramFolder())) {
        platform::AskUser(Gbk("设置未能保存到 setting.ini。"), {}, platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    useDjk_ = s.bUseDjk != 0;
    djkFile_ = s.DjkFile;
    const bool cloudPaused = services_.cloudPaused && services_.cloudPaused();
    if (s.use.NetVyn && !cloudPaused && services_.queryCloud) services_.queryCloud();
    return true;
}

// The cloud host is kept at once, also when the sheet is cancelled later.
void COpeningBookPage::OnHostChanged(int index) {
    if (showing_ || index < 0) return;
    SettingFile().WriteSettingInt("SetUIBook", "ChooseIndex", index);
}

void COpeningBookPage::OnBrowseGameDatabase() {
    const QString chosen =
        ChooseExistingFile(this, QStringLiteral("GameDatabaseFileDialog"),
                           {QString::fromUtf8("对局库文件 (*.db3)"), QString::fromUtf8("所有文件 (*)")});
    if (!chosen.isEmpty()) ui_->djkFileEdit->setText(chosen);
}
