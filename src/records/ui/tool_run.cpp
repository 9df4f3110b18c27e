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
    if (running_.load()) return false;
    if (thread_.joinable()) thread_.join();
    stop_ = false;
    running_ = true;
    QPlainTextEdit* log = log_;
    QProgressBar* progress = progress_;
    // Each update is queued to the widget itself: dropped, not run, if the widget is gone.
    report_.showLog = [log](const std::string& text) {
        QMetaObject::invokeMethod(
            log, [log, text] { ShowLog(log, text); }, Qt::QueuedConnection);
    };
    report_.showPercent = [progress](int percent) {
        QMetaObject::invokeMethod(
            progress, [progress, percent] { progress->setValue(percent); }, Qt::QueuedConnection);
    };
    report_.stopRequested = records::StopWithProgram(stop_);
    thread_ = std::thread([this, work = std::move(work), finished = std::move(finished)] {
        work(report_);
        running_ = false;
        QMetaObject::invokeMethod(log_, finished, Qt::QueuedConnection);
    });
    return true;
}

void ToolRun::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    running_ = false;
}

void LayOutToolDialog(QDialog& dialog, FolderPicker* input, FolderPicker* output, QPlainTextEdit* log,
                      QProgressBar* progress, QPushButton* start, const QString& logTitle) {
    log->setReadOnly(true);
    progress->setRange(0, 100);
    progress->setValue(0);
    auto* quit = new QPushButton(QString::fromUtf8("退出(&Q)"), &dialog);
    quit->setObjectName("quitButton");
    QObject::connect(quit, &QPushButton::clicked, &dialog, &QDialog::reject);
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
