#include "app/ui/main_frame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>

#include "app/chess_doc.h"
#include "app/countdown_state.h"
#include "app/frame_options.h"
#include "app/frame_tables.h"
#include "app/hot_key_table.h"
#include "app/menu_table.h"
#include "app/status_texts.h"
#include "app/toolbar_contents.h"
#include "app/ui/busy_window.h"
#include "app/ui/countdown_overlay.h"
#include "app/ui/empty_pane.h"
#include "app/ui/resource_images.h"
#include "app/ui/toolbar_customize_dialog.h"
#include "app/workspace_store.h"
#include "base/ctrl_states.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "book/book_lookup.h"
#include "engine/engine_output.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "platform/x11_hot_keys.h"
#include "view/ui/chess_view.h"

CMainFrame* g_pMainFrame = nullptr;

namespace {

using platform::GbkToQString;

constexpr int kToolBarIconSize = 16;

// The toolbars' toggle commands.
constexpr std::pair<unsigned, const char*> kToolBarToggles[] = {
    {59392, "ToolBar"}, {32830, "EditBoardBar"}, {32831, "EngineBar"}, {33042, "LanConnect"}};

// Panes hidden at every start: league, online information, online tables, LAN game, engine output.
constexpr unsigned kPanesHiddenAtStart[] = {32804, 32962, 32998, 32990, 32979};

// The layout store's keys.
constexpr const char* kGeometryKey = "MainFrame.Geometry";
constexpr const char* kStateKey = "MainFrame.State";
constexpr const char* kLookKey = "ApplicationLook";
constexpr int kStateVersion = 1;

std::string MenuTextOf(unsigned id) {
    for (const frame::MenuLine& line : frame::MainMenu())
        if (line.id == id && line.text) return line.text;
    return std::string(frame::CommandText(id));
}

// The look of a style id: the window palette of the blue, black, silver and plain styles.
QPalette LookPalette(int id) {
    QPalette palette = QStyleFactory::create("Fusion")->standardPalette();
    auto tint = [&](QColor window, QColor base, QColor text, QColor button) {
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::AlternateBase, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::Button, button);
    };
    switch (id) {
        case 32841:
            tint(QColor(214, 227, 242), QColor(255, 255, 255), QColor(20, 30, 60), QColor(200, 218, 240));
            break;
        case 32842:
            tint(QColor(60, 60, 64), QColor(40, 40, 44), QColor(235, 235, 235), QColor(72, 72, 78));
            break;
        case 32843:
            tint(QColor(225, 228, 232), QColor(255, 255, 255), QColor(30, 30, 30), QColor(210, 214, 220));
            break;
        default:
            break;
    }
    return palette;
}

// What a combo box shows, kept while its toolbar is rebuilt.
struct ComboState {
    QStringList items;
    int index = -1;
    QString text;
    QString toolTip;
    int listWidth = 0;
};

ComboState SaveComboState(const QComboBox& combo) {
    ComboState state;
    for (int i = 0; i < combo.count(); ++i) state.items << combo.itemText(i);
    state.index = combo.currentIndex();
    state.text = combo.currentText();
    state.toolTip = combo.toolTip();
    state.listWidth = combo.view()->minimumWidth();
    return state;
}

void RestoreComboState(QComboBox& combo, const ComboState& state) {
    const QSignalBlocker quiet(&combo);
    combo.clear();
    combo.addItems(state.items);
    combo.setCurrentIndex(state.index);
    if (combo.isEditable()) combo.setEditText(state.text);
    combo.setToolTip(state.toolTip);
    combo.view()->setMinimumWidth(state.listWidth);
}

}  // namespace

