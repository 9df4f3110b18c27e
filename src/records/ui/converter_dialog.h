#pragma once
// The batch converter's dialog ("棋谱格式批量转换"): the two folders, the input and output
// formats, title naming and sub-folders; "开始转换" runs the converter on its own thread with
// the log and the progress bar following it, "退出(&Q)" stops a run and waits for it.
#include <QDialog>

#include "records/record_converter.h"
#include "records/ui/tool_run.h"

class SettingFile;
class FolderPicker;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class CFileConvertDlg : public QDialog {
public:
    explicit CFileConvertDlg(const SettingFile& settings, QWidget* parent = nullptr);

    bool Running() const { return run_->Running(); }
    // The counts of the last run that ended.
    const records::ConverterOutcome& Outcome() const { return outcome_; }

    void accept() override;
    void reject() override;

private:
    records::ConverterSettings SettingsFromControls() const;
    void Finished();

    const SettingFile& settings_;
    FolderPicker* input_;
    FolderPicker* output_;
    QComboBox* inputFormat_;
    QComboBox* outputFormat_;
    QCheckBox* nameByTitle_;
    QCheckBox* subFolders_;
    QPlainTextEdit* log_;
    QProgressBar* progress_;
    QPushButton* start_;
    records::ConverterOutcome outcome_;
    std::unique_ptr<ToolRun> run_;
};
