#include "records/ui/tool_run.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/qt/folder_picker.h"
#include "platform/qt/gbk_qstring.h"

namespace {

void ShowLog(QPlainTextEdit* edit, const std::string& gbk) {
    QString text = platform::GbkToQString(gbk);
    text.remove('\r');
    edit->setPlainText(text);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}

}  // namespace

bool ToolRun::Start(std::function<void(const records::RunReport&)> work, std::function<void()> finished) {
    if (m_running.load()) return false;
    if (m_thread.joinable()) m_thread.join();
    m_stop = false;
    m_running = true;
    QPlainTextEdit* log = m_log;
    QProgressBar* progress = m_progress;
    // Each update is queued to the widget itself: dropped, not run, if the widget is gone.
    m_report.showLog = [log](const std::string& text) {
        QMetaObject::invokeMethod(
            log, [log, text] { ShowLog(log, text); }, Qt::QueuedConnection);
    };
    m_report.showPercent = [progress](int percent) {
        QMetaObject::invokeMethod(
            progress, [progress, percent] { progress->setValue(percent); }, Qt::QueuedConnection);
    };
    m_report.stopRequested = records::StopWithProgram(m_stop);
    m_thread = std::thread([this, work = std::move(work), finished = std::move(finished)] {
        work(m_report);
        m_running = false;
        QMetaObject::invokeMethod(m_log, finished, Qt::QueuedConnection);
    });
    return true;
}

void ToolRun::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    m_running = false;
}

void LayOutToolDialog(QDialog& dialog, FolderPicker* input, FolderPicker* output, QPlainTextEdit* log,
                      QProgressBar* progress, QPushButton* start, const QString& logTitle) {
    log->setReadOnly(true);
    progress->setRange(0, 100);
    progress->setValue(0);
    auto* quit = new QPushButton(QString::fromUtf8("退出(&Q)"), &dialog);
    quit->setObjectName("quitButton");
    QObject::connect(quit, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Neither button is the dialog's default: Enter typed in a folder field would start a run with
    // whatever else the dialog shows, or close it.
    for (QPushButton* button : {start, quit}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    auto* logBox = new QGroupBox(logTitle, &dialog);
    auto* logLayout = new QVBoxLayout(logBox);
    logLayout->addWidget(log);
    logLayout->addWidget(progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(quit);
    logLayout->addLayout(buttons);

    auto* folders = new QHBoxLayout;
    folders->addWidget(input);
    folders->addWidget(output);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(folders, 2);
    layout->addWidget(logBox, 1);
    dialog.resize(760, 560);
}
