#include "gamedb/ui/djk_import_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <thread>

#include "records/run_log.h"

namespace {

// The bar's steps: the chosen files' bytes scaled to it (a collection may hold gigabytes).
constexpr int kBarSteps = 1000;

}  // namespace

DjkImportWindow::DjkImportWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("DjkImportWindow");
    setWindowTitle(QString::fromUtf8("添加棋谱"));
    setModal(true);
    m_text = new QLabel(QString::fromUtf8("正在读取棋谱……"), this);
    m_text->setMinimumWidth(360);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, kBarSteps);
    m_bar->setValue(0);
    m_stop = new QPushButton(QString::fromUtf8("停止"), this);
    m_stop->setObjectName("stopButton");
    connect(m_stop, &QPushButton::clicked, this, &DjkImportWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_stop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
}

DjkImportResult DjkImportWindow::Run(const std::string& gbkDatabase, const std::vector<std::string>& gbkPaths,
                                     int leastMoves) {
    m_stopAsked = false;
    m_running = true;
    DjkImportWatch watch;
    // Each report is queued to the window: the worker never touches a widget.
    watch.progress = [this](const DjkImportProgress& progress) {
        QMetaObject::invokeMethod(
            this, [this, progress] { Show(progress); }, Qt::QueuedConnection);
    };
    watch.stopRequested = records::StopWithProgram(m_stopAsked);
    DjkImportResult result;
    std::thread worker([&] {
        result = ImportRecordFilesInto(gbkDatabase, gbkPaths, leastMoves, watch);
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_running = false;
                accept();
            },
            Qt::QueuedConnection);
    });
    exec();
    worker.join();
    m_running = false;
    return result;
}

void DjkImportWindow::reject() {
    if (!m_running) return QDialog::reject();
    m_stopAsked = true;
    m_stop->setEnabled(false);
    m_text->setText(QString::fromUtf8("正在停止，对局库将保持原样……"));
}

void DjkImportWindow::Show(const DjkImportProgress& progress) {
    if (progress.bytes > 0) m_bar->setValue(static_cast<int>(progress.bytesRead * kBarSteps / progress.bytes));
    if (m_stopAsked) return;
    m_text->setText(
        QString::fromUtf8("正在添加棋谱：已添加 %1 局，未收入 %2 局").arg(progress.added).arg(progress.notAdded));
}