CMainFrame::CMainFrame(WorkspaceStore& store) : m_store(store) {
    g_pMainFrame = this;
    setObjectName("MainFrame");
    m_look = m_store.GetInt(kLookKey, 32841);
    const SettingFile settings;
    g_bTopMost = settings.ReadSettingInt("Image", "SetForeground", 0);
    m_soundOn = settings.ReadSettingInt("Image", "SetMusic", 0) != 0;
    m_moveVoiceOn = settings.ReadSettingInt("Image", "SetMoveMusic", 0) != 0;
    g_bAutoSave = settings.ReadSettingInt("Engines", "AutoSave", 0);
    g_bAutoRestore = settings.ReadSettingInt("Engines", "AutoRestore", 0);
    g_bOpenAtStart = settings.ReadSettingInt("Engines", "OpenFirstPly", 0);
    g_bOnlyVynMove = settings.ReadSettingInt("Engines", "OnlyVynMove", 0);
    g_bPauseAuxBook = settings.ReadSettingInt("Image", "PauseNVyn", 1);
    // The title: the user's name, "test" until one is set.
    std::string user = settings.ReadSettingString("OTHER", "UserName", "");
    if (user.empty()) {
        user = "test";
        settings.WriteSettingString("OTHER", "UserName", user);
    }
    setProperty("frameTitle", GbkToQString("QORVEL(" + user + ")"));
    setWindowTitle(property("frameTitle").toString());
    platform::MainBus().Attach(*this);
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    if (m_countdownTimer) killTimer(m_countdownTimer);
    m_hotKeys.reset();
    platform::MainBus().Detach(*this);
    const SettingFile settings;
    settings.WriteSettingInt("Image", "SetForeground", g_bTopMost);
    settings.WriteSettingInt("Image", "SetMusic", m_soundOn);
    settings.WriteSettingInt("Image", "SetMoveMusic", m_moveVoiceOn);
    settings.WriteSettingInt("Engines", "AutoSave", g_bAutoSave);
    settings.WriteSettingInt("Engines", "AutoRestore", g_bAutoRestore);
    settings.WriteSettingInt("Engines", "OpenFirstPly", g_bOpenAtStart);
    settings.WriteSettingInt("Engines", "OnlyVynMove", g_bOnlyVynMove);
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

// ---- Creation ----

void CMainFrame::Create() {
    setProperty("QVXN2012", 1);  // for other programs that look for the main window
    ApplyLook(m_look);
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    CreatePanes();
    FillPanes();
    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AnimatedDocks);
    DockPanesAtFirst();
    RestoreToolBarContents();
    const auto geometry = m_store.Get(kGeometryKey);
    const auto state = m_store.Get(kStateKey);
    m_geometryRestored = geometry && restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*geometry)));
    if (state) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*state)), kStateVersion);
    RegisterHotKeys();
    qApp->installEventFilter(this);
}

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
            connect(menu, &QMenu::aboutToShow, this, [this] { UpdateChecks(); });
        } else if (line.id == 0) {
            parent->addSeparator();
        } else {
            parent->addAction(MakeAction(line.id, line.text, line.checkable));
            if (line.id == frame::kPieceSetPlaceholder)
                connect(parent, &QMenu::aboutToShow, this, [this, parent] { FillPieceSetMenu(parent); });
        }
    }
    menuBar()->setObjectName("MenuBar");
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
        menu->addAction(action);
    }
}

void CMainFrame::CreateToolBars() {
    for (const frame::ToolBarSpec& spec : frame::ToolBars()) {
        auto* bar = new QToolBar(QString::fromLatin1(spec.name), this);
        bar->setObjectName(QString::fromLatin1(spec.name));
        bar->setIconSize(QSize(kToolBarIconSize, kToolBarIconSize));
        bar->setProperty("barId", spec.barId);
        bar->setProperty("resourceId", spec.resourceId);
        m_toolBars.emplace(spec.name, bar);
        RebuildToolBar(bar, spec.buttons);
        OnToolBarReset(spec.resourceId);
    }
    // Three rows at the top: the main and board-editing bars, the engine and league bars, then
    // the link, online and LAN bars.
    const char* const rows[3][3] = {{"ToolBar", "EditBoardBar", nullptr},
                                    {"EngineBar", "LeagueBar", nullptr},
                                    {"PicConnect", "Connect", "LanConnect"}};
    for (int row = 0; row < 3; ++row) {
        if (row > 0) addToolBarBreak(Qt::TopToolBarArea);
        for (const char* name : rows[row])
            if (name) addToolBar(Qt::TopToolBarArea, m_toolBars.at(name));
    }
    for (const frame::ToolBarSpec& spec : frame::ToolBars()) m_toolBars.at(spec.name)->setVisible(spec.visible);
}

void CMainFrame::RebuildToolBar(QToolBar* bar, std::span<const unsigned> commands) {
    bar->clear();
    for (unsigned id : commands) {
        if (id == frame::kSeparator)
            bar->addSeparator();
        else if (frame::FindCombo(id))
            PutCombo(bar, id, nullptr);
        else
            bar->addAction(MakeAction(id, nullptr, false));
    }
}

void CMainFrame::PutCombo(QToolBar* bar, unsigned id, QAction* before) {
    const frame::ComboSpec* spec = frame::FindCombo(id);
    if (QComboBox* old = bar->findChild<QComboBox*>(QStringLiteral("combo%1").arg(id))) {
        for (QAction* action : bar->actions())
            if (bar->widgetForAction(action) == old) bar->removeAction(action);
        old->deleteLater();
    }
    auto* combo = new QComboBox(bar);
    combo->setObjectName(QStringLiteral("combo%1").arg(id));
    combo->setEditable(spec->editable);
    combo->setFixedWidth(spec->width);
    combo->setToolTip(GbkToQString(spec->tooltip));
    combo->setProperty("commandId", id);
    for (const char* item : spec->items) combo->addItem(GbkToQString(item));
    if (combo->count() > 0) combo->setCurrentIndex(0);
    connect(combo, &QComboBox::activated, this, [this, id](int) { OnCommand(id); });
    QAction* action = before ? bar->insertWidget(before, combo) : bar->addWidget(combo);
    action->setData(id);
}

