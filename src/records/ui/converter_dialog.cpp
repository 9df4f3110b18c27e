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
      settings_(settings),
      input_(new FolderPicker(QString::fromUtf8("导入信息："), "input", this)),
      output_(new FolderPicker(QString::fromUtf8("导出信息："), "output", this)),
      inputFormat_(new QComboBox(this)),
      outputFormat_(new QComboBox(this)),
      nameByTitle_(new QCheckBox(QString::fromUtf8("格式化输出文件名"), this)),
      subFolders_(new QCheckBox(QString::fromUtf8("包含子目录"), this)),
      log_(new QPlainTextEdit(this)),
      progress_(new QProgressBar(this)),
      start_(new QPushButton(QString::fromUtf8("开始转换"), this)) {
    setObjectName("RecordConverterDialog");
    setWindowTitle(QString::fromUtf8("棋谱格式批量转换"));
    inputFormat_->setObjectName("inputFormatCombo");
    outputFormat_->setObjectName("outputFormatCombo");
    nameByTitle_->setObjectName("nameByTitleBox");
    subFolders_->setObjectName("subFoldersBox");
    log_->setObjectName("logEdit");
    progress_->setObjectName("progressBar");
    start_->setObjectName("startButton");

    for (const char* item : kInputItems) inputFormat_->addItem(QString::fromUtf8(item));
    for (const char* item : kOutputItems) outputFormat_->addItem(QString::fromUtf8(item));
    input_->Extra()->addWidget(new QLabel(QString::fromUtf8("格式:"), this), 1, 0);
    input_->Extra()->addWidget(inputFormat_, 1, 1);
    input_->Extra()->addWidget(subFolders_, 2, 1);
    output_->Extra()->addWidget(new QLabel(QString::fromUtf8("格式:"), this), 1, 0);
    output_->Extra()->addWidget(outputFormat_, 1, 1);
    output_->Extra()->addWidget(nameByTitle_, 2, 1);

    LayOutToolDialog(*this, input_, output_, log_, progress_, start_, QString::fromUtf8("棋谱文件转换信息："));

    const records::ConverterSettings stored = records::LoadConverterSettings(settings_);
    input_->Edit()->setText(GbkToQString(stored.inputFolder));
    output_->Edit()->setText(GbkToQString(stored.outputFolder));
    SelectStored(inputFormat_, static_cast<int>(stored.input));
    SelectStored(outputFormat_, static_cast<int>(stored.output));
    nameByTitle_->setChecked(stored.nameByTitle);
    subFolders_->setChecked(stored.withSubFolders);
    run_ = std::make_unique<ToolRun>(log_, progress_);
    connect(start_, &QPushButton::clicked, this, &CFileConvertDlg::accept);
    progress_->setFocus();
}

records::ConverterSettings CFileConvertDlg::SettingsFromControls() const {
    records::ConverterSettings settings;
    settings.inputFolder = QStringToGbk(input_->Edit()->text());
    settings.outputFolder = QStringToGbk(output_->Edit()->text());
    settings.input = static_cast<records::ConverterInput>(std::max(0, inputFormat_->currentIndex()));
    settings.output = static_cast<records::ConverterOutput>(std::max(0, outputFormat_->currentIndex()));
    settings.nameByTitle = nameByTitle_->isChecked();
    settings.withSubFolders = subFolders_->isChecked();
    return settings;
}

// "开始转换": the dialog stays open; the run reports into it.
void CFileConvertDlg::accept() {
    if (run_->Running()) return;
    const records::ConverterSettings settings = SettingsFromControls();
    records::SaveConverterSettings(settings_, settings);
    progress_->setValue(0);
    start_->setEnabled(false);
    run_->Start([this, settings](
                    const records::RunReport& report) { outcome_ = records::RunRecordConverter(settings, report); },
                [this] { Finished(); });
    progress_->setFocus();
}

void CFileConvertDlg::Finished() {
    start_->setEnabled(true);
    if (outcome_.end == records::ConverterOutcome::End::NotStarted && !outcome_.error.empty())
        platform::AskUser(outcome_.error, {}, platform::Buttons::Ok, platform::Icon::Error);
}

void CFileConvertDlg::reject() {
    run_->Stop();
    start_->setEnabled(true);
    QDialog::reject();
}
