// The docks and the layout: the status bar, the panes and their first places, the layout presets,
// the board's room and the layout kept in the store.
#include "app/ui/main_frame.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <iterator>
#include <map>
#include <span>
#include <utility>

#include "app/frame_options.h"
#include "app/frame_tables.h"
#include "app/toolbar_contents.h"
#include "app/ui/empty_pane.h"
#include "app/ui/resource_images.h"
#include "app/ui/status_bar_pane.h"
#include "app/window_place.h"
#include "app/workspace_store.h"
#include "book/book_slots.h"
#include "platform/command_ids.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/timings.h"
#include "view/piece_set_files.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {

// The layout store's keys. The window's place is kept as WindowPlace text; the older key kept a
// picture of the inside that came back lower at every start and is not read.
constexpr const char* kPlaceKey = "MainFrame.Place";
constexpr const char* kStateKey = "MainFrame.State";
constexpr const char* kDockSizesKey = "MainFrame.DockSizes";
// Qt's state of the docks and toolbars leaves the status bar out.
constexpr const char* kStatusBarKey = "MainFrame.StatusBar";
constexpr int kStateVersion = 1;

// The right-hand panes' least first width (the book pane's columns may ask for more), the score
// curve showing its labels.
constexpr int kSideDockWidth = 340;
constexpr int kBookMainColumns = 7;
constexpr int kDockSideMargins = 8;
constexpr int kBottomDockHeight = 140;
constexpr int kUsableCurveHeight = 64;  // the pane's title and a curve with its score scale
// What the panes keep when the board needs their room.
constexpr int kLeastSideDockWidth = 220;

// The panes each layout's work needs, shown by its preset.
struct PresetPanes {
    unsigned preset;
    unsigned panes[2];  // 0: none
};
const PresetPanes kPresetPanes[] = {
    {ID_LAYOUT_ONLINE, {ID_PANE_YT_INFO, ID_PANE_YT_TABLES}},  // online platform: its information and its tables
    {ID_LAYOUT_LEAGUE, {ID_PANE_LEAGUE, 0}},                   // league
    {ID_LAYOUT_LAN, {ID_PANE_LAN, 0}},                         // LAN game
};

// The longest text each status pane but the last shows in use: the searched move with its count,
// depth, score (a mate's, five digits), speed, time, threads and hash, the time control.
constexpr const char* kWidestStatusTexts[] = {"炮二平七(999)", "depth 99",     "score -29999",      "nps 99999K",
                                              "time 9999s",    "T:64 H:65536", "弈天制 60+60+30 99"};
static_assert(std::size(kWidestStatusTexts) == frame::kStatusPaneCount - 1);

}  // namespace

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setSizeGripEnabled(false);
    const std::span<const int> widths = frame::StatusPaneWidths();
    for (size_t pane = 0; pane < widths.size(); ++pane) {
        // The last pane takes the rest of the bar.
        const bool rest = widths[pane] >= 1000;
        auto* label = new StatusBarPane(rest ? 5 : widths[pane],
                                        rest ? QString() : QString::fromUtf8(kWidestStatusTexts[pane]), bar);
        label->setObjectName(QStringLiteral("statusPane%1").arg(pane));
        // The last pane takes what the others leave: a long note there ends in "…" rather than
        // squeezing the depth and score below their texts.
        if (rest) label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bar->addWidget(label, rest ? 1 : 0);
        m_statusPanes.push_back(label);
    }
}

void CMainFrame::CreatePanes() {
    for (const frame::PaneSpec& spec : frame::Panes()) {
        auto* pane = new EmptyPane(spec.id, spec.caption, this);
        pane->setWindowIcon(PaneIcon(spec.icon));
        pane->setProperty("className", spec.className);
        // A pane's tool tip is its command's, as a tool bar button's is.
        pane->setToolTip(platform::GbkToQString(frame::CommandText(spec.id)));
        m_panes[spec.id] = pane;
        pane->toggleViewAction()->setVisible(false);
    }
    m_panes.at(ID_PANE_CURVE)->SetUsableHeight(kUsableCurveHeight);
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
    if (EmptyPane* aux = m_panes.at(ID_PANE_AUX_BOOK); g_bPauseAuxBook) aux->hide();
    m_panes.at(ID_PANE_BOOK)->raise();
    SizeDocksAtFirst();
}