// The combo boxes a toolbar's buttons leave room for, put back after its buttons were rebuilt.
void CMainFrame::OnToolBarReset(unsigned resourceId) {
    const frame::ToolBarSpec* spec = frame::FindToolBarByResource(resourceId);
    if (!spec) return;  // the panes' own toolbars come with their panes
    QToolBar* bar = m_toolBars.at(spec->name);
    for (unsigned id : frame::CombosOfToolBarReset(resourceId)) {
        if (std::ranges::find(spec->buttons, id) == spec->buttons.end()) continue;
        if (!bar->findChild<QComboBox*>(QStringLiteral("combo%1").arg(id))) PutCombo(bar, id, nullptr);
    }
    if (resourceId == 311) {
        // The link bar's two side buttons carry their texts.
        for (unsigned id : {33075u, 33076u})
            if (QAction* action = Action(id)) {
                action->setIconText(GbkToQString(frame::CommandText(id)));
                action->setProperty("textBeside", true);
            }
        ShowSideButtonTexts(bar);
    }
    if (resourceId == 185) FillThreadsCombo();
}

void CMainFrame::ShowSideButtonTexts(QToolBar* bar) {
    for (unsigned id : {33075u, 33076u})
        if (QAction* action = Action(id); action && action->property("textBeside").toBool())
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void CMainFrame::RestoreToolBarContents() {
    for (const frame::ToolBarSpec& spec : frame::ToolBars()) {
        const auto text = m_store.Get(frame::ToolBarStoreKey(spec.name));
        const auto commands = text ? frame::ParseToolBarCommands(*text) : std::nullopt;
        if (!commands) continue;
        QToolBar* bar = m_toolBars.at(spec.name);
        if (ToolBarCommands(bar) == *commands) continue;
        RebuildToolBar(bar, *commands);
        ShowSideButtonTexts(bar);
    }
}

std::vector<unsigned> CMainFrame::ToolBarCommands(const QToolBar* bar) const {
    std::vector<unsigned> commands;
    for (const QAction* action : bar->actions())
        commands.push_back(action->isSeparator() ? frame::kSeparator : action->data().toUInt());
    return commands;
}

void CMainFrame::ApplyToolBarCommands(QToolBar* bar, const std::vector<unsigned>& commands, bool reset) {
    std::map<unsigned, ComboState> kept;
    if (!reset)
        for (QComboBox* combo : bar->findChildren<QComboBox*>())
            kept[combo->property("commandId").toUInt()] = SaveComboState(*combo);
    RebuildToolBar(bar, commands);
    if (reset) {
        OnToolBarReset(bar->property("resourceId").toUInt());
    } else {
        for (const auto& [id, state] : kept)
            if (QComboBox* combo = bar->findChild<QComboBox*>(QStringLiteral("combo%1").arg(id)))
                RestoreComboState(*combo, state);
    }
    ShowSideButtonTexts(bar);
}

void CMainFrame::CustomizeToolBars() {
    std::vector<frame::ToolBarCustomization::Bar> bars;
    for (const frame::ToolBarSpec& spec : frame::ToolBars()) {
        const QToolBar* bar = m_toolBars.at(spec.name);
        bars.push_back({spec.name, !bar->isHidden(), ToolBarCommands(bar), false});
    }
    CToolBarCustomizeDlg::CommandLooks looks;
    looks.text = [](unsigned id) {
        std::string text = MenuTextOf(id);
        std::erase(text, '&');
        return text.empty() ? std::to_string(id) : text;
    };
    looks.icon = [](unsigned id) { return CommandIcon(id); };
    CToolBarCustomizeDlg dialog(frame::ToolBarCustomization(std::move(bars)), std::move(looks), this);
    if (dialog.exec() != QDialog::Accepted) return;
    for (const frame::ToolBarCustomization::Bar& chosen : dialog.Result().Bars()) {
        QToolBar* bar = m_toolBars.at(chosen.name);
        if (chosen.reset || ToolBarCommands(bar) != chosen.commands)
            ApplyToolBarCommands(bar, chosen.commands, chosen.reset);
        bar->setVisible(chosen.visible);
        m_store.Set(frame::ToolBarStoreKey(chosen.name), frame::ToolBarCommandsText(ToolBarCommands(bar)));
    }
}

QMenu* CMainFrame::createPopupMenu() {
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu) menu = new QMenu(this);
    menu->addSeparator();
    menu->addAction(MakeAction(32832, nullptr, false));
    return menu;
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setSizeGripEnabled(false);
    for (int width : frame::StatusPaneWidths()) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("statusPane%1").arg(m_statusPanes.size()));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (width < 1000)
            label->setFixedWidth(width);
        else
            label->setMinimumWidth(5);
        bar->addWidget(label, width < 1000 ? 0 : 1);
        m_statusPanes.push_back(label);
    }
}

void CMainFrame::CreatePanes() {
    for (const frame::PaneSpec& spec : frame::Panes()) {
        auto* pane = new EmptyPane(spec.id, spec.caption, this);
        pane->setWindowIcon(PaneIcon(spec.icon));
        pane->setProperty("className", spec.className);
        m_panes[spec.id] = pane;
        pane->toggleViewAction()->setVisible(false);
    }
}

