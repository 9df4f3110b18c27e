// The online platform in the frame: its two panes, the log-in with its dialog, the "Connect"
// toolbar's lists and input box, the auto-play options, and the session's commands to the frame
// (a status refresh with a line for the information pane, a changed table list, the end of a game
// at the user's table and the draw-offer countdown).
#include <QComboBox>

#include <any>

#include "app/chess_doc.h"
#include "app/frame_options.h"
#include "app/ui/chess_app.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/config_databases.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "online/auto_play_settings.h"
#include "online/client_data.h"
#include "online/keep_alive.h"
#include "online/platform_panes.h"
#include "online/platform_send.h"
#include "online/toolbar_commands.h"
#include "online/ui/yt_conn_dialog.h"
#include "online/ui/yt_info_bar.h"
#include "online/ui/yt_set_dialog.h"
#include "online/ui/yt_table_bar.h"
#include "online/yt_session.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {

constexpr const char* kNetworkFault = "网络故障,请重试!";

CYTConnDlg::Servers PlatformServers() {
    std::string error;
    const auto data = online::LoadPlatformClientData(ProgramFolder() + online::kClientDataFile, &error);
    return data ? CYTConnDlg::Servers{data->gameServer, data->matchServer} : CYTConnDlg::Servers{};
}

void ShowPane(QDockWidget* pane) {
    pane->show();
    pane->raise();
}

}  // namespace

void CChessApp::InstallOnlinePanes() {
    auto load = [this](const std::string& name) { return m_store.Get(name); };
    auto save = [this](const std::string& name, const std::string& layout) { m_store.Set(name, layout); };
    EmptyPane* tableDock = m_frame->Pane(platform::ID_PANE_YT_TABLES);
    auto* table = new CYTTableBar(CYTTableBar::Layout{load, save}, tableDock);
    tableDock->SetContents(table, table);
    EmptyPane* infoDock = m_frame->Pane(platform::ID_PANE_YT_INFO);
    auto* info = new CYTInfoBar(CYTInfoBar::Services{[] { return g_bPauseOnlineText != 0; }, load, save}, infoDock);
    infoDock->SetContents(info, info);
}

void CChessApp::OnOnlineLogin() {
    online::LoginServices services;
    services.runDialog = [this]() -> std::optional<online::LoginChoice> {
        const SettingFile settings;
        CYTConnDlg dialog(settings, g_dbAccount, PlatformServers(), m_frame.get());
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        dialog.SaveSettings(settings);
        return online::LoginChoice{dialog.m_strUser, dialog.m_strPassword, dialog.m_nSavedStyle};
    };
    services.showPanes = [this] {
        ShowPane(m_frame->Pane(platform::ID_PANE_YT_TABLES));
        ShowPane(m_frame->Pane(platform::ID_PANE_YT_INFO));
    };
    m_doc->OnYTLogin(std::move(services));
}

// A failed send leaves the broken connection to the session thread, which reconnects; the user
// hears of it, as of any command that failed.
void CChessApp::OnOnlineKeepAlive() {
    try {
        online::OnKeepAlive();
    } catch (const platform::CWSocketException&) {
        platform::AskUser(kNetworkFault, {}, platform::Buttons::Ok, platform::Icon::Error);
    }
}

// The options apply at once; the lines they send go out on the session's socket.
void CChessApp::OnOnlineSettings() {
    const SettingFile settings;
    CYTSetDlg dialog(m_frame.get());
    dialog.LoadSettings(online::AutoPlaySettings::Load(settings));
    if (dialog.exec() != QDialog::Accepted) return;
    dialog.Settings().Save(settings);
    try {
        online::ApplyAutoPlaySettings(settings);
    } catch (const platform::CWSocketException&) {
        platform::AskUser(kNetworkFault, {}, platform::Buttons::Ok, platform::Icon::Error);
    }
}

bool CChessApp::OnOnlineToolbarCommand(unsigned id) {
    QComboBox* combo = m_frame->Combo(id);
    if (!combo) return true;
    const std::string text = platform::QStringToGbk(combo->currentText());
    if (id == platform::ID_YT_COMMAND_COMBO) {
        m_frame->setFocus();
        online::OnYTCommandCombo(m_doc->OnlineSession(), text);
    } else if (id == platform::ID_YT_ROOM_COMBO) {
        online::OnYTRoomCombo(text);
    } else {
        online::OnYTCommandInput(text);
    }
    return true;
}

bool CChessApp::RouteOnlineCommand(unsigned id) {
    switch (id) {
        case platform::ID_YT_STATUS:
            OnOnlineStatus();
            return true;
        case platform::ID_YT_MATCHTABLE:
            OnOnlineTableList();
            return true;
        case platform::ID_YT_GAMEOVER:
            m_doc->OnYTGameOver();
            return true;
        case platform::ID_YT_KEEPALIVE:
            OnOnlineKeepAlive();
            return true;
        case platform::ID_TOGGLE_COUNTDOWN:
            m_doc->OnToggleCountdownOverlay();
            return true;
        case platform::ID_YT_LOGIN_REQUEST:
            m_doc->OnYTLoginMenu();
            return true;
        case platform::ID_YT_LOGIN:
            OnOnlineLogin();
            return true;
        case platform::ID_YT_CHALLENGE_SETTINGS:
            OnOnlineSettings();
            return true;
        case platform::ID_YT_COMMAND_COMBO:
        case platform::ID_YT_ROOM_COMBO:
        case platform::ID_YT_INPUT_COMBO:
            return OnOnlineToolbarCommand(id);
        default:
            return false;
    }
}

// The information pane gets the line and the player rows as they are now (the session thread
// goes on writing its own copies), the clocks follow the platform and the status is the title.
void CChessApp::OnOnlineStatus() {
    const online::SessionTexts texts = online::g_ytSession.Snapshot();
    online::InfoPaneUpdate update;
    if (const std::any* payload = m_frame->CommandPayload())
        if (const auto* line = std::any_cast<std::string>(payload)) update.text = *line;
    update.rows = texts.m_playerInfo;
    EmptyPane* info = m_frame->Pane(platform::ID_PANE_YT_INFO);
    platform::MainBus().Post(info, platform::UM_INFOTEXT, 0, 0, std::move(update));
    info->setWindowTitle(platform::GbkToQString(online::InfoPaneTitle(online::g_ytSession.m_nServerId)));
    m_doc->OnYTStatus();
    if (!texts.m_szStatus.empty()) m_frame->SetDocumentTitle(texts.m_szStatus.str());
}

void CChessApp::OnOnlineTableList() {
    EmptyPane* table = m_frame->Pane(platform::ID_PANE_YT_TABLES);
    platform::MainBus().Post(table, platform::UM_TABLELIST);
    const online::YTSession& s = online::g_ytSession;
    const online::SessionTexts texts = s.Snapshot();
    if (const auto title = online::MatchTableTitle(texts.m_szRoom, texts.FirstTable(), s.m_nServerId, s.m_nStage))
        table->setWindowTitle(platform::GbkToQString(*title));
}
