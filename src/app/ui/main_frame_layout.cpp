// The docks and the layout: the status bar, the panes and their first places, the layout presets,
// the board's room and the layout kept in the store.
#include "app/ui/main_frame.h"

#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

#include "app/frame_options.h"
#include "app/frame_tables.h"
#include "app/toolbar_contents.h"
#include "app/ui/empty_pane.h"
#include "app/ui/resource_images.h"
#include "app/workspace_store.h"
#include "book/book_slots.h"
#include "view/ui/chess_view.h"

namespace {

// The layout store's keys.
constexpr const char* kGeometryKey = "MainFrame.Geometry";
constexpr const char* kStateKey = "MainFrame.State";
constexpr int kStateVersion = 1;

}  // namespace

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

void CMainFrame::SaveLayout() {
    for (const auto& [name, bar] : m_toolBars)
        m_store.Set(frame::ToolBarStoreKey(name), frame::ToolBarCommandsText(ToolBarCommands(bar)));
    m_store.Set(kGeometryKey, saveGeometry().toBase64().toStdString());
    m_store.Set(kStateKey, saveState(kStateVersion).toBase64().toStdString());
}

void CMainFrame::RestoreLayout() {
    const auto geometry = m_store.Get(kGeometryKey);
    const auto state = m_store.Get(kStateKey);
    m_geometryRestored = geometry && restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*geometry)));
    if (state) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*state)), kStateVersion);
}