void CMainFrame::DockPanesAtFirst() {
    for (const frame::PaneSpec& spec : frame::Panes()) {
        EmptyPane* pane = m_panes.at(spec.id);
        switch (spec.place) {
            case frame::DockPlace::Right:
                addDockWidget(Qt::RightDockWidgetArea, pane);
                break;
            case frame::DockPlace::Bottom:
                addDockWidget(Qt::BottomDockWidgetArea, pane);
                break;
            case frame::DockPlace::Below:
                addDockWidget(Qt::RightDockWidgetArea, pane);
                splitDockWidget(m_panes.at(spec.neighbourId), pane, Qt::Vertical);
                break;
            case frame::DockPlace::Tab:
                tabifyDockWidget(m_panes.at(spec.neighbourId), pane);
                break;
        }
    }
    for (const frame::PaneSpec& spec : frame::Panes()) m_panes.at(spec.id)->setVisible(spec.visible);
    if (EmptyPane* aux = m_panes.at(33118); g_bPauseAuxBook) aux->hide();
    m_panes.at(32800)->raise();
    resizeDocks({m_panes.at(32803), m_panes.at(32800)}, {50, 150}, Qt::Vertical);
    resizeDocks({m_panes.at(32803)}, {120}, Qt::Horizontal);
    resizeDocks({m_panes.at(32802)}, {140}, Qt::Vertical);
}

void CMainFrame::SetView(CChessView* view) {
    m_view = view;
    setCentralWidget(view);
}

void CMainFrame::LoadFrame() {
    FillSchemeCombo();
    FillThreadsCombo();
}

// ---- Hot keys ----

void CMainFrame::RegisterHotKeys() {
    m_hotKeys = std::make_unique<platform::X11HotKeys>([](int identifier) {
        platform::MainBus().Post(g_pMainFrame, platform::WM_HOTKEY, static_cast<platform::WParam>(identifier));
    });
    const SettingFile settings;
    for (const frame::HotKeySpec& spec : frame::HotKeys()) {
        const auto binding = frame::BindingFor(spec, settings.ReadSettingInt("GHotKey", spec.settingKey, 0));
        if (!binding) continue;
        if (!m_hotKeys->Register(binding->identifier, binding->alt, binding->functionKey, binding->number))
            platform::AskUser(spec.failure, {}, platform::Buttons::Ok, platform::Icon::Information);
    }
}

