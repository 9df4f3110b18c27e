#pragma once
// The record sorter's dialog ("棋谱分离"): the two folders, the mode, the player name, the rank
// level and the end kinds; "开始分离" runs the sorter on its own thread with the log and the
// progress bar following it, "退出(&Q)" stops a run and waits for it before closing.
#include <QDialog>

#include "records/record_sorter.h"
#include "records/ui/tool_run.h"

class SettingFile;
class FolderPicker;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class CFileClassifyDlg : public QDialog {
public:
    explicit CFileClassifyDlg(const SettingFile& settings, QWidget* parent = nullptr);

    bool Running() const { return m_run->Running(); }
    // The counts of the last run that ended.
    const records::SorterOutcome& Outcome() const { return m_outcome; }

    void accept() override;
    void reject() override;

private:
    records::SorterSettings SettingsFromControls() const;
    void Finished();

    const SettingFile& m_settings;
    FolderPicker* m_input;
    FolderPicker* m_output;
    QRadioButton* m_byTime;
    QRadioButton* m_byPlayer;
    QLineEdit* m_player;
    QComboBox* m_rank;
    QCheckBox* m_endBoxes[records::END_KIND_COUNT];
    QPlainTextEdit* m_log;
    QProgressBar* m_progress;
    QPushButton* m_start;
    records::SorterOutcome m_outcome;
    std::unique_ptr<ToolRun> m_run;
};
