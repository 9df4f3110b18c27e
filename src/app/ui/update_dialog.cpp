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

constexpr const char* kNoNewVersion = "未发现新版！";
constexpr const char* kCheckFailed = "连接出错，请重试！";
constexpr const char* kNoUpdateHost =
    "未设置更新地址！\n"
    "请在程序文件夹的 setting.ini 中 [Update] 节设置 Host1、Host2 或 Host3。";
constexpr const char* kAskProgram = "发现新版，下载文件吗？";
constexpr const char* kAskBook = "发现更新文件，现在下载吗？";
constexpr const char* kConnecting = "正在连接服务器，请勿退出...";
constexpr const char* kUpdating = "正在更新文件，请稍候...";
constexpr const char* kDone = "更新完成!";
constexpr const char* kNotFound = "更新失败(文件不存在)!";
constexpr const char* kProgramSavedText =
    "Qorvel更新文件已下载，请解压后测试(先关闭Qorvel并删除bcg.xml)！\r\n\r\n文件路径：%s";
constexpr const char* kBookSavedText =
    "开局库已下载，请解压后加载测试！\r\n\r\n文件路径：%s\r\n\r\n解压后请将后缀名为vyn的文件放到QorvelVYN目录覆"
    "盖旧版开局库！";
constexpr const char* kCaption = "Qorvel在线更新";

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
    layout->addWidget(new QLabel(GbkToQString("下载进度"), this), 0, 0);
    layout->addWidget(m_progress, 0, 1, 1, 3);
    m_progress->setObjectName("progress");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_autoCheck->setText(GbkToQString("程序启动时自动检查更新"));
    m_autoCheck->setObjectName("autoCheck");
    m_autoCheck->setChecked(SettingFile().ReadSettingInt("Update", "CheckAutoUpdate", 0) != 0);
    layout->addWidget(m_autoCheck, 1, 0, 1, 4);
    auto* program = new QPushButton(GbkToQString("更新Qorvel"), this);
    auto* book = new QPushButton(GbkToQString("下载开局库"), this);
    auto* quit = new QPushButton(GbkToQString("退出"), this);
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
    // A mirror that could not be asked has not said that nothing is newer.
    if (!read.text) {
        platform::AskUser(kCheckFailed, {}, platform::Buttons::Ok, platform::Icon::Error);
        return;
    }
    if (read.text->size() < 10 ||
        CompareRelease(read.package, *read.text, m_programTime, ProgramFolder()) == UpdateOffer::NoNewVersion) {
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
