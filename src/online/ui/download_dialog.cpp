#include "online/ui/download_dialog.h"

#include <QPushButton>
#include <any>

#include "online/download_texts.h"
#include "online/ui/ui_download_dialog.h"
#include "online/yt_session.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

CYTDownloadDlg::CYTDownloadDlg(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::DownloadDialog>()) {
    m_ui->setupUi(this);
    const online::DownloadOptions o = online::DownloadOptions::Load();
    m_ui->edit1203->setValue(o.startNum);
    m_ui->edit1204->setValue(o.endNum);
    (o.downAll ? m_ui->radio1270 : m_ui->radio1316)->setChecked(true);
    (o.downSlow ? m_ui->radio1269 : m_ui->radio1268)->setChecked(true);
    QRadioButton* places[] = {m_ui->radio1357, m_ui->radio1380, m_ui->radio1358, m_ui->radio1415};
    places[o.place >= 0 && o.place <= 3 ? o.place : 0]->setChecked(true);
    (o.byPage ? m_ui->radio1359 : m_ui->radio1360)->setChecked(true);
    online::g_ytSession.m_nSavedRecords = 0;
    connect(m_ui->button1221, &QPushButton::clicked, this, &CYTDownloadDlg::OnStartDownload);
    connect(m_ui->button2, &QPushButton::clicked, this, &CYTDownloadDlg::reject);
    platform::MainBus().Attach(*this);
}

CYTDownloadDlg::~CYTDownloadDlg() {
    StopWorker();
    platform::MainBus().Detach(*this);
}

online::DownloadOptions CYTDownloadDlg::Options() const {
    online::DownloadOptions o;
    o.startNum = m_ui->edit1203->value();
    o.endNum = m_ui->edit1204->value();
    o.downAll = m_ui->radio1270->isChecked() ? 1 : 0;
    o.downSlow = m_ui->radio1269->isChecked() ? 1 : 0;
    o.place = m_ui->radio1380->isChecked()   ? 1
              : m_ui->radio1358->isChecked() ? 2
              : m_ui->radio1415->isChecked() ? 3
                                             : 0;
    o.byPage = m_ui->radio1359->isChecked() ? 1 : 0;
    return o;
}

void CYTDownloadDlg::OnStartDownload() {
    const online::DownloadOptions options = Options();
    if (!options.Valid() || Running()) return;
    options.Save();
    if (!online::MoveSessionToPlace(options)) {
        platform::AskUser(online::kDownloadNetworkFault, {}, platform::Buttons::Ok, platform::Icon::Error);
        return;
    }
    m_ui->progress1219->setRange(0, std::max(1, options.endNum - options.startNum + 1));
    m_ui->progress1219->setValue(0);
    if (m_thread.joinable()) m_thread.join();
    m_stopping = false;
    m_worker = std::make_unique<online::DownloadWorker>(
        options,
        [this](int kind, const std::string& text, int position) {
            platform::MainBus().Send(this, platform::UM_DOWNLOADPROGRESS, static_cast<platform::WParam>(kind), position,
                                     text);
        },
        [](const std::string& text) { platform::AskUser(text, {}, platform::Buttons::Ok, platform::Icon::Error); });
    online::DownloadWorker* worker = m_worker.get();
    m_done = false;
    m_thread = std::thread([this, worker] {
        worker->Run();
        m_done = true;
    });
}

platform::LResult CYTDownloadDlg::OnMessage(platform::Message& message) {
    if (message.id != platform::UM_DOWNLOADPROGRESS || m_stopping) return 0;
    if (message.wparam == 1) {
        if (const auto* text = std::any_cast<std::string>(&message.payload))
            setWindowTitle(platform::GbkToQString(*text));
    } else if (message.wparam == 2) {
        m_ui->progress1219->setValue(static_cast<int>(message.lparam));
    }
    return 0;
}

void CYTDownloadDlg::reject() {
    StopWorker();
    QDialog::reject();
}

// The worker may be waiting in a progress message to this dialog: messages are dispatched
// while it ends.
void CYTDownloadDlg::StopWorker() {
    m_stopping = true;
    if (m_worker) m_worker->Stop();
    if (m_thread.joinable()) {
        while (!m_done) platform::PumpMessagesWait(1);
        m_thread.join();
    }
    online::g_ytSession.m_bLibraryOff = 1;
}