// The side panes are as wide as the book pane's main columns: number, move, score, rate and the
// win, draw and loss counts.
int CMainFrame::SideDockWidthAtFirst() const {
    const auto* grid = m_panes.at(ID_PANE_BOOK)->findChild<QTableView*>(QStringLiteral("CurMoveGrid"));
    if (!grid) return kSideDockWidth;
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width() + kDockSideMargins;
    for (int column = 0; column < kBookMainColumns; ++column) width += grid->columnWidth(column);
    return std::max(kSideDockWidth, width);
}

void CMainFrame::SizeDocksAtFirst() {
    resizeDocks({m_panes.at(ID_PANE_CURVE), m_panes.at(ID_PANE_BOOK)}, {50, 150}, Qt::Vertical);
    GiveCurveItsRoom();
    resizeDocks({m_panes.at(ID_PANE_CURVE)}, {SideDockWidthAtFirst()}, Qt::Horizontal);
    resizeDocks({m_panes.at(ID_PANE_ANALYSIS)}, {kBottomDockHeight}, Qt::Vertical);
}

// In a short window (a screen scaled by two) the column's share left the curve a strip with no
// room for its scale, and a window made smaller takes its height from the curve first: the curve
// takes what it needs from the book pane below it.
void CMainFrame::GiveCurveItsRoom() {
    QDockWidget* curve = m_panes.at(ID_PANE_CURVE);
    if (curve->isHidden() || curve->isFloating()) return;
    if (layout()) layout()->activate();
    // The panes below keep their least heights: the curve gets what is there up to its own.
    const int lacking = kUsableCurveHeight - curve->height();
    QDockWidget* below = m_panes.at(ID_PANE_BOOK);
    if (lacking > 0 && !below->isHidden() && !below->isFloating())
        resizeDocks({curve, below}, {kUsableCurveHeight, below->height() - lacking}, Qt::Vertical);
}

void CMainFrame::WidenPaneWithinRoom(unsigned id, int lackingWidth) {
    EmptyPane* pane = m_panes.at(id);
    if (lackingWidth <= 0 || !m_view || !isVisible() || pane->isHidden() || pane->isFloating()) return;
    if (layout()) layout()->activate();
    const int spare = m_view->width() - m_view->sizeHint().width();
    const int grow = std::min(lackingWidth, spare);
    if (grow > 0) resizeDocks({pane}, {pane->width() + grow}, Qt::Horizontal);
}

// Every pane back at its first place and size; the panes of other work hidden, the preset's own
// shown.
void CMainFrame::PutPanesAsPreset(unsigned preset) {
    m_pendingDockSizes.reset();
    m_keptSizesWindow.reset();
    for (auto& [id, pane] : m_panes) {
        pane->setFloating(false);
        removeDockWidget(pane);
    }
    const std::map<unsigned, bool> shown = [&] {
        std::map<unsigned, bool> wanted;
        for (auto& [id, pane] : m_panes) wanted[id] = pane->isVisibleTo(this);
        for (const frame::PaneSpec& spec : frame::Panes()) wanted[spec.id] = spec.visible;
        for (unsigned id : frame::kPanesHiddenAtStart) wanted[id] = false;
        return wanted;
    }();
    DockPanesAtFirst();
    for (const auto& [id, visible] : shown) m_panes.at(id)->setVisible(visible);
    m_panes.at(ID_PANE_AUX_BOOK)->setVisible(!g_bPauseAuxBook);
    for (const PresetPanes& entry : kPresetPanes)
        if (entry.preset == preset)
            for (unsigned id : entry.panes)
                if (id) m_panes.at(id)->show();
    m_panes.at(ID_PANE_BOOK)->raise();
    SizeDocksAtFirst();
    GiveBoardItsRoom();
}

