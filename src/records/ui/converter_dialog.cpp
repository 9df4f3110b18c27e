#include "records/ui/converter_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "platform/prompter.h"
#include "platform/qt/folder_picker.h"
#include "platform/qt/gbk_qstring.h"
#include "records/tool_settings.h"

namespace {

using platform::GbkToQString;
using platform::QStringToGbk;

// In the order of records::ConverterInput and records::ConverterOutput.
constexpr const char* kInputItems[] = {"Portable Game Notation (*.PGN)", "象棋演播室 (*.XQF)", "弈天棋缘 (*.MXQ)",
                                       "东萍网页棋谱 (*.HTM)"};
constexpr const char* kOutputItems[] = {"PGN (*.pgn)", "ICCS PGN (*.pgn)", "MXQ (*.mxq)"};

void SelectStored(QComboBox* combo, int index) { combo->setCurrentIndex(index < combo->count() ? index : 0); }

}  // namespace

CFileConvertDlg::CFileConvertDlg(const SettingFile& settings, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_input(new FolderPicker(QString::fromUtf8("导入信息："), "input", this)),
      m_output(new FolderPicker(QString::fromUtf8("导出信息："), "output", this)),
      m_inputFormat(new QComboBox(this)),
      m_outputFormat(new QComboBox(this)),
      m_nameByTitle(new QCheckBox(QString::fromUtf8("格式化输出文件名"), this)),
      m_subFolders(new QCheckBox(QString::fromUtf8("包含子目录"), this)),
      m_log(new QPlainTextEdit(this)),
      m_progress(new QProgressBar(this)),
      m_start(new QPushButton(QString::fromUtf8("开始转换"), this)) {
    setObjectName("RecordConverterDialog");
    setWindowTitle(QString::fromUtf8("棋谱格式批量转换"));
    m_inputFormat->setObjectName("inputFormatCombo");
    m_outputFormat->setObjectName("outputFormatCombo");
    m_nameByTitle->setObjectName("nameByTitleBox");
    m_subFolders->setObjectName("subFoldersBox");
    m_log->setObjectName("logEdit");
    m_progress->setObjectName("progressBar");
    m_start->setObjectName("startButton");

    for (const char* item : kInputItems) m_inputFormat->addItem(QString::fromUtf8(item));
    for (const char* item : kOutputItems) m_outputFormat->addItem(QString::fromUtf8(item));
    m_input->Extra()->addWidget(new QLabel(QString::fromUtf8("格式:"), this), 1, 0);
    m_input->Extra()->addWidget(m_inputFormat, 1, 1);
    m_input->Extra()->addWidget(m_subFolders, 2, 1);
    m_output->Extra()->addWidget(new QLabel(QString::fromUtf8("格式:"), this), 1, 0);
    m_output->Extra()->addWidget(m_outputFormat, 1, 1);
    m_output->Extra()->addWidget(m_nameByTitle, 2, 1);

    LayOutToolDialog(*this, m_input, m_output, m_log, m_progress, m_start, QString::fromUtf8("棋谱文件转换信息："));

    const records::ConverterSettings stored = records::LoadConverterSettings(m_settings);
    m_input->Edit()->setText(GbkToQString(stored.inputFolder));
    m_output->Edit()->setText(GbkToQString(stored.outputFolder));
    SelectStored(m_inputFormat, static_cast<int>(stored.input));
    SelectStored(m_outputFormat, static_cast<int>(stored.output));
    m_nameByTitle->setChecked(stored.nameByTitle);
    m_subFolders->setChecked(stored.withSubFolders);
    m_run = std::make_unique<ToolRun>(m_log, m_progress);
    connect(m_start, &QPushButton::clicked, this, &CFileConvertDlg::accept);
    m_progress->setFocus();
}

records::ConverterSettings CFileConvertDlg::SettingsFromControls() const {
    records::ConverterSettings settings;
    settings.inputFolder = QStringToGbk(m_input->Edit()->text());
    settings.outputFolder = QStringToGbk(m_output->Edit()->text());
    settings.input = static_cast<records::ConverterInput>(std::max(0, m_inputFormat->currentIndex()));
    settings.output = static_cast<records::ConverterOutput>(std::max(0, m_outputFormat->currentIndex()));
    settings.nameByTitle = m_nameByTitle->isChecked();
    settings.withSubFolders = m_subFolders->isChecked();
    return settings;
}

// "开始转换": the dialog stays open; the run reports into it.
void CFileConvertDlg::accept() {
    if (m_run->Running()) return;
    const records::ConverterSettings settings = SettingsFromControls();
    records::SaveConverterSettings(m_settings, settings);
    m_progress->setValue(0);
    m_start->setEnabled(false);
    m_run->Start([this, settings](
                     const records::RunReport& report) { m_outcome = records::RunRecordConverter(settings, report); },
                 [this] { Finished(); });
    m_progress->setFocus();
}

void CFileConvertDlg::Finished() {
    m_start->setEnabled(true);
    if (m_outcome.end == records::ConverterOutcome::End::NotStarted && !m_outcome.error.empty())
        platform::AskUser(m_outcome.error, {}, platform::Buttons::Ok, platform::Icon::Error);
}

void CFileConvertDlg::reject() {
    m_run->Stop();
    m_start->setEnabled(true);
    QDialog::reject();
}
