#pragma once
// The batch download dialog: the range, the kind, the room and the order of the games to fetch;
// its start moves the session to the room and runs the download worker on a thread of its own,
// whose progress it shows. Closing it stops the worker and waits for it.
#include <QDialog>

#include <atomic>
#include <memory>
#include <thread>

#include "online/download_worker.h"
#include "platform/messages.h"

namespace Ui {
class DownloadDialog;
}

class CYTDownloadDlg : public QDialog, public platform::MessageTarget {
public:
    explicit CYTDownloadDlg(QWidget* parent = nullptr);
    ~CYTDownloadDlg() override;

    online::DownloadOptions Options() const;
    // Button 1221: starts a run unless one is running or the values are not valid.
    void OnStartDownload();
    bool Running() const { return m_thread.joinable() && !m_done; }
    // UM_DOWNLOADPROGRESS: wparam 1 a text (the payload) shown as the title, 2 the bar's position (lparam).
    platform::LResult OnMessage(platform::Message& message) override;
    void reject() override;

private:
    void StopWorker();

    std::unique_ptr<Ui::DownloadDialog> m_ui;
    std::unique_ptr<online::DownloadWorker> m_worker;
    std::thread m_thread;
    std::atomic<bool> m_done{true};
    bool m_stopping = false;
};
