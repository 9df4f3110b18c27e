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

    bool Running() const { return m_run->Running(); }
    // The counts of the last run that ended.
    const records::ConverterOutcome& Outcome() const { return m_outcome; }

    void accept() override;
    void reject() override;

private:
    records::ConverterSettings SettingsFromControls() const;
    void Finished();

    const SettingFile& m_settings;
    FolderPicker* m_input;
    FolderPicker* m_output;
    QComboBox* m_inputFormat;
    QComboBox* m_outputFormat;
    QCheckBox* m_nameByTitle;
    QCheckBox* m_subFolders;
    QPlainTextEdit* m_log;
    QProgressBar* m_progress;
    QPushButton* m_start;
    records::ConverterOutcome m_outcome;
    std::unique_ptr<ToolRun> m_run;
};
