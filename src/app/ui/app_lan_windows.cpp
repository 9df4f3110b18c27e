// The LAN game's windows in the program: the settings dialog that opens a LAN session, the LAN
// pane in its dock, the LAN command combo; and the platform's batch download dialog.
#include <QComboBox>
#include <QDialog>

#include "app/chess_doc.h"
#include "app/frame_options.h"
#include "app/ui/chess_app.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "online/platform_send.h"
#include "online/ui/download_dialog.h"
#include "online/ui/lan_info_pane.h"
#include "online/ui/lan_settings_dialog.h"
#include "platform/command_ids.h"
#include "platform/host_address.h"
#include "platform/http_get.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/timings.h"

namespace {

constexpr const char* kDownloadNeedsLogin = "未连接弈天服务器，请先用弈天黄金会员账号登陆！";

// The page that tells this computer's public address between square brackets ([LanSet]
// IpLookupUrl); without one, or without a network, the line shows no address.
std::string PublicAddressPage() {
    const std::string url = SettingFile().ReadSettingString("LanSet", "IpLookupUrl", "");
    if (url.empty()) return {};
    std::string page;
    platform::HttpGet get;
    get.onBody = [&](const char* data, std::size_t size) {
        page.append(data, size);
        return page.size() < 65536;
    };
    get.Run(url, std::chrono::milliseconds(platform::programTimings().lan.addressLookupMs));
    return page;
}

}  // namespace

void CChessApp::AddLanWindows(CChessDoc::Windows& windows) {
    CMainFrame* frame = m_frame.get();
    windows.document.lanPane = frame->Pane(platform::ID_PANE_LAN);
    windows.document.runLanSettings = [frame] {
        CLanSetDlg dialog({PublicAddressPage, platform::LocalHostAddress}, frame);
        return dialog.exec() == QDialog::Accepted;
    };
    windows.document.showLanPane = [frame] {
        EmptyPane* pane = frame->Pane(platform::ID_PANE_LAN);
        pane->show();
        pane->raise();
        pane->activateWindow();
    };
}

void CChessApp::InstallLanPane() {
    EmptyPane* dock = m_frame->Pane(platform::ID_PANE_LAN);
    CChessDoc* doc = m_doc.get();
    CLanInfoBar::Services services;
    services.connected = [doc] { return doc->Lan().Connected(); };
    services.sendChat = [doc](const std::string& text) { return doc->Lan().SendChat(text); };
    services.paused = [] { return g_bPauseLanText != 0; };
    services.loadLayout = [this](const std::string& name) { return m_store.Get(name); };
    services.saveLayout = [this](const std::string& name, const std::string& layout) { m_store.Set(name, layout); };
    auto* pane = new CLanInfoBar(std::move(services), dock);
    dock->SetContents(pane, pane);
}

bool CChessApp::RouteLanCommand(unsigned id) {
    switch (id) {
        case platform::ID_LAN_PLAY:
            m_doc->OnLanPlay();
            return true;
        case platform::ID_LAN_COMMAND:
            if (QComboBox* combo = m_frame->Combo(platform::ID_LAN_COMMAND))
                m_doc->OnLanCommandCombo(platform::QStringToGbk(combo->currentText()));
            return true;
        case platform::ID_YT_DOWNLOAD_RECORDS:
            // Only a connected session can fetch games.
            if (!online::g_ytSocket.IsOpen()) {
                platform::AskUser(kDownloadNeedsLogin, {}, platform::Buttons::Ok, platform::Icon::Error);
                return true;
            }
            {
                CYTDownloadDlg dialog(m_frame.get());
                dialog.exec();
            }
            return true;
        default:
            return false;
    }
}
