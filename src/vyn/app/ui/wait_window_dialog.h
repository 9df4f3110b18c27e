// The table engine's small progress window: the operation's caption, a bar and a cancel button.
// The database components show one for maintenance and whole-table operations that no handler
// of the application follows; InstallWaitWindows makes it theirs for the process.
#pragma once

#include <QDialog>

#include "vyn/components/wait_window.h"

class QProgressBar;
class QPushButton;

class TVDBWaitDialog : public QDialog, public vyn::TVDBWaitWindow {
public:
    explicit TVDBWaitDialog(const QString& caption, QWidget* parent = nullptr);

    bool Progress(int percent) override;
    QProgressBar* Bar() const { return m_bar; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};

// From now on the components' wait windows are TVDBWaitDialogs over the active window.
void InstallWaitWindows();
