#include "vyn/app/ui/wait_window_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TVDBWaitDialog::TVDBWaitDialog(const QString& caption, QWidget* parent)
    : QDialog(parent), m_bar(new QProgressBar(this)), m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName("waitWindow");
    setWindowTitle(caption);
    // The operation runs on this thread and lets the window's messages through between its steps:
    // nothing else of the program may be used meanwhile.
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(caption, this);
    label->setObjectName("caption");
    layout->addWidget(label);
    m_bar->setObjectName("progress");
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setMinimumWidth(280);
    layout->addWidget(m_bar);
    m_cancel->setObjectName("cancelButton");
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        m_cancel->setEnabled(false);
    });
}

bool TVDBWaitDialog::Progress(int percent) {
    m_bar->setValue(percent);
    QApplication::processEvents();
    return !m_cancelled;
}

void InstallWaitWindows() {
    vyn::SetWaitWindowMaker([](const std::string& caption) -> std::unique_ptr<vyn::TVDBWaitWindow> {
        auto window = std::make_unique<TVDBWaitDialog>(QString::fromStdString(caption), QApplication::activeWindow());
        window->show();
        QApplication::processEvents();
        return window;
    });
}
