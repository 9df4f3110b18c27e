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
      m_settings(settings),
      m_input(new FolderPicker(QString::fromUtf8("导入信息："), "input", this)),
      m_output(new FolderPicker(QString::fromUtf8("导出信息："), "output", this)),
      m_byTime(new QRadioButton(QString::fromUtf8("快慢棋分离"), this)),
      m_byPlayer(new QRadioButton(QString::fromUtf8("弈手名称分离"), this)),
      m_player(new QLineEdit(this)),
      m_rank(new QComboBox(this)),
      m_log(new QPlainTextEdit(this)),
      m_progress(new QProgressBar(this)),
      m_start(new QPushButton(QString::fromUtf8("开始分离"), this)) {
    setObjectName("RecordSorterDialog");
    setWindowTitle(QString::fromUtf8("棋谱分离"));
    m_byTime->setObjectName("byTimeRadio");
    m_byPlayer->setObjectName("byPlayerRadio");
    m_player->setObjectName("playerEdit");
    m_rank->setObjectName("rankCombo");
    m_log->setObjectName("logEdit");
    m_progress->setObjectName("progressBar");
    m_start->setObjectName("startButton");

    auto* modes = new QButtonGroup(this);
    modes->addButton(m_byTime, 1);
    modes->addButton(m_byPlayer, 2);
    m_byTime->setChecked(true);
    for (const char* item : kRankItems) m_rank->addItem(QString::fromUtf8(item));
    QGridLayout* options = m_output->Extra();
    options->addWidget(m_byTime, 1, 0);
    options->addWidget(m_byPlayer, 1, 1);
    options->addWidget(new QLabel(QString::fromUtf8("弈手:"), this), 2, 0);
    options->addWidget(m_player, 2, 1);
    auto* rankRow = new QHBoxLayout;
    rankRow->addWidget(m_rank);
    rankRow->addWidget(new QLabel(QString::fromUtf8("(及以上)棋谱"), this));
    options->addLayout(rankRow, 3, 1);
    auto* endRow = new QHBoxLayout;
    for (int kind = 0; kind < records::END_KIND_COUNT; ++kind) {
        m_endBoxes[kind] = new QCheckBox(QString::fromUtf8(kEndBoxes[kind][0]), this);
        m_endBoxes[kind]->setObjectName(kEndBoxes[kind][1]);
        endRow->addWidget(m_endBoxes[kind]);
    }
    options->addLayout(endRow, 4, 1);

    LayOutToolDialog(*this, m_input, m_output, m_log, m_progress, m_start, QString::fromUtf8("棋谱分离信息："));

    records::SorterSettings stored;
    records::LoadSorterFolders(m_settings, stored);
    m_input->Edit()->setText(GbkToQString(stored.inputFolder));
    m_output->Edit()->setText(GbkToQString(stored.outputFolder));
    m_run = std::make_unique<ToolRun>(m_log, m_progress);
    connect(m_start, &QPushButton::clicked, this, &CFileClassifyDlg::accept);
    m_progress->setFocus();
}

records::SorterSettings CFileClassifyDlg::SettingsFromControls() const {
    records::SorterSettings settings;
    settings.inputFolder = QStringToGbk(m_input->Edit()->text());
    settings.outputFolder = QStringToGbk(m_output->Edit()->text());
    settings.mode = m_byPlayer->isChecked() ? records::SorterMode::ByPlayer : records::SorterMode::ByTimeControl;
    settings.playerName = QStringToGbk(m_player->text());
    settings.rankLevel = m_rank->currentIndex() < 0 ? 0 : m_rank->currentIndex();
    for (int kind = 0; kind < records::END_KIND_COUNT; ++kind) settings.endKinds[kind] = m_endBoxes[kind]->isChecked();
    return settings;
}

// "开始分离": the dialog stays open; the run reports into it.
void CFileClassifyDlg::accept() {
    if (m_run->Running()) return;
    const records::SorterSettings settings = SettingsFromControls();
    records::SaveSorterFolders(m_settings, settings);
    m_progress->setValue(0);
    m_start->setEnabled(false);
    m_run->Start(
        [this, settings](const records::RunReport& report) { m_outcome = records::RunRecordSorter(settings, report); },
        [this] { Finished(); });
    m_progress->setFocus();
}

void CFileClassifyDlg::Finished() {
    m_start->setEnabled(true);
    if (m_outcome.end == records::SorterOutcome::End::NotStarted && !m_outcome.error.empty())
        platform::AskUser(m_outcome.error, {}, platform::Buttons::Ok, platform::Icon::Error);
}

void CFileClassifyDlg::reject() {
    m_run->Stop();
    m_start->setEnabled(true);
    QDialog::reject();
}
