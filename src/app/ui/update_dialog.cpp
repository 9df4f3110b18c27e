#include "app/ui/update_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "base/inet_session.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {

using platform::GbkToQString;

// States of the saved-package reports the worker sends after a complete download.
constexpr std::uint32_t kProgramSaved = 10;
constexpr std::uint32_t kBookSaved = 11;

constexpr const char* kNoNewVersion = "\xCE\xB4\xB7\xA2\xCF\xD6\xD0\xC2\xB0\xE6\xA3\xA1";  // 未发现新版！
// 未设置更新地址！\n请在程序文件夹的 setting.ini 中 [Update] 节设置 Host1、Host2 或 Host3。
constexpr const char* kNoUpdateHost =
    "\xCE\xB4\xC9\xE8\xD6\xC3\xB8\xFC\xD0\xC2\xB5\xD8\xD6\xB7\xA3\xA1\n"
    "\xC7\xEB\xD4\xDA\xB3\xCC\xD0\xF2\xCE\xC4\xBC\xFE\xBC\xD0\xB5\xC4 setting.ini \xD6\xD0 [Update] "
    "\xBD\xDA\xC9\xE8\xD6\xC3 Host1\xA1\xA2Host2 \xBB\xF2 Host3\xA1\xA3";
// 发现新版，下载文件吗？
constexpr const char* kAskProgram =
    "\xB7\xA2\xCF\xD6\xD0\xC2\xB0\xE6\xA3\xAC\xCF\xC2\xD4\xD8\xCE\xC4\xBC\xFE\xC2\xF0\xA3\xBF";
// 发现更新文件，现在下载吗？
constexpr const char* kAskBook =
    "\xB7\xA2\xCF\xD6\xB8\xFC\xD0\xC2\xCE\xC4\xBC\xFE\xA3\xAC\xCF\xD6\xD4\xDA\xCF\xC2\xD4\xD8\xC2\xF0\xA3\xBF";
// 正在连接服务器，请勿退出...
constexpr const char* kConnecting =
    "\xD5\xFD\xD4\xDA\xC1\xAC\xBD\xD3\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xAC\xC7\xEB\xCE\xF0\xCD\xCB\xB3\xF6...";
// 正在更新文件，请稍候...
constexpr const char* kUpdating = "\xD5\xFD\xD4\xDA\xB8\xFC\xD0\xC2\xCE\xC4\xBC\xFE\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF2...";
constexpr const char* kDone = "\xB8\xFC\xD0\xC2\xCD\xEA\xB3\xC9!";  // 更新完成!
// 更新失败(文件不存在)!
constexpr const char* kNotFound = "\xB8\xFC\xD0\xC2\xCA\xA7\xB0\xDC(\xCE\xC4\xBC\xFE\xB2\xBB\xB4\xE6\xD4\xDA)!";
// Qorvel更新文件已下载，请解压后测试(先关闭Qorvel并删除bcg.xml)！ 文件路径：%s
constexpr const char* kProgramSavedText =
    "Qorvel\xB8\xFC\xD0\xC2\xCE\xC4\xBC\xFE\xD2\xD1\xCF\xC2\xD4\xD8\xA3\xAC\xC7\xEB\xBD\xE2\xD1\xB9\xBA\xF3\xB2\xE2"
    "\xCA\xD4(\xCF\xC8\xB9\xD8\xB1\xD5Qorvel\xB2\xA2\xC9\xBE\xB3\xFD"
    "bcg.xml)\xA3\xA1\r\n\r\n\xCE\xC4\xBC\xFE\xC2\xB7\xBE\xB6\xA3\xBA%s";