void CMainFrame::RefillCombos() {
    FillEngineCombo();
    FillThreadsCombo();
    FillSchemeCombo();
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
    // Every combo box on the shown bars comes back as start-up fills it.
    RefillCombos();
    PutPanesAsPreset(id);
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
    connect->insertAction(buttons.value(3), MakeAction(ID_LINK_MANUAL_PLAY, nullptr, false));
    connect->insertAction(connect->actions().value(4), MakeAction(ID_LINK_RELAY_MOVES, nullptr, false));
    RefillCombos();
    const char* const rows[3][2] = {{"ToolBar", nullptr}, {"EngineBar", "LeagueBar"}, {"PicConnect", "Connect"}};
    for (const auto& row : rows) {
        addToolBarBreak(Qt::TopToolBarArea);
        for (const char* name : row)
            if (name) {
                addToolBar(Qt::TopToolBarArea, m_toolBars.at(name));
                m_toolBars.at(name)->show();
            }
    }
    PutPanesAsPreset(frame::kDefaultPreset);
}

void CMainFrame::GiveBoardItsRoom() {
    if (!m_view || !isVisible()) return;
    if (!m_geometryRestored && !isMaximized() && !isFullScreen()) {
        if (std::exchange(m_choosePieceSet, false)) PickLargestFittingPieceSet();
        // The panes' first sizes did not fit the window before it grew; given them, the board
        // may need the window wider still.
        GrowForBoard();
        SizeDocksAtFirst();
        GrowForBoard();
    }
    if (m_pendingDockSizes)
        QTimer::singleShot(platform::programTimings().windows.maximiseWaitMs, this,
                           [this] { m_pendingDockSizes.reset(); });
    PutBackDockSizes();
    NarrowDocksForBoard();
    PlaceOverlays();
}

// A window the store did not place (a first run) gets the room its toolbars' rows, the board and
// the panes' first sizes ask for, as far as the screen's free area has it, and stays inside it.
void CMainFrame::GrowForBoard() {
    if (layout()) layout()->activate();
    const QSize need = m_view->sizeHint();
    QSize size(width() + std::max(0, need.width() - m_view->width()),
               height() + std::max(0, need.height() - m_view->height()));
    size = size.expandedTo(sizeHint());
    if (!screen()) return resize(size.expandedTo(this->size()));
    FitOnScreen(size);
}

// Each set from the largest is tried as the window would be grown for it; the first whose board gets
// its whole size in the screen's free area stays (the small set when none does). Until the window
// manager has framed the window its title bar is not counted: a set that misses by it is drawn a
// little scaled, never clipped.
void CMainFrame::PickLargestFittingPieceSet() {
    for (const int set : {kLargeSetId, kMiddleSetId}) {
        m_view->SelectPieceSet(set);
        GrowForBoard();
        SizeDocksAtFirst();
        GrowForBoard();
        if (layout()) layout()->activate();
        const QSize need = m_view->sizeHint();
        if (m_view->width() >= need.width() && m_view->height() >= need.height()) return;
    }
    m_view->SelectPieceSet(kSmallSetId);
}

void CMainFrame::FitOnScreen(QSize size) {
    m_sizeToFit = size;
    const QRect room = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    const QSize borders(frame.width() - width(), frame.height() - height());
    // Until the window manager has framed the window its borders read as none.
    m_fitWhenFramed = borders.isNull();
    size = size.boundedTo(room.size() - borders);
    resize(size);
    move(std::clamp(frame.left(), room.left(), room.right() + 1 - size.width() - borders.width()),
         std::clamp(frame.top(), room.top(), room.bottom() + 1 - size.height() - borders.height()));
}