void CMainFrame::OnHotKey(int identifier) {
    const SettingFile settings;
    for (const frame::HotKeySpec& spec : frame::HotKeys()) {
        const auto binding = frame::BindingFor(spec, settings.ReadSettingInt("GHotKey", spec.settingKey, 0));
        if (!binding || binding->identifier != identifier) continue;
        switch (spec.action) {
            case frame::HotKeyAction::BossKey:
                if (g_bBossShown) {
                    hide();
                    g_bBossShown = 0;
                } else {
                    show();
                    update();
                    g_bBossShown = 1;
                }
                return;
            case frame::HotKeyAction::EngineSettings:
                OnCommand(32797);
                return;
            default:
                platform::MainBus().PostCommand(this, spec.command);
                return;
        }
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
    for (const CommandHandler& handler : m_routes)
        if (handler(id)) return true;
    return false;
}

bool CMainFrame::OnFrameCommand(unsigned id) {
    for (auto [command, name] : kToolBarToggles)
        if (id == command) {
            ToggleWidget(m_toolBars.at(name));
            return true;
        }
    switch (id) {
        case 59393:
            ToggleWidget(statusBar());
            return true;
        case 32800:
        case 32801:
        case 32802:
        case 32803:
        case 32804:
        case 32962:
        case 32979:
        case 32990:
        case 32998:
        case 33004:
            ToggleWidget(m_panes.at(id));
            return true;
        case 33083:
            ToggleCloudPane();
            return true;
        case 33118:
            ToggleAuxBookPane();
            return true;
        case 33082:
            if (m_panes.at(33083)->isHidden()) m_panes.at(33083)->show();
            if (m_document) platform::MainBus().Post(m_panes.at(33083), platform::UM_CLOUD_QUERY, 0, 10);
            return true;
        case 32841:
        case 32842:
        case 32843:
        case 32844:
            ApplyLook(static_cast<int>(id));
            return true;
        case 32953:
            g_bTopMost = !g_bTopMost;
            ApplyTopMost();
            SettingFile().WriteSettingInt("Image", "SetForeground", g_bTopMost);
            return true;
        case 33106:
            g_bOnlyVynMove = !g_bOnlyVynMove;
            SettingFile().WriteSettingInt("Engines", "OnlyVynMove", g_bOnlyVynMove);
            return true;
        case 33034:
            m_soundOn = !m_soundOn;
            if (m_document) m_document->Sounds().SetOptions(m_soundOn, m_moveVoiceOn);
            return true;
        case 33133:
            m_moveVoiceOn = !m_moveVoiceOn;
            if (m_document) m_document->Sounds().SetOptions(m_soundOn, m_moveVoiceOn);
            return true;
        case 33071:
            g_bAutoSave = !g_bAutoSave;
            return true;
        case 33088:
            g_bAutoRestore = !g_bAutoRestore;
            return true;
        case 33141:
            g_bOpenAtStart = !g_bOpenAtStart;
            return true;
        case 32976:
            g_bPauseOnlineText = !g_bPauseOnlineText;
            return true;
        case 32981:
            g_bPauseEngineText = !g_bPauseEngineText;
            return true;
        case 32992:
            g_bPauseLanText = !g_bPauseLanText;
            return true;
        case 33043: {
            const QString help = GbkToQString(ProgramFolder()) + QStringLiteral("qvhelp.chm");
            if (!QFile::exists(help) || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
                // 找不到帮助文件：
                platform::AskUser(
                    "\xD5\xD2\xB2\xBB\xB5\xBD\xB0\xEF\xD6\xFA\xCE\xC4\xBC\xFE\xA3\xBA" + platform::QStringToGbk(help),
                    {}, platform::Buttons::Ok, platform::Icon::Information);
            return true;
        }
        case platform::ID_SHOW_COUNTDOWN:
            ShowCountdown();
            return true;
        case platform::ID_HIDE_COUNTDOWN:
            HideCountdown();
            return true;
        case frame::kDefaultPreset:
            ApplyDefaultPreset();
            return true;
        case 33051:
        case 33052:
        case 33053:
        case 33068:
            ApplyPreset(id);
            return true;
        case 57665:
            close();
            return true;
        case 32832:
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
    if (m_view && ((id >= 32880 && id <= 32886) || (id >= 45000 && id <= 45100)))
        return m_view->PieceSetId() == static_cast<int>(id);
    switch (id) {
        case 59393:
            return statusBar()->isVisible();
        case 32841:
        case 32842:
        case 32843:
        case 32844:
            return m_look == static_cast<int>(id);
        case 32953:
            return g_bTopMost;
        case 33106:
            return g_bOnlyVynMove;
        case 33034:
            return m_soundOn;
        case 33133:
            return m_moveVoiceOn;
        case 33071:
            return g_bAutoSave;
        case 33088:
            return g_bAutoRestore;
        case 33141:
            return g_bOpenAtStart;
        case 32976:
            return g_bPauseOnlineText;
        case 32981:
            return g_bPauseEngineText;
        case 32992:
            return g_bPauseLanText;
        default:
            return false;
    }
}

void CMainFrame::UpdateChecks() {
    for (auto& [id, action] : m_actions) {
        if (action->isCheckable()) action->setChecked(IsChecked(id));
        if (m_enabler) action->setEnabled(m_enabler(id).value_or(true));
        const std::optional<CommandLook> look = m_commandLooks ? m_commandLooks(id) : std::nullopt;
        if (!look) continue;
        action->setEnabled(look->enabled);
        if (look->checked) {
            action->setCheckable(true);
            action->setChecked(*look->checked);
        }
        if (!look->text.empty()) action->setText(GbkToQString(look->text));
    }
}

void CMainFrame::PopupCommands(std::span<const unsigned> ids, QPoint global) {
    UpdateChecks();
    QMenu menu(this);
    for (unsigned id : ids)
        if (QAction* action = Action(id)) menu.addAction(action);
    if (!menu.isEmpty()) menu.exec(global);
}

void CMainFrame::ToggleWidget(QWidget* widget) { widget->setVisible(widget->isHidden()); }

void CMainFrame::ToggleCloudPane() {
    EmptyPane* cloud = m_panes.at(33083);
    ToggleWidget(cloud);
    if (cloud->isHidden() || !m_document) return;
    const CEngineCtrl& ctrl = m_document->Ctrl();
    if (ctrl.m_bookSet.use.NetVyn && !ctrl.m_bPauseNetVynMove)
        platform::MainBus().Post(cloud, platform::UM_CLOUD_QUERY, 0, 0);
}

void CMainFrame::ToggleAuxBookPane() {
    EmptyPane* aux = m_panes.at(33118);
    ToggleWidget(aux);
    g_bPauseAuxBook = aux->isHidden() ? 1 : 0;
    SettingFile().WriteSettingInt("Image", "PauseNVyn", g_bPauseAuxBook);
    if (aux->isHidden() || !m_document) return;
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

void CMainFrame::ApplyLook(int id) {
    if (id < 32841 || id > 32844) id = 32841;
    m_look = id;
    qApp->setStyle(QStyleFactory::create("Fusion"));
    qApp->setPalette(LookPalette(id));
    m_store.SetInt(kLookKey, id);
}

void CMainFrame::ApplyTopMost() {
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, g_bTopMost != 0);
    if (shown) show();
}

// ---- Presets ----

void CMainFrame::ApplyPreset(unsigned id) {
    const frame::PresetSpec* preset = frame::FindPreset(id);
    for (auto& [name, bar] : m_toolBars) {
        const bool shown = std::ranges::any_of(preset->bars, [&](const frame::PresetBar& b) { return b.name == name; });
        bar->setVisible(shown);
    }
    for (const frame::PresetBar& presetBar : preset->bars) {
        QToolBar* bar = m_toolBars.at(presetBar.name);
        RebuildToolBar(bar, presetBar.commands);
        // Each rebuilt bar starts its row at the left edge.
        removeToolBar(bar);
        addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        bar->show();
    }
    if (preset->fillsEngineCombos) {
        FillEngineCombo();
        FillThreadsCombo();
    }
    if (preset->fillsSchemeCombo) FillSchemeCombo();
}

void CMainFrame::ApplyDefaultPreset() {
    for (const char* name : {"ToolBar", "EngineBar", "LeagueBar", "PicConnect", "Connect"}) {
        QToolBar* bar = m_toolBars.at(name);
        const frame::ToolBarSpec* spec = frame::FindToolBar(name);
        RebuildToolBar(bar, spec->buttons);
        OnToolBarReset(spec->resourceId);
        removeToolBar(bar);
    }
    for (const char* name : {"EditBoardBar", "LanConnect"}) m_toolBars.at(name)->hide();
    QToolBar* connect = m_toolBars.at("Connect");
    const QList<QAction*> buttons = connect->actions();
    connect->insertAction(buttons.value(3), MakeAction(33037, nullptr, false));
    connect->insertAction(connect->actions().value(4), MakeAction(33033, nullptr, false));
    FillEngineCombo();
    FillSchemeCombo();
    const char* const rows[3][2] = {{"ToolBar", nullptr}, {"EngineBar", "LeagueBar"}, {"PicConnect", "Connect"}};
    for (const auto& row : rows) {
        addToolBarBreak(Qt::TopToolBarArea);
        for (const char* name : row)
            if (name) {
                addToolBar(Qt::TopToolBarArea, m_toolBars.at(name));
                m_toolBars.at(name)->show();
            }
    }
}

// ---- Combo fills ----

void CMainFrame::ListEngineNames(QComboBox& combo) const {
    combo.clear();
    for (const CPlayer& player : m_document->Ctrl().EngineList())
        if (!player.m_strName.empty()) combo.addItem(GbkToQString(player.m_strName));
    combo.setToolTip({});
}

void CMainFrame::FillEngineCombo() {
    QComboBox* combo = Combo(33044);
    if (!combo || !m_document) return;
    ListEngineNames(*combo);
    const int index = SettingFile().ReadSettingInt("Engines", "ChooseIndex", 0);
    if (index >= 0 && index < combo->count()) {
        combo->setCurrentIndex(index);
        // The selection's notification switches engines, and a switch quits both sides' engines
        // and loads the entry for red. Only with no engine loaded is there nothing to lose: an
        // engine the user loaded for a side (black's alone, say) keeps that side and its setting.
        const CEngineCtrl& ctrl = m_document->Ctrl();
        if (!ctrl.IsEngineLoaded(0) && !ctrl.IsEngineLoaded(1)) OnCommand(33044);
    }
    combo->view()->setMinimumWidth(300);
}

void CMainFrame::FillThreadsCombo() {
    QComboBox* combo = Combo(33072);
    if (!combo) return;
    combo->clear();
    for (int threads = 1; threads <= 128; ++threads) combo->addItem(QString::number(threads), 0);
    const int index = SettingFile().ReadSettingInt("EngingSet", "MultiThreads", 0);
    if (index >= 0 && index < combo->count()) {
        combo->setCurrentIndex(index);
        if (m_document && g_bAppReady) OnCommand(33072);
    }
}

void CMainFrame::FillSchemeCombo() {
    // The link schemes live in the screen link's database; until the link is there the list is
    // empty and no scheme is chosen.
    QComboBox* combo = Combo(33035);
    if (!combo) return;
    combo->clear();
    combo->setToolTip({});
    combo->view()->setMinimumWidth(150);
}

// ---- Messages ----

platform::LResult CMainFrame::OnMessage(platform::Message& message) {
    switch (message.id) {
        case platform::WM_COMMAND: {
            // A command's handler can route another command: the outer one's data comes back after it.
            const std::any* outer = m_commandPayload;
            m_commandPayload = message.payload.has_value() ? &message.payload : nullptr;
            const bool taken = OnCommand(static_cast<unsigned>(message.wparam));
            m_commandPayload = outer;
            return taken ? 1 : 0;
        }
        case platform::UM_ENGINESTATUS:
            OnEngineStatus(message);
            return 0;
        case platform::UM_ENGINEBESTLINE:
            OnBestLine(message);
            return 0;
        case platform::WM_HOTKEY:
            OnHotKey(static_cast<int>(message.wparam));
            return 0;
        case platform::WM_SETTEXT:
            if (const auto* text = std::any_cast<std::string>(&message.payload)) SetCaption(*text);
            return 0;
        case platform::WM_SHOWWINDOW:
            show();
            raise();
            activateWindow();
            return 0;
        case platform::WM_COPYDATA:
            if (const auto* path = std::any_cast<std::string>(&message.payload)) OnOpenRequest(*path);
            return 0;
        case platform::UM_REMOTECLICK:
            OnRemoteClick(static_cast<std::int16_t>(message.lparam & 0xFFFF),
                          static_cast<std::int16_t>((message.lparam >> 16) & 0xFFFF));
            return 0;
        default:
            return 0;
    }
}

void CMainFrame::OnEngineStatus(platform::Message& message) {
    ENGINE_STATUS* status = std::any_cast<ENGINE_STATUS>(&message.payload);
    if (!status || status->flags == 0) return;
    ThreadsHashSettings settings;
    if (m_document) {
        const CEngineCtrl& ctrl = m_document->Ctrl();
        settings = {ctrl.m_bDisabled != 0, ctrl.m_nThreadsIndex, ctrl.m_nHashIndex};
    }
    const StatusTexts texts = EngineStatusTexts(*status, g_bAppReady != 0, settings);
    for (int pane = 0; pane < frame::kStatusPaneCount; ++pane)
        if (texts[pane]) SetStatusText(pane, *texts[pane]);
}

void CMainFrame::OnBestLine(platform::Message& message) {
    if (!m_view) return;
    const ENGINE_LINE* line = std::any_cast<ENGINE_LINE>(&message.payload);
    if (!line) {
        m_view->update();
        return;
    }
    const bool repeated = line->moves[0] == line->moves[1];
    m_view->SetArrowMoves(static_cast<MOVE>(line->moves[repeated ? 1 : 0]),
                          static_cast<MOVE>(line->moves[repeated ? 2 : 1]));
}

void CMainFrame::OnOpenRequest(const std::string& gbkPath) {
    // 确认打开棋谱文件： %s 吗？
    const std::string question = platform::FormatText(
        "\xC8\xB7\xC8\xCF\xB4\xF2\xBF\xAA\xC6\xE5\xC6\xD7\xCE\xC4\xBC\xFE\xA3\xBA %s \xC2\xF0\xA3\xBF",
        gbkPath.c_str());
    if (platform::AskUser(question, {}, platform::Buttons::OkCancel, platform::Icon::Question) != platform::Answer::Ok)
        return;
    if (m_document && m_document->OnOpenDocument(gbkPath)) SetDocumentTitle(gbkPath);
}

void CMainFrame::OnRemoteClick(int x, int y) {
    if (!g_bAppReady || g_bQuit || g_nCtrlState == kStateQuit || !m_view) return;
    // The point is in the frame's screen terms; the view takes it in its own.
    // It reaches the view as the user's own click would.
    const QPointF inView = m_view->mapFromGlobal(mapToGlobal(QPoint(x, y)));
    QMouseEvent press(QEvent::MouseButtonPress, inView, m_view->mapToGlobal(inView), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(m_view, &press);
}

// ---- Keys and the wheel ----

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (!g_bAppReady || g_bQuit || g_nCtrlState == kStateQuit) return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        // Turning the wheel never changes a toolbar's combo box.
        for (QObject* object = watched; object; object = object->parent())
            if (qobject_cast<QComboBox*>(object) && object->parent() && qobject_cast<QToolBar*>(object->parent()))
                return true;
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->window() == this && KeyTarget() == watched) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::AltModifier) && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_5 &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
            return OnAltDigit(key->key() - Qt::Key_0);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool ctrl = key->modifiers() & Qt::ControlModifier;
            const bool enterMoves = SettingFile().ReadSettingInt("LHotKey", "ChessMove", 1) != 0;
            if (enterMoves != ctrl) platform::MainBus().PostCommand(this, 32809);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The widget a key press reaches first; a key the widget leaves goes on to its parents, which
// must not take it a second time.
QObject* CMainFrame::KeyTarget() const {
    QWidget* focus = QApplication::focusWidget();
    return focus ? static_cast<QObject*>(focus) : static_cast<QObject*>(const_cast<CMainFrame*>(this));
}

bool CMainFrame::OnAltDigit(int digit) {
    QComboBox* combo = Combo(33044);
    if (!m_document || !combo) return true;
    const CPlayer player = m_document->Ctrl().EngineEntry(digit - 1);
    if (player.m_strPath.empty() || player.m_nProtocol == 0) return true;
    if (combo->count() < digit) {
        // 引擎管理器中%d引擎不存在?
        platform::AskUser(platform::FormatText(
            "\xD2\xFD\xC7\xE6\xB9\xDC\xC0\xED\xC6\xF7\xD6\xD0%d\xD2\xFD\xC7\xE6\xB2\xBB\xB4\xE6\xD4\xDA?", digit));
        return true;
    }
    if (g_bEngineShift) return true;
    g_nEngineShiftIndex = digit - 1;
    g_bEngineShift = 1;
    combo->setCurrentIndex(digit - 1);
    OnCommand(33044);
    SettingFile().WriteSettingInt("Engines", "ChooseIndex", digit - 1);
    return true;
}

// ---- Countdown and overlays ----

void CMainFrame::ShowCountdown() {
    if (m_countdownTimer) killTimer(m_countdownTimer);
    m_countdownTimer = startTimer(1000);
    g_nCountdown = 20;
    if (!g_hCountdownWnd) return;
    platform::MainBus().Post(g_hCountdownWnd, platform::UM_COUNTDOWN_SET, 0, 20);
    if (g_bTopMost) setWindowFlag(Qt::WindowStaysOnTopHint, false);
    g_hCountdownWnd->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    PlaceOverlays();
    g_hCountdownWnd->show();
}

void CMainFrame::HideCountdown() {
    if (m_countdownTimer) killTimer(m_countdownTimer);
    m_countdownTimer = 0;
    if (g_hCountdownWnd) {
        g_hCountdownWnd->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        g_hCountdownWnd->hide();
    }
    ApplyTopMost();
}

void CMainFrame::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_countdownTimer) return QMainWindow::timerEvent(event);
    CountdownTick();
}

