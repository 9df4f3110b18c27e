#pragma once
// "Qorvel在线更新": checks the update mirror's version file for a newer program or opening
// book, asks, and downloads the chosen package on a worker thread with a progress bar. Packages
// are only saved into the program folder; the user unpacks them.
#include <QDialog>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/update_check.h"
#include "platform/messages.h"

class QCheckBox;
class QProgressBar;
class QPushButton;

class CQVUpdateDlg : public QDialog, public platform::MessageTarget {
public:
    // programTime: the program file's last write (local time).
    CQVUpdateDlg(std::time_t programTime, QWidget* parent = nullptr);
    // Stores the check box and stops a download still running.
    ~CQVUpdateDlg() override;

    // IDOK and button 1376: the check of the program or of the book. The version file is read on
    // the worker; its answer comes back as a message, and the offer is made from there.
    void Check(UpdatePackage package);
    // The version file is being read or a package downloaded.
    bool Busy() const { return m_busy; }
    // UM_INETSTATUS from the download (its progress and end) and the saved-package notices.
    platform::LResult OnMessage(platform::Message& message) override;
    QProgressBar* Progress() const { return m_progress; }

protected:
    void reject() override;

private:
    // The version file's text for a package, handed from the worker to the window.
    struct VersionRead {
        UpdatePackage package;
        std::string host;
        std::optional<std::string> text;  // nothing: the check failed
    };
    void SaveAutoCheck();
    void StopDownload();
    // Runs the work on the worker thread, once the one before has ended. Busy until the work
    // returns true, or, when it returns false (it handed the window a message), until the
    // window is done with that message.
    void RunOnWorker(std::function<bool()> work);
    // Compares the version file with what is installed, asks, and starts the download.
    void Offer(const VersionRead& read);

    std::time_t m_programTime;
    QCheckBox* m_autoCheck;
    QProgressBar* m_progress;
    std::atomic<bool> m_busy{false};
    std::atomic<int> m_stop{0};
    std::thread m_worker;
};