// 开局库已下载，请解压后加载测试！ 文件路径：%s 解压后请将后缀名为vyn的文件放到QorvelVYN目录覆盖旧版开局库！
constexpr const char* kBookSavedText =
    "\xBF\xAA\xBE\xD6\xBF\xE2\xD2\xD1\xCF\xC2\xD4\xD8\xA3\xAC\xC7\xEB\xBD\xE2\xD1\xB9\xBA\xF3\xBC\xD3\xD4\xD8\xB2\xE2"
    "\xCA\xD4\xA3\xA1\r\n\r\n\xCE\xC4\xBC\xFE\xC2\xB7\xBE\xB6\xA3\xBA%s\r\n\r\n\xBD\xE2\xD1\xB9\xBA\xF3\xC7\xEB\xBD"
    "\xAB\xBA\xF3\xD7\xBA\xC3\xFB\xCE\xAAvyn\xB5\xC4\xCE\xC4\xBC\xFE\xB7\xC5\xB5\xBDQorvelVYN\xC4\xBF\xC2\xBC\xB8"
    "\xB2\xB8\xC7\xBE\xC9\xB0\xE6\xBF\xAA\xBE\xD6\xBF\xE2\xA3\xA1";
constexpr const char* kCaption = "Qorvel\xD4\xDA\xCF\xDF\xB8\xFC\xD0\xC2";  // Qorvel在线更新

}  // namespace

CQVUpdateDlg::CQVUpdateDlg(std::time_t programTime, QWidget* parent)
    : QDialog(parent),
      m_programTime(programTime),
      m_autoCheck(new QCheckBox(this)),
      m_progress(new QProgressBar(this)) {
    setObjectName("UpdateDialog");
    setWindowTitle(GbkToQString(kCaption));
    g_bInetCancel = 0;
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(GbkToQString("\xCF\xC2\xD4\xD8\xBD\xF8\xB6\xC8"), this), 0, 0);  // 下载进度
    layout->addWidget(m_progress, 0, 1, 1, 3);
    m_progress->setObjectName("progress");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    // 程序启动时自动检查更新
    m_autoCheck->setText(
        GbkToQString("\xB3\xCC\xD0\xF2\xC6\xF4\xB6\xAF\xCA\xB1\xD7\xD4\xB6\xAF\xBC\xEC\xB2\xE9\xB8\xFC\xD0\xC2"));
    m_autoCheck->setObjectName("autoCheck");
    m_autoCheck->setChecked(SettingFile().ReadSettingInt("Update", "CheckAutoUpdate", 0) != 0);
    layout->addWidget(m_autoCheck, 1, 0, 1, 4);
    auto* program = new QPushButton(GbkToQString("\xB8\xFC\xD0\xC2Qorvel"), this);                 // 更新Qorvel
    auto* book = new QPushButton(GbkToQString("\xCF\xC2\xD4\xD8\xBF\xAA\xBE\xD6\xBF\xE2"), this);  // 下载开局库
    auto* quit = new QPushButton(GbkToQString("\xCD\xCB\xB3\xF6"), this);                          // 退出
    program->setObjectName("checkProgram");
    book->setObjectName("checkBook");
    quit->setObjectName("quit");
    layout->addWidget(program, 2, 1);
    layout->addWidget(book, 2, 2);
    layout->addWidget(quit, 2, 3);
    connect(program, &QPushButton::clicked, this, [this] { Check(UpdatePackage::Program); });
    connect(book, &QPushButton::clicked, this, [this] { Check(UpdatePackage::Book); });
    connect(quit, &QPushButton::clicked, this, &CQVUpdateDlg::reject);
    platform::MainBus().Attach(*this);
}

CQVUpdateDlg::~CQVUpdateDlg() {
    SaveAutoCheck();
    StopDownload();
    platform::MainBus().Detach(*this);
}

void CQVUpdateDlg::SaveAutoCheck() {
    SettingFile().WriteSettingInt("Update", "CheckAutoUpdate", m_autoCheck->isChecked() ? 1 : 0);
}

