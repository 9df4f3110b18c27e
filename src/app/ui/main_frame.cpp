
#include "app/ui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>

#include "app/chess_doc.h"
#include "app/countdown_state.h"
#include "app/frame_options.h"
#include "app/frame_tables.h"
#include "app/hot_key_table.h"
#include "app/status_texts.h"
#include "app/ui/busy_window.h"
#include "app/ui/countdown_overlay.h"
#include "app/ui/empty_pane.h"
#include "app/ui/status_bar_pane.h"
#include "app/workspace_store.h"
#include "base/ctrl_states.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "engine/engine_output.h"
#include "platform/command_ids.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "platform/x11_hot_keys.h"
#include "view/ui/chess_view.h"

CMainFrame* g_pMainFrame = nullptr;

using platform::GbkToQString;

CMainFrame::CMainFrame(WorkspaceStore& store) : m_store(store) {
    g_pMainFrame = this;
    setObjectName("MainFrame");
    m_look = StoredLook();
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
    RegisterHotKeys();
    qApp->installEventFilter(this);
    StartCommandStateRefresh();
}

void CMainFrame::SetView(CChessView* view) {
    m_view = view;
    setCentralWidget(view);
    // Qt keeps a layout restored for a maximised window until the window has its size, and that
    // copy holds only what the frame held then: restored before the board was there, it came back
    // without it and gave the panes the board's room.
    RestoreLayout();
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
                if (g_bBossShown)
                    HideForBossKey();
                else
                    ShowAfterBossKey();
                return;
            case frame::HotKeyAction::EngineSettings:
                OnCommand(platform::ID_ENGINE_SETTINGS);
                return;
            default:
                platform::MainBus().PostCommand(this, spec.command);
                return;
        }
    }
}

// Floating panes are windows of their own: left on the screen they would give the program away.
void CMainFrame::HideForBossKey() {
    m_bossHiddenPanes.clear();
    for (const auto& [id, pane] : m_panes)
        if (pane->isFloating() && pane->isVisible()) m_bossHiddenPanes.push_back(pane);
    for (EmptyPane* pane : m_bossHiddenPanes) pane->hide();
    hide();
    g_bBossShown = 0;
}

void CMainFrame::ShowAfterBossKey() {
    show();
    update();
    for (EmptyPane* pane : m_bossHiddenPanes) pane->show();
    m_bossHiddenPanes.clear();
    g_bBossShown = 1;
}

void CMainFrame::ApplyTopMost() {
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, g_bTopMost != 0);
    if (shown) show();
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
        case platform::UM_STATUSNOTE:
            // The last pane, which takes the rest of the bar.
            if (const auto* text = std::any_cast<std::string>(&message.payload)) {
                SetStatusText(frame::kStatusPaneCount - 1, *text);
                m_lastStatusPane.NoteShown();
            }
            return 0;
        case platform::WM_SHOWWINDOW:
            // Brought back by another copy while the boss key hid it: the next press hides it
            // again.
            if (!g_bBossShown) ShowAfterBossKey();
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
    StatusTexts texts = EngineStatusTexts(*status, g_bAppReady != 0, settings);
    std::optional<std::string>& name = texts[frame::kStatusPaneCount - 1];
    if (name) name = m_lastStatusPane.EngineName(*name);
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
    const std::string question = platform::FormatText("确认打开棋谱文件： %s 吗？", gbkPath.c_str());
    if (platform::AskUser(question, {}, platform::Buttons::OkCancel, platform::Icon::Question) != platform::Answer::Ok)
        return;
    if (m_document && m_document->SaveModified(false) && m_document->OnOpenDocument(gbkPath)) SetDocumentTitle(gbkPath);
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
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Show) &&
        watched == m_panes.at(platform::ID_PANE_AUX_BOOK)) {
        FollowAuxBookPane();
    } else if (event->type() == QEvent::Wheel) {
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
            if (enterMoves != ctrl) platform::MainBus().PostCommand(this, platform::ID_ENGINE_MOVE_NOW);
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
    QComboBox* combo = Combo(platform::ID_ENGINE_SWITCH_COMBO);
    if (!m_document || !combo) return true;
    const CPlayer player = m_document->Ctrl().EngineEntry(digit - 1);
    if (player.m_strPath.empty() || player.m_nProtocol == 0) return true;
    if (combo->count() < digit) {
        platform::AskUser(platform::FormatText("引擎管理器中%d引擎不存在?", digit));
        return true;
    }
    if (g_bEngineShift) return true;
    g_nEngineShiftIndex = digit - 1;
    g_bEngineShift = 1;
    combo->setCurrentIndex(digit - 1);
    OnCommand(platform::ID_ENGINE_SWITCH_COMBO);
    SettingFile().WriteSettingInt("Engines", "ChooseIndex", digit - 1);
    return true;
}

// ---- Countdown and overlays ----

void CMainFrame::ShowCountdown() {
    if (m_countdownTimer) killTimer(m_countdownTimer);
    m_countdownTimer = startTimer(1000);
    g_nCountdown = kDrawOfferAnswerSeconds;
    if (!g_hCountdownWnd) return;
    platform::MainBus().Post(g_hCountdownWnd, platform::UM_COUNTDOWN_SET, 0, kDrawOfferAnswerSeconds);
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

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    RememberNormalBorders();
    PlaceOverlays();
}

// The window manager frames the window after it is shown, with no event of Qt's telling of it
// (the inside may not even move): the frame is looked at after the window's own events from the
// window system until it is there.
bool CMainFrame::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (m_fitWhenFramed) QTimer::singleShot(0, this, [this] { FitOnScreenOnceFramed(); });
    return QMainWindow::nativeEvent(eventType, message, result);
}

void CMainFrame::FitOnScreenOnceFramed() {
    if (m_fitWhenFramed && !FrameBorders().isNull() && !isMaximized() && !isFullScreen()) FitOnScreen(m_sizeToFit);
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
    if (pane >= 0 && pane < static_cast<int>(m_statusPanes.size())) m_statusPanes[pane]->SetText(GbkToQString(gbk));
    if (pane == frame::kStatusPaneCount - 1 && gbk.empty()) m_lastStatusPane.Cleared();
}

void CMainFrame::SetDocumentTitle(const std::string& gbk) {
    setWindowTitle(GbkToQString(platform::ShownPath(gbk)) + QStringLiteral(" - ") + property("frameTitle").toString());
}

void CMainFrame::SetCaption(const std::string& gbk) { setWindowTitle(GbkToQString(gbk)); }

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_closing) return event->accept();
    // The application ends the document, the windows and itself in order; the window goes with
    // them.
    event->ignore();
    m_closing = true;
    // The user may keep the program open to save a game first.
    if (m_onClose && !m_onClose()) m_closing = false;
}

void CMainFrame::SetDocument(CChessDoc* document) {
    m_document = document;
    if (m_document) m_document->Sounds().SetOptions(m_soundOn, m_moveVoiceOn);
}
