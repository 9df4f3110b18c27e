#include "records/ui/tool_run.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>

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