void CMainFrame::CountdownTick() {
    if (g_nCountdownReason != 1) return;
    if (--g_nCountdown < 0) {
        g_nCountdown = 0;
        if (g_hCountdownWnd) g_hCountdownWnd->hide();
    } else if (g_hCountdownWnd) {
        g_hCountdownWnd->update();
    }
}

void CMainFrame::PlaceOverlays() {
    if (!m_view) return;
    const QPoint centre = m_view->mapToGlobal(m_view->BoardRect().center());
    if (g_hCountdownWnd) g_hCountdownWnd->setGeometry(centre.x() - 40, centre.y() - 30, 80, 60);
    if (g_pRunWaitWnd) g_pRunWaitWnd->setGeometry(centre.x() - 120, centre.y() - 20, 240, 40);
}

void CMainFrame::GiveBoardItsRoom() {
    if (!m_view || !isVisible()) return;
    if (layout()) layout()->activate();
    const QSize need = m_view->sizeHint();
    const int wider = std::max(0, need.width() - m_view->width());
    const int taller = std::max(0, need.height() - m_view->height());
    if (wider == 0 && taller == 0) return;
    QSize size(width() + wider, height() + taller);
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        const QRect frame = frameGeometry();
        // The window keeps its place; its frame stays inside the screen's free area.
        size = size.boundedTo(QSize(room.right() + 1 - frame.left() - (frame.width() - width()),
                                    room.bottom() + 1 - frame.top() - (frame.height() - height())));
    }
    resize(size.expandedTo(this->size()));
    if (layout()) layout()->activate();
    PlaceOverlays();
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    PlaceOverlays();
}

