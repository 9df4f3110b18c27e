// The frame's commands: the menus and their actions, the route a command takes, the frame's own
// commands and the enabled and checked state every command shows.
#include "app/ui/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <mutex>

#include "app/chess_doc.h"
#include "app/frame_options.h"
#include "app/frame_tables.h"
#include "app/menu_table.h"
#include "app/ui/command_icons.h"
#include "app/ui/empty_pane.h"
#include "app/ui/help_topics.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "book/book_lookup.h"
#include "platform/command_ids.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "view/piece_set_files.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {

using platform::GbkToQString;

// How often the toolbars read the commands' states again.
constexpr int kStateRefreshMs = 200;

// The toolbars' toggle commands.
constexpr std::pair<unsigned, const char*> kToolBarToggles[] = {{ID_VIEW_TOOLBAR, "ToolBar"},
                                                                {ID_VIEW_EDIT_BOARD_BAR, "EditBoardBar"},
                                                                {ID_VIEW_ENGINE_BAR, "EngineBar"},
                                                                {ID_VIEW_LAN_BAR, "LanConnect"}};

// A popup's choices make one exclusive group. The style draws a choice's mark where the item's
// picture goes and the picture covered it: the choice's picture is shown on toolbars only.
void AddChoice(QMenu* menu, QAction* action) {
    auto* group = menu->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (!group) group = new QActionGroup(menu);
    group->addAction(action);
    action->setIconVisibleInMenu(false);
    menu->addAction(action);
}

}  // namespace

QAction* CMainFrame::MakeAction(unsigned id, const char* text, bool checkable) {
    if (auto it = m_actions.find(id); it != m_actions.end()) {
        if (checkable) it->second->setCheckable(true);
        return it->second;
    }
    auto* action = new QAction(GbkToQString(text ? text : std::string(frame::CommandText(id)).c_str()), this);
    action->setData(id);
    action->setObjectName(QStringLiteral("command%1").arg(id));
    action->setCheckable(checkable);
    action->setIcon(CommandIcon(id));
    const std::string_view tip = frame::CommandText(id);
    if (!tip.empty()) action->setToolTip(GbkToQString(tip));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions[id] = action;
    return action;
}

void CMainFrame::CreateMenus() {
    QMenu* popups[3] = {};
    for (const frame::MenuLine& line : frame::MainMenu()) {
        QMenu* parent = line.depth > 0 ? popups[line.depth - 1] : nullptr;
        if (line.id == 0 && line.text) {
            QMenu* menu =
                parent ? parent->addMenu(GbkToQString(line.text)) : menuBar()->addMenu(GbkToQString(line.text));
            popups[line.depth] = menu;
            connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(CommandScope::All); });
        } else if (line.id == 0) {
            parent->addSeparator();
        } else if (line.choice) {
            AddChoice(parent, MakeAction(line.id, line.text, true));
        } else {
            parent->addAction(MakeAction(line.id, line.text, line.checkable));
            if (line.id == frame::kPieceSetPlaceholder)
                connect(parent, &QMenu::aboutToShow, this, [this, parent] { FillPieceSetMenu(parent); });
        }
    }
    menuBar()->setObjectName("MenuBar");
    for (const frame::MenuKey& key : frame::MenuKeys())
        new QShortcut(QKeySequence(QString::fromLatin1(key.key)), this, [this, id = key.id] { OnCommand(id); });
}

// The user's piece sets, [Piece] 45000 to 45009 ("name|folder"), in place of the placeholder.

void CMainFrame::FillPieceSetMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        const unsigned id = action->data().toUInt();
        if (id == frame::kPieceSetPlaceholder || (id >= 45000 && id <= 45009)) menu->removeAction(action);
    }
    const SettingFile settings;
    for (unsigned id = 45000; id <= 45009; ++id) {
        std::string name = settings.ReadSettingString("Piece", std::to_string(id), "");
        name = name.substr(0, name.find('|'));
        if (name.empty()) continue;
        QAction* action = MakeAction(id, name.c_str(), true);
        action->setText(GbkToQString(name));
        AddChoice(menu, action);
    }
}

// ---- Commands ----

void CMainFrame::SetRoutes(CommandHandler leaguePane, CommandHandler view, CommandHandler document,
                           CommandHandler app) {
    m_routes.clear();
    for (CommandHandler* handler : {&leaguePane, &view, &document})
        if (*handler) m_routes.push_back(std::move(*handler));
    m_routes.push_back([this](unsigned id) { return OnFrameCommand(id); });
    if (app) m_routes.push_back(std::move(app));
}

bool CMainFrame::OnCommand(unsigned id) {
    if (m_routes.empty()) m_routes.push_back([this](unsigned command) { return OnFrameCommand(command); });
    const bool taken = std::ranges::any_of(m_routes, [id](const CommandHandler& handler) { return handler(id); });
    if (taken) QTimer::singleShot(0, this, [this] { UpdateCommandStates(CommandScope::ShownToolBars); });
    return taken;
}