QMargins CMainFrame::FrameBorders() const {
    const QRect inside = geometry();
    const QRect frame = frameGeometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

void CMainFrame::RememberNormalBorders() {
    const QMargins borders = FrameBorders();
    if (!isMaximized() && !isFullScreen() && !borders.isNull()) m_normalBorders = borders;
}

// The board comes first: panes that leave it less than its whole size give up their width (or
// height) down to what still shows their main columns. Sizes the user dragged and left, back in a
// window of the size they were left in, are the user's choice and stay.
void CMainFrame::NarrowDocksForBoard() {
    if (m_keptSizesWindow && size() == *m_keptSizesWindow) return;
    if (layout()) layout()->activate();
    const QSize need = m_view->sizeHint();
    auto narrow = [&](Qt::DockWidgetArea area, Qt::Orientation orientation, int shortfall, int least) {
        if (shortfall <= 0) return;
        QList<QDockWidget*> docks;
        QList<int> sizes;
        for (const auto& [id, pane] : m_panes) {
            if (pane->isHidden() || pane->isFloating() || dockWidgetArea(pane) != area) continue;
            const bool across = orientation == Qt::Horizontal;
            const int size = across ? pane->width() : pane->height();
            const QSize minimum = pane->minimumSizeHint();
            docks << pane;
            sizes << std::max({least, size - shortfall, across ? minimum.width() : minimum.height()});
        }
        if (!docks.isEmpty()) resizeDocks(docks, sizes, orientation);
    };
    // The docks' sizes and the centre's are shared out again after each change: a few rounds
    // reach what the board needs or the panes' least sizes.
    for (int round = 0; round < 3; ++round) {
        narrow(Qt::RightDockWidgetArea, Qt::Horizontal, need.width() - m_view->width(), kLeastSideDockWidth);
        // A bottom pane keeps its own least height (the analysis pane's header and first line): on
        // a short screen (a laptop's at twice the scale) every line of it is the board's.
        narrow(Qt::BottomDockWidgetArea, Qt::Vertical, need.height() - m_view->height(), 0);
        if (layout()) layout()->activate();
    }
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    RememberNormalBorders();
    // A window restored maximised reaches its size after it was shown, and the docks' stored
    // sizes are fitted to it then: the board's room is checked once the layout has settled.
    if (isVisible() && m_view && !m_boardRoomPending) {
        m_boardRoomPending = true;
        QTimer::singleShot(0, this, [this] {
            m_boardRoomPending = false;
            PutBackDockSizes();
            NarrowDocksForBoard();
            // The first run's window is fitted to the screen after it was shown.
            if (!m_geometryRestored && !isMaximized() && !isFullScreen()) GiveCurveItsRoom();
        });
    }
}

void CMainFrame::SaveLayout() {
    for (const auto& [name, bar] : m_toolBars)
        m_store.Set(frame::ToolBarStoreKey(name), frame::ToolBarCommandsText(ToolBarCommands(bar)));
    m_store.Set(kPlaceKey, WindowPlaceText(CurrentPlace()));
    m_store.Set(kStateKey, saveState(kStateVersion).toBase64().toStdString());
    m_store.Set(kDockSizesKey, DockSizesText(CurrentDockSizes()));
    m_store.SetInt(kStatusBarKey, statusBar()->isHidden() ? 0 : 1);
}

DockSizes CMainFrame::CurrentDockSizes() const {
    DockSizes sizes{width(), height(), {}};
    for (const auto& [id, pane] : m_panes) {
        // A pane behind another's tab keeps the size it had when it was last in front.
        if (!pane->isVisible() || pane->isFloating() || pane->visibleRegion().isEmpty()) continue;
        const Qt::DockWidgetArea area = dockWidgetArea(pane);
        const bool beside = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
        sizes.panes.push_back({id, beside ? pane->width() : 0, pane->height()});
    }
    return sizes;
}

// Qt takes the asked sizes for its layout's items, and the panes in them come out a few pixels
// off (a pane below another one grew by four at every start): what is asked is corrected until
// the panes have their sizes. Panes that have them already are left as they are: a pane in a tab
// group is asked for with its tab bar's room, and asking again for what the panes had moved the
// split between the two right-hand panes by a pixel, where the corrections could not reach it.
void CMainFrame::ResizeDocksExactly(const QList<QDockWidget*>& docks, const QList<int>& sizes,
                                    Qt::Orientation orientation) {
    auto sizeOf = [orientation](const QDockWidget* dock) {
        return orientation == Qt::Horizontal ? dock->width() : dock->height();
    };
    auto haveTheirSizes = [&] {
        for (qsizetype i = 0; i < docks.size(); ++i)
            if (sizeOf(docks[i]) != sizes[i]) return false;
        return true;
    };
    if (layout()) layout()->activate();
    if (haveTheirSizes()) return;
    QList<int> asked = sizes;
    for (int round = 0; round < 3; ++round) {
        resizeDocks(docks, asked, orientation);
        if (layout()) layout()->activate();
        if (haveTheirSizes()) return;
        for (qsizetype i = 0; i < docks.size(); ++i) asked[i] += sizes[i] - sizeOf(docks[i]);
    }
}

void CMainFrame::PutBackDockSizes() {
    if (!m_pendingDockSizes || !isVisible()) return;
    QList<QDockWidget*> wide, tall;
    QList<int> widths, heights;
    for (const PaneSize& kept : m_pendingDockSizes->panes) {
        EmptyPane* pane = Pane(kept.id);
        if (!pane || !pane->isVisible() || pane->isFloating()) continue;
        if (kept.width > 0) {
            wide << pane;
            widths << kept.width;
        }
        tall << pane;
        heights << kept.height;
    }
    ResizeDocksExactly(wide, widths, Qt::Horizontal);
    ResizeDocksExactly(tall, heights, Qt::Vertical);
    if (size() == QSize(m_pendingDockSizes->windowWidth, m_pendingDockSizes->windowHeight)) m_pendingDockSizes.reset();
}

WindowPlace CMainFrame::CurrentPlace() const {
    WindowPlace place;
    place.maximized = isMaximized();
    // A maximised window comes back to its normal place and size when the user restores it, in
    // the frame it had there.
    const QMargins borders = place.maximized && !m_normalBorders.isNull() ? m_normalBorders : FrameBorders();
    const QRect normal = place.maximized ? normalGeometry() : geometry();
    place.borderLeft = borders.left();
    place.borderTop = borders.top();
    place.borderRight = borders.right();
    place.borderBottom = borders.bottom();
    place.frameX = normal.left() - place.borderLeft;
    place.frameY = normal.top() - place.borderTop;
    place.width = normal.width();
    place.height = normal.height();
    return place;
}

void CMainFrame::RestoreLayout() {
    if (m_store.GetInt(kStatusBarKey, 1) == 0) statusBar()->hide();
    const auto text = m_store.Get(kPlaceKey);
    const std::optional<WindowPlace> place = text ? ParseWindowPlace(*text) : std::nullopt;
    if (place) {
        PutAt(*place);
        m_geometryRestored = true;
    }
    const auto state = m_store.Get(kStateKey);
    if (!state || !restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*state)), kStateVersion)) return;
    if (const auto sizes = m_store.Get(kDockSizesKey)) m_pendingDockSizes = ParseDockSizes(*sizes);
    if (m_pendingDockSizes)
        m_keptSizesWindow = QSize(m_pendingDockSizes->windowWidth, m_pendingDockSizes->windowHeight);
}

void CMainFrame::PutAt(const WindowPlace& saved) {
    const QScreen* shown = QGuiApplication::screenAt(QPoint(saved.frameX, saved.frameY));
    if (!shown) shown = QGuiApplication::primaryScreen();
    WindowPlace place = saved;
    if (shown) {
        const QRect room = shown->availableGeometry();
        place = ClampToScreen(saved, {room.x(), room.y(), room.width(), room.height()});
    }
    m_normalBorders = QMargins(place.borderLeft, place.borderTop, place.borderRight, place.borderBottom);
    if (place.maximized) {
        // Qt keeps the geometry a window has when it is maximised as its normal one, and reads it
        // as the inside's: a frame's corner given there moved the normal place up by the title
        // bar at every maximised session.
        setGeometry(place.frameX + place.borderLeft, place.frameY + place.borderTop, place.width, place.height);
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    resize(place.width, place.height);
    move(place.frameX, place.frameY);  // a window's position is its frame's
}
