#pragma once
// A sorter or converter run on its own thread for a dialog. The log text and the percent come
// back through the dialog's event queue, so the window stays live while the run works; Stop
// asks the run to end before its next file and waits for it.
#include <QObject>
#include <atomic>
#include <functional>
#include <thread>

#include "records/run_log.h"

class FolderPicker;
class QDialog;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QString;

class ToolRun {
public:
    // The log and progress widgets must outlive the run (they belong to the same dialog).
    ToolRun(QPlainTextEdit* log, QProgressBar* progress) : m_log(log), m_progress(progress) {}
    ~ToolRun() { Stop(); }
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

    bool Running() const { return m_running.load(); }
    // Starts `work` on a new thread unless a run is going; `finished` is called on the GUI
    // thread after the run's last log line was shown.
    bool Start(std::function<void(const records::RunReport&)> work, std::function<void()> finished);
    void Stop();

private:
    QPlainTextEdit* m_log;
    QProgressBar* m_progress;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    records::RunReport m_report;
    std::thread m_thread;
};

// The tool dialogs' shared layout: the two folder boxes side by side above a box titled
// `logTitle` with the log, the progress bar, the start button and a quit button that rejects;
// neither button is the default, so Enter in a field starts nothing.
void LayOutToolDialog(QDialog& dialog, FolderPicker* input, FolderPicker* output, QPlainTextEdit* log,
                      QProgressBar* progress, QPushButton* start, const QString& logTitle);