bool CMainFrame::OnFrameCommand(unsigned id) {
    for (auto [command, name] : kToolBarToggles)
        if (id == command) {
            ToggleWidget(m_toolBars.at(name));
            return true;
        }
    switch (id) {
        case ID_VIEW_STATUS_BAR:
            ToggleWidget(statusBar());
            return true;
        case ID_PANE_BOOK:
        case ID_PANE_HISTORY:
        case ID_PANE_ANALYSIS:
        case ID_PANE_CURVE:
        case ID_PANE_LEAGUE:
        case ID_PANE_YT_INFO:
        case ID_PANE_ENGINE_OUTPUT:
        case ID_PANE_LAN:
        case ID_PANE_YT_TABLES:
        case ID_PANE_GAMEDB:
            ToggleWidget(m_panes.at(id));
            return true;
        case ID_PANE_CLOUD:
            ToggleCloudPane();
            return true;
        case ID_PANE_AUX_BOOK:
            ToggleAuxBookPane();
            return true;
        case ID_ENGINE_CLOUD_MOVES:
            if (m_panes.at(ID_PANE_CLOUD)->isHidden()) ToggleWidget(m_panes.at(ID_PANE_CLOUD));
            if (m_document) platform::MainBus().Post(m_panes.at(ID_PANE_CLOUD), platform::UM_CLOUD_QUERY, 0, 10);
            return true;
        case ID_LOOK_BLUE:
        case ID_LOOK_BLACK:
        case ID_LOOK_SILVER:
        case ID_LOOK_WIN7:
            ApplyLook(static_cast<int>(id));
            return true;
        case ID_VIEW_TOPMOST:
            g_bTopMost = !g_bTopMost;
            ApplyTopMost();
            SettingFile().WriteSettingInt("Image", "SetForeground", g_bTopMost);
            return true;
        case ID_ENGINE_BOOK_ONLY:
            g_bOnlyVynMove = !g_bOnlyVynMove;
            SettingFile().WriteSettingInt("Engines", "OnlyVynMove", g_bOnlyVynMove);
            return true;
        case ID_VIEW_SOUND:
            m_soundOn = !m_soundOn;
            if (m_document) m_document->Sounds().SetOptions(m_soundOn, m_moveVoiceOn);
            return true;
        case ID_VIEW_MOVE_VOICE:
            m_moveVoiceOn = !m_moveVoiceOn;
            if (m_document) m_document->Sounds().SetOptions(m_soundOn, m_moveVoiceOn);
            return true;
        case ID_FILE_AUTOSAVE:
            g_bAutoSave = !g_bAutoSave;
            if (m_document) m_document->Controller().autoSave = g_bAutoSave != 0;
            return true;
        case ID_FILE_AUTORESTORE:
            g_bAutoRestore = !g_bAutoRestore;
            return true;
        case ID_FILE_OPEN_AT_START:
            g_bOpenAtStart = !g_bOpenAtStart;
            return true;
        case ID_VIEW_PAUSE_YT_TEXT:
            g_bPauseOnlineText = !g_bPauseOnlineText;
            return true;
        case ID_VIEW_PAUSE_ENGINE_TEXT:
            g_bPauseEngineText = !g_bPauseEngineText;
            return true;
        case ID_VIEW_PAUSE_LAN_TEXT:
            g_bPauseLanText = !g_bPauseLanText;
            return true;
        case ID_HELP_TOPICS:
            OpenHelpTopics();
            return true;
        case ID_SHOW_COUNTDOWN:
            ShowCountdown();
            return true;
        case ID_HIDE_COUNTDOWN:
            HideCountdown();
            return true;
        case frame::kDefaultPreset:
            ApplyDefaultPreset();
            return true;
        case ID_LAYOUT_SCREEN_LINK:
        case ID_LAYOUT_ONLINE:
        case ID_LAYOUT_LEAGUE:
        case ID_LAYOUT_LAN:
            ApplyPreset(id);
            return true;
        case ID_APP_EXIT:
            close();
            return true;
        case ID_VIEW_CUSTOMIZE:
            CustomizeToolBars();
            return true;
        default:
            return false;
    }
}

bool CMainFrame::IsChecked(unsigned id) const {
    for (auto [command, name] : kToolBarToggles)
        if (id == command) return m_toolBars.at(name)->isVisible();
    if (auto it = m_panes.find(id); it != m_panes.end()) return it->second->isVisible();
    const int set = static_cast<int>(id);
    if (m_view &&
        ((set >= kFirstBuiltinSetId && set <= kLastBuiltinSetId) || (set >= kFirstUserSetId && set <= kLastUserSetId)))
        return m_view->PieceSetId() == set;
    switch (id) {
        case ID_VIEW_STATUS_BAR:
            return statusBar()->isVisible();
        case ID_LOOK_BLUE:
        case ID_LOOK_BLACK:
        case ID_LOOK_SILVER:
        case ID_LOOK_WIN7:
            return m_look == static_cast<int>(id);
        case ID_VIEW_TOPMOST:
            return g_bTopMost;
        case ID_ENGINE_BOOK_ONLY:
            return g_bOnlyVynMove;
        case ID_VIEW_SOUND:
            return m_soundOn;
        case ID_VIEW_MOVE_VOICE:
            return m_moveVoiceOn;
        case ID_FILE_AUTOSAVE:
            return g_bAutoSave;
        case ID_FILE_AUTORESTORE:
            return g_bAutoRestore;
        case ID_FILE_OPEN_AT_START:
            return g_bOpenAtStart;
        case ID_VIEW_PAUSE_YT_TEXT:
            return g_bPauseOnlineText;
        case ID_VIEW_PAUSE_ENGINE_TEXT:
            return g_bPauseEngineText;
        case ID_VIEW_PAUSE_LAN_TEXT:
            return g_bPauseLanText;
        default:
            return false;
    }
}

