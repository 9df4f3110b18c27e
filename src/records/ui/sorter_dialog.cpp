#include "records/ui/sorter_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "platform/prompter.h"
#include "platform/qt/folder_picker.h"
#include "platform/qt/gbk_qstring.h"
#include "records/tool_settings.h"

namespace {

using platform::GbkToQString;
using platform::QStringToGbk;

constexpr const char* kRankItems[] = {"无",        "九星/九段", "风魔/月将", "电神/日帅",
                                      "地煞/人王", "天罡/天帝", "无极/至尊", "北斗/无上"};
// In the order of records::EndKind.
constexpr const char* kEndBoxes[][2] = {
    {"断线谱", "disconnectBox"}, {"超时谱", "timeoutBox"}, {"议和谱", "drawBox"}, {"认负谱", "resignBox"}};

}  // namespace

CFileClassifyDlg::CFileClassifyDlg(const SettingFile& settings, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      input_(new FolderPicker(QString::fromUtf8("导入信息："), "input", this)),
      output_(new FolderPicker(QString::fromUtf8("导出信息："), "output", this)),
      byTime_(new QRadioButton(QString::fromUtf8("快慢棋分离"), this)),
      byPlayer_(new QRadioButton(QString::fromUtf8("弈手名称分离"), this)),
      player_(new QLineEdit(this)),
      rank_(new QComboBox(this)),
      log_(new QPlainTextEdit(this)),
      progress_(new QProgressBar(this)),
      start_(new QPushButton(QString::fromUtf8("开始分离"), this)) {
    setObjectName("RecordSorterDialog");
    setWindowTitle(QString::fromUtf8("棋谱分离"));
    byTime_->setObjectName("byTimeRadio");
    byPlayer_->setObjectName("byPlayerRadio");
    player_->setObjectName("playerEdit");
    rank_->setObjectName("rankCombo");
    log_->setObjectName("logEdit");
    progress_->setObjectName("progressBar");
    start_->setObjectName("startButton");

    auto* modes = new QButtonGroup(this);
    modes->addButton(byTime_, 1);
    modes->addButton(byPlayer_, 2);
    byTime_->setChecked(true);
    for (const char* item : kRankItems) rank_->addItem(QString::fromUtf8(item));
    QGridLayout* options = output_->Extra();
    options->addWidget(byTime_, 1, 0);
    options->addWidget(byPlayer_, 1, 1);
    options->addWidget(new QLabel(QString::fromUtf8("弈手:"), this), 2, 0);
    options->addWidget(player_, 2, 1);
    auto* rankRow = new QHBoxLayout;
    rankRow->addWidget(rank_);
    rankRow->addWidget(new QLabel(QString::fromUtf8("(及以上)棋谱"), this));
    options->addLayout(rankRow, 3, 1);
    auto* endRow = new QHBoxLayout;
    for (int kind = 0; kind < records::END_KIND_COUNT; ++kind) {
        endBoxes_[kind] = new QCheckBox(QString::fromUtf8(kEndBoxes[kind][0]), this);
        endBoxes_[kind]->setObjectName(kEndBoxes[kind][1]);
        endRow->addWidget(endBoxes_[kind]);
    }
    options->addLayout(endRow, 4, 1);

    LayOutToolDialog(*this, input_, output_, log_, progress_, start_, QString::fromUtf8("棋谱分离信息："));

    records::SorterSettings stored;
    records::LoadSorterFolders(settings_, stored);
    input_->Edit()->setText(GbkToQString(stored.inputFolder));
    output_->Edit()->setText(GbkToQString(stored.outputFolder));
    run_ = std::make_unique<ToolRun>(log_, progress_);
    connect(start_, &QPushButton::clicked, this, &CFileClassifyDlg::accept);
    progress_->setFocus();
}

records::SorterSettings CFileClassifyDlg::SettingsFromControls() const {
    records::SorterSettings settings;
    settings.inputFolder = QStringToGbk(input_->Edit()->text());
    settings.outputFolder = QStringToGbk(output_->Edit()->text());
    settings.mode = byPlayer_->isChecked() ? records::SorterMode::ByPlayer : records::SorterMode::ByTimeControl;
    settings.playerName = QStringToGbk(player_->text());
    settings.rankLevel = rank_->currentIndex() < 0 ? 0 : rank_->currentIndex();
    for (int kind = 0; kind < records::END_KIND_COUNT; ++kind) settings.endKinds[kind] = endBoxes_[kind]->isChecked();
    return settings;
}

// "开始分离": the dialog stays open; the run reports into it.
void CFileClassifyDlg::accept() {
    if (run_->Running()) return;
    const records::SorterSettings settings = SettingsFromControls();
    records::SaveSorterFolders(settings_, settings);
    progress_->setValue(0);
    start_->setEnabled(false);
    run_->Start(
        [this, settings](const records::RunReport& report) { outcome_ = records::RunRecordSorter(settings, report); },
        [this] { Finished(); });
    progress_->setFocus();
}

void CFileClassifyDlg::Finished() {
    start_->setEnabled(true);
    if (outcome_.end == records::SorterOutcome::End::NotStarted && !outcome_.error.empty())
        platform::AskUser(outcome_.error, {}, platform::Buttons::Ok, platform::Icon::Error);
}

void CFileClassifyDlg::reject() {
    run_->Stop();
    start_->setEnabled(true);
    QDialog::reject();
}