void CQVUpdateDlg::Check(UpdatePackage package) {
    if (m_busy) return;
    SaveAutoCheck();
    const int index = SettingFile().ReadSettingInt("SetUIBook", "ChooseIndex", 0);
    const auto hosts = UpdateHosts();
    const std::string host = index >= 0 && index < 3 ? hosts[static_cast<std::size_t>(index)] : std::string();
    // The program knows no update service of its own: without the user's address nothing is asked.
    if (host.empty()) {
        platform::AskUser(kNoUpdateHost, {}, platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    // The version file is read on the worker too: a slow host must not hold the window.
    // The dialog stays busy until the answer is handled.
    RunOnWorker([this, package, host] {
        VersionRead read{package, host, FetchVersionFile(host, &m_stop)};
        return m_stop || !platform::MainBus().Post(this, platform::UM_INETSTATUS, 0, 0, std::move(read));
    });
}

void CQVUpdateDlg::RunOnWorker(std::function<bool()> work) {
    // The worker before has ended or is about to: posting is its last step.
    if (m_worker.joinable()) m_worker.join();
    m_busy = true;
    m_stop = 0;
    m_worker = std::thread([this, work = std::move(work)] {
        if (work()) m_busy = false;
    });
}

void CQVUpdateDlg::Offer(const VersionRead& read) {
    m_busy = false;
    if (m_stop) return;  // the dialog is closing
    if (read.text.size() < 10 ||
        CompareRelease(read.package, read.text, m_programTime, ProgramFolder()) == UpdateOffer::NoNewVersion) {
        platform::AskUser(kNoNewVersion, {}, platform::Buttons::Ok, platform::Icon::Error);
        return;
    }
    const char* question = read.package == UpdatePackage::Program ? kAskProgram : kAskBook;
    if (platform::AskUser(question, {}, platform::Buttons::YesNo, platform::Icon::Question) != platform::Answer::Yes)
        return;
    m_progress->setValue(0);
    RunOnWorker([this, package = read.package, host = read.host, folder = ProgramFolder()] {
        g_bInetCancel = 0;
        if (DownloadPackage(package, host, folder, this, &m_stop) == INET_DONE) {
            CInetSession::Status saved;
            saved.state = package == UpdatePackage::Program ? kProgramSaved : kBookSaved;
            platform::MainBus().Send(this, platform::UM_INETSTATUS, 0, 0, saved);
        }
        return true;
    });
}

platform::LResult CQVUpdateDlg::OnMessage(platform::Message& message) {
    if (message.id != platform::UM_INETSTATUS) return 0;
    if (const auto* read = std::any_cast<VersionRead>(&message.payload)) {
        Offer(*read);
        return 0;
    }
    const auto* status = std::any_cast<CInetSession::Status>(&message.payload);
    if (!status) return 0;
    const std::string folder = ProgramFolder();
    switch (status->state) {
        case INET_CONNECTING:
            setWindowTitle(GbkToQString(kConnecting));
            break;
        case INET_PROGRESS:
            setWindowTitle(GbkToQString(kUpdating));
            m_progress->setValue(static_cast<int>(status->percent));
            break;
        case INET_DONE:
            setWindowTitle(GbkToQString(kDone));
            m_progress->setValue(100);
            break;
        case INET_NOTFOUND:
            setWindowTitle(GbkToQString(kNotFound));
            break;
        case kProgramSaved:
            platform::AskUser(
                platform::FormatText(kProgramSavedText, PackagePath(UpdatePackage::Program, folder).c_str()), {},
                platform::Buttons::Ok, platform::Icon::Information);
            break;
        case kBookSaved:
            platform::AskUser(platform::FormatText(kBookSavedText, PackagePath(UpdatePackage::Book, folder).c_str()),
                              {}, platform::Buttons::Ok, platform::Icon::Information);
            break;
        default:
            break;
    }
    return 0;
}

// The worker sends its last reports to this window: it is awaited while they are handled.
void CQVUpdateDlg::StopDownload() {
    g_bInetCancel = 1;
    m_stop = 1;
    while (m_busy) platform::PumpMessagesWait(1);
    if (m_worker.joinable()) m_worker.join();
    g_bInetCancel = 0;
    m_stop = 0;
}

void CQVUpdateDlg::reject() {
    SaveAutoCheck();
    StopDownload();
    QDialog::reject();
}