void CMainFrame::UpdateCommandStates(CommandScope scope) {
    for (auto& [id, action] : m_actions)
        if (scope == CommandScope::All || IsOnShownToolBar(action)) UpdateCommandState(id, action);
    if (m_stateRefresh) m_stateRefresh();
}

void CMainFrame::UpdateCommandState(unsigned id, QAction* action) {
    if (action->isCheckable()) action->setChecked(IsChecked(id));
    if (m_enabler) action->setEnabled(m_enabler(id).value_or(true));
    const std::optional<CommandLook> look = m_commandLooks ? m_commandLooks(id) : std::nullopt;
    if (!look) return;
    action->setEnabled(look->enabled);
    if (look->checked) {
        action->setCheckable(true);
        action->setChecked(*look->checked);
    }
    if (!look->text.empty()) action->setText(GbkToQString(look->text));
}

bool CMainFrame::IsOnShownToolBar(const QAction* action) {
    const QList<QObject*> holders = action->associatedObjects();
    return std::ranges::any_of(holders, [](QObject* holder) {
        const auto* bar = qobject_cast<const QToolBar*>(holder);
        return bar && bar->isVisible();
    });
}

// The program's state changes on the control thread, the link's timer and the network as well as
// through commands: what the toolbars show is read again a few times a second, and at once after
// each command.
void CMainFrame::StartCommandStateRefresh() {
    m_stateTimer.setInterval(kStateRefreshMs);
    connect(&m_stateTimer, &QTimer::timeout, this, [this] { UpdateCommandStates(CommandScope::ShownToolBars); });
    m_stateTimer.start();
}

void CMainFrame::PopupCommands(std::span<const unsigned> ids, QPoint global, const PopupText& ownText) {
    UpdateCommandStates(CommandScope::All);
    QMenu menu(this);
    FillPopup(menu, ids, ownText);
    if (!menu.isEmpty()) menu.exec(global);
}

void CMainFrame::FillPopup(QMenu& menu, std::span<const unsigned> ids, const PopupText& ownText) {
    for (unsigned id : ids) {
        QAction* action = Action(id);
        if (!action) continue;
        const char* text = ownText ? ownText(id) : nullptr;
        if (!text) {
            menu.addAction(action);
            continue;
        }
        QAction* item = menu.addAction(GbkToQString(text));
        item->setData(id);
        item->setCheckable(action->isCheckable());
        item->setChecked(action->isChecked());
        item->setEnabled(action->isEnabled());
        connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    }
}

void CMainFrame::ToggleWidget(QWidget* widget) {
    widget->setVisible(widget->isHidden());
    // A pane shown into a tab group comes to the front: behind another tab the command would seem
    // to do nothing.
    if (auto* pane = qobject_cast<QDockWidget*>(widget); pane && pane->isVisibleTo(this)) pane->raise();
}

void CMainFrame::ToggleCloudPane() {
    EmptyPane* cloud = m_panes.at(ID_PANE_CLOUD);
    ToggleWidget(cloud);
    if (cloud->isHidden() || !m_document) return;
    const CEngineCtrl& ctrl = m_document->Ctrl();
    if (ctrl.m_bookSet.use.NetVyn && !ctrl.m_bPauseNetVynMove)
        platform::MainBus().Post(cloud, platform::UM_CLOUD_QUERY, 0, 0);
}

void CMainFrame::ToggleAuxBookPane() {
    ToggleWidget(m_panes.at(ID_PANE_AUX_BOOK));
    FollowAuxBookPane();
}

void CMainFrame::FollowAuxBookPane() {
    EmptyPane* aux = m_panes.at(ID_PANE_AUX_BOOK);
    const int paused = aux->isHidden() ? 1 : 0;
    if (paused == g_bPauseAuxBook) return;
    g_bPauseAuxBook = paused;
    SettingFile().WriteSettingInt("Image", "PauseNVyn", paused);
    if (paused || !m_document) return;
    CChessGame& game = m_document->Game();
    {
        std::lock_guard lock(g_csBookMoves);
        const std::span<CBookSlot> books = m_document->Books();
        if (g_nAuxBookSlot > 0 && g_nAuxBookSlot < static_cast<int>(books.size()) &&
            books[static_cast<std::size_t>(g_nAuxBookSlot)].IsOpen())
            GetSlotBookMoves(game, books, g_nAuxBookSlot, 1);
    }
    platform::MainBus().Send(aux, platform::UM_VYNMOVES_UPDATE, 0, game.m_nPly);
}
