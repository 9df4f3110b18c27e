// The online session's commands to the frame: a status refresh (with a line for the information
// pane), a changed table list, the end of a game at the user's table and the draw-offer countdown.
#include <any>

#include "app/chess_doc.h"
#include "app/ui/chess_app.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "online/platform_panes.h"
#include "online/yt_session.h"
#include "platform/messages.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {
constexpr unsigned kInfoPane = 32962;
constexpr unsigned kTablePane = 32998;
}  // namespace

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
        case platform::ID_TOGGLE_COUNTDOWN:
            m_doc->OnToggleCountdownOverlay();
            return true;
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
    EmptyPane* info = m_frame->Pane(kInfoPane);
    platform::MainBus().Post(info, platform::UM_INFOTEXT, 0, 0, std::move(update));
    info->setWindowTitle(platform::GbkToQString(online::InfoPaneTitle(online::g_ytSession.m_nServerId)));
    m_doc->OnYTStatus();
    if (!texts.m_szStatus.empty()) m_frame->SetDocumentTitle(texts.m_szStatus.str());
}

void CChessApp::OnOnlineTableList() {
    EmptyPane* table = m_frame->Pane(kTablePane);
    platform::MainBus().Post(table, platform::UM_TABLELIST);
    const online::YTSession& s = online::g_ytSession;
    const online::SessionTexts texts = s.Snapshot();
    if (const auto title = online::MatchTableTitle(texts.m_szRoom, texts.FirstTable(), s.m_nServerId, s.m_nStage))
        table->setWindowTitle(platform::GbkToQString(*title));
}