// ---- Parts ----

EmptyPane* CMainFrame::Pane(unsigned id) const {
    auto it = m_panes.find(id);
    return it == m_panes.end() ? nullptr : it->second;
}

QToolBar* CMainFrame::ToolBarNamed(std::string_view name) const {
    auto it = m_toolBars.find(name);
    return it == m_toolBars.end() ? nullptr : it->second;
}

QComboBox* CMainFrame::Combo(unsigned id) const {
    for (const auto& [name, bar] : m_toolBars)
        if (auto* combo = bar->findChild<QComboBox*>(QStringLiteral("combo%1").arg(id))) return combo;
    return nullptr;
}

QLabel* CMainFrame::StatusPane(int index) const {
    return index >= 0 && index < static_cast<int>(m_statusPanes.size()) ? m_statusPanes[index] : nullptr;
}

QAction* CMainFrame::Action(unsigned id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu* CMainFrame::MenuOf(unsigned id) const {
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->data().toUInt() == id && !action->menu()) return menu;
    return nullptr;
}

void CMainFrame::SetStatusText(int pane, const std::string& gbk) {
    if (QLabel* label = StatusPane(pane)) label->setText(GbkToQString(gbk));
}

void CMainFrame::SetDocumentTitle(const std::string& gbk) {
    setWindowTitle(GbkToQString(gbk) + QStringLiteral(" - ") + property("frameTitle").toString());
}

void CMainFrame::SetCaption(const std::string& gbk) { setWindowTitle(GbkToQString(gbk)); }

void CMainFrame::SaveLayout() {
    for (const auto& [name, bar] : m_toolBars)
        m_store.Set(frame::ToolBarStoreKey(name), frame::ToolBarCommandsText(ToolBarCommands(bar)));
    m_store.Set(kGeometryKey, saveGeometry().toBase64().toStdString());
    m_store.Set(kStateKey, saveState(kStateVersion).toBase64().toStdString());
    m_store.SetInt(kLookKey, m_look);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_closing) return event->accept();
    // The application ends the document, the windows and itself in order; the window goes with
    // them.
    event->ignore();
    m_closing = true;
    if (m_onClose) m_onClose();
}

void CMainFrame::SetDocument(CChessDoc* document) {
    m_document = document;
    if (m_document) m_document->Sounds().SetOptions(m_soundOn, m_moveVoiceOn);
}
