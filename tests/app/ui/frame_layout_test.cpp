// The main frame's layout and command states in the whole program (offscreen windows): what the
// layout presets put on screen and in the combo boxes, a window left partly off the screen, the
// toolbar's buttons following the program's state with no menu opened, and the looks' greyed
// texts and readable panes.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "app/frame_tables.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/config_databases.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "link/link_state.h"
#include "link/scheme_store.h"
#include "platform/window_messages.h"
#include "shell_fixture.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace frame_layout_cases {

using shell_test::PumpUntil;

constexpr const char* kToolBars[] = {"ToolBar",    "EditBoardBar", "Connect",  "PicConnect",
                                     "LanConnect", "EngineBar",    "LeagueBar"};

struct ComboContents {
    QStringList items;
    int current = -1;
    bool operator==(const ComboContents&) const = default;
};

void PrintTo(const ComboContents& combo, std::ostream* out) {
    *out << combo.current << ": " << combo.items.join('|').toStdString();
}

class FrameLayoutTest : public ShellFixture {
protected:
    CMainFrame& Frame() { return *app->Frame(); }

    // Every combo box on the frame's toolbars by its command.
    std::map<unsigned, ComboContents> Combos(bool shownBarsOnly) {
        std::map<unsigned, ComboContents> combos;
        for (const char* name : kToolBars) {
            QToolBar* bar = Frame().ToolBarNamed(name);
            if (shownBarsOnly && !bar->isVisibleTo(&Frame())) continue;
            for (QComboBox* combo : bar->findChildren<QComboBox*>()) {
                ComboContents& contents = combos[combo->property("commandId").toUInt()];
                for (int i = 0; i < combo->count(); ++i) contents.items << combo->itemText(i);
                contents.current = combo->currentIndex();
            }
        }
        return combos;
    }

    static void StoreSchemes(std::initializer_list<const char*> names) {
        CloseConfigDatabases();  // a program of an earlier test may have left them open elsewhere
        OpenConfigDatabases(ProgramFolder());
        for (const char* name : names) {
            ConnScheme scheme;
            scheme.vname = name;
            scheme.vtitle = name;
            ASSERT_TRUE(InsertScheme(g_dbConnect, scheme));
        }
        CloseConfigDatabases();
    }

    void Settle() {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    }

    QRect FreeArea() { return Frame().screen()->availableGeometry(); }
};

TEST_F(FrameLayoutTest, EachPresetFillsTheCombosOfItsBarsAsStartUpDoes) {
    ASSERT_NO_FATAL_FAILURE(StoreSchemes({"first", "second"}));
    SettingFile().WriteSettingInt("MyConnect", "ChooseIndex", 1);
    SettingFile().WriteSettingInt("EngingSet", "MultiThreads", 3);
    Start();
    const std::map<unsigned, ComboContents> atStart = Combos(false);
    const ComboContents schemes{{"first@@01", "second@@02"}, 1};
    ASSERT_EQ(atStart.at(ID_LINK_SCHEME_COMBO), schemes);
    ASSERT_EQ(atStart.at(ID_ENGINE_THREADS_COMBO).current, 3);

    for (unsigned preset : {33051u, 33052u, 33068u, 33053u, 33050u}) {
        SCOPED_TRACE(preset);
        // Choices made since start-up are what the preset puts back.
        Frame().Combo(ID_ENGINE_THREADS_COMBO)->setCurrentIndex(0);
        ASSERT_TRUE(Frame().OnCommand(preset));
        const std::map<unsigned, ComboContents> shown = Combos(true);
        EXPECT_FALSE(shown.empty() && preset != ID_LAYOUT_LEAGUE);
        for (const auto& [id, contents] : shown) EXPECT_EQ(contents, atStart.at(id)) << id;
        if (preset == ID_LAYOUT_SCREEN_LINK || preset == ID_LAYOUT_DEFAULT) {
            EXPECT_EQ(shown.at(ID_LINK_SCHEME_COMBO), schemes);
        }
        EXPECT_EQ(g_connScheme.Get().scheme.vname, "second");
    }
}

TEST_F(FrameLayoutTest, PresetsPutThePanesBackAndShowTheirWorksPane) {
    Start();
    CMainFrame& frame = Frame();
    frame.Pane(ID_PANE_ANALYSIS)->hide();
    frame.Pane(ID_PANE_CURVE)->setFloating(true);
    frame.Pane(ID_PANE_ENGINE_OUTPUT)->show();
    frame.addDockWidget(Qt::LeftDockWidgetArea, frame.Pane(ID_PANE_HISTORY));
    Settle();

    ASSERT_TRUE(frame.OnCommand(ID_LAYOUT_DEFAULT));
    Settle();
    for (unsigned id : {32803u, 32800u, 32801u, 32802u}) EXPECT_TRUE(frame.Pane(id)->isVisibleTo(&frame)) << id;
    EXPECT_FALSE(frame.Pane(ID_PANE_CURVE)->isFloating());
    EXPECT_EQ(frame.dockWidgetArea(frame.Pane(ID_PANE_CURVE)), Qt::RightDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.Pane(ID_PANE_HISTORY)), Qt::RightDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.Pane(ID_PANE_ANALYSIS)), Qt::BottomDockWidgetArea);
    EXPECT_FALSE(frame.Pane(ID_PANE_ENGINE_OUTPUT)->isVisibleTo(&frame));
    EXPECT_TRUE(frame.tabifiedDockWidgets(frame.Pane(ID_PANE_BOOK)).contains(frame.Pane(ID_PANE_HISTORY)));

    struct Case {
        unsigned preset;
        std::vector<unsigned> shown;
        std::vector<unsigned> hidden;
    };
    const Case cases[] = {
        {ID_LAYOUT_LEAGUE, {ID_PANE_LEAGUE, ID_PANE_BOOK}, {ID_PANE_YT_INFO, ID_PANE_YT_TABLES, ID_PANE_LAN}},
        {ID_LAYOUT_ONLINE, {ID_PANE_YT_INFO, ID_PANE_YT_TABLES, ID_PANE_BOOK}, {ID_PANE_LEAGUE, ID_PANE_LAN}},
        {ID_LAYOUT_LAN, {ID_PANE_LAN, ID_PANE_BOOK}, {ID_PANE_LEAGUE, ID_PANE_YT_INFO, ID_PANE_YT_TABLES}},
        {ID_LAYOUT_SCREEN_LINK,
         {ID_PANE_BOOK, ID_PANE_ANALYSIS},
         {ID_PANE_LEAGUE, ID_PANE_YT_INFO, ID_PANE_YT_TABLES, ID_PANE_LAN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        ASSERT_TRUE(frame.OnCommand(c.preset));
        Settle();
        for (unsigned id : c.shown) EXPECT_TRUE(frame.Pane(id)->isVisibleTo(&frame)) << id;
        for (unsigned id : c.hidden) EXPECT_FALSE(frame.Pane(id)->isVisibleTo(&frame)) << id;
        SaveShot(frame.grab().toImage(), "frame_preset_" + std::to_string(c.preset));
    }
}

TEST_F(FrameLayoutTest, AWindowLeftPartlyOffTheScreenComesBackWhole) {
    Start();
    const QRect room = FreeArea();
    Frame().resize(room.width() * 3 / 4, room.height() * 3 / 4);
    Frame().move(room.right() - room.width() / 4, room.bottom() - room.height() / 3);
    Settle();
    ASSERT_FALSE(room.contains(Frame().frameGeometry()));
    const QSize size = Frame().size();
    Stop();

    Start();
    Settle();
    EXPECT_TRUE(room.contains(Frame().frameGeometry()))
        << Frame().frameGeometry().x() << "," << Frame().frameGeometry().y();
    EXPECT_EQ(Frame().size(), size);
    const QRect status(Frame().statusBar()->mapToGlobal(QPoint(0, 0)), Frame().statusBar()->size());
    EXPECT_TRUE(room.contains(status));
}

TEST_F(FrameLayoutTest, ToolbarButtonsFollowTheLinkWithNoMenuOpened) {
    Start();
    QAction* start = Frame().Action(ID_LINK_GENERIC_REQUEST);
    QAction* stop = Frame().Action(ID_LINK_STOP_REQUEST);
    ASSERT_TRUE(PumpUntil([&] { return start->isEnabled() && !stop->isEnabled(); }));
    g_bLinkActive = 1;  // as a link's start sets it on the control thread
    EXPECT_TRUE(PumpUntil([&] { return !start->isEnabled() && stop->isEnabled(); }));
    g_bLinkActive = 0;
    EXPECT_TRUE(PumpUntil([&] { return start->isEnabled() && !stop->isEnabled(); }));
    for (QMenu* menu : Frame().findChildren<QMenu*>()) EXPECT_FALSE(menu->isVisible());
}

TEST_F(FrameLayoutTest, EveryLookGreysTheTextsOfWhatIsNotAvailable) {
    Start();
    auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (unsigned look : {32841u, 32842u, 32843u, 32844u}) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(Frame().OnCommand(look));
        const QPalette palette = QApplication::palette();
        const QColor window = palette.color(QPalette::Active, QPalette::Window);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            const QColor enabled = palette.color(QPalette::Active, role);
            const QColor disabled = palette.color(QPalette::Disabled, role);
            EXPECT_GT(distance(enabled, disabled), 120) << role;  // plainly greyed
            EXPECT_GT(distance(disabled, window), 90) << role;    // still readable
        }
        // A menu draws its greyed item in the greyed colour.
        QMenu menu;
        menu.addAction(QStringLiteral("新建棋局"));
        menu.addAction(QStringLiteral("新建棋局"))->setEnabled(false);
        menu.adjustSize();
        const QImage picture = menu.grab().toImage();
        SaveShot(picture, "frame_menu_look_" + std::to_string(look));
        auto farthestFromWindow = [&](int top, int bottom) {
            int best = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 3; x < picture.width() - 3; ++x)  // inside the menu's border
                    best = std::max(best, distance(picture.pixelColor(x, y), window));
            return best;
        };
        const int half = picture.height() / 2;
        EXPECT_GT(farthestFromWindow(2, half) - farthestFromWindow(half, picture.height() - 2), 80);
    }
}

namespace frame_layout_test {

// How far apart the lightest and the darkest pixel of a part of a picture are: text that can be
// read stands well apart from what it is drawn on.
int LightnessSpread(const QImage& picture, const QRect& part) {
    int lightest = 0, darkest = 255;
    const QRect inside = part.adjusted(2, 2, -2, -2).intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int lightness = qGray(picture.pixel(x, y));
            lightest = std::max(lightest, lightness);
            darkest = std::min(darkest, lightness);
        }
    return lightest - darkest;
}

}  // namespace frame_layout_test

// Panes that paint their cells and logs in colours of their own (light blue, light green) keep
// their texts dark with them: on the black look the texts came out light on light.
TEST_F(FrameLayoutTest, EveryLookKeepsThePanesTextsReadable) {
    Start();
    // The cloud pane has nothing before an answer of the service; a row as an answer fills it.
    auto* cloud = Frame().Pane(ID_PANE_CLOUD)->findChild<QTableWidget*>(QStringLiteral("NetVynGrid"));
    ASSERT_TRUE(cloud);
    cloud->setItem(0, 1, new QTableWidgetItem(QStringLiteral("炮二平五")));
    for (QTextEdit* log : Frame().findChildren<QTextEdit*>())
        if (log->isReadOnly() && log->toPlainText().isEmpty()) log->setPlainText(QStringLiteral("红方 炮二平五 Text"));
    for (unsigned look : {32841u, 32842u, 32843u, 32844u}) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(Frame().OnCommand(look));
        std::vector<std::string> seen;
        for (const frame::PaneSpec& spec : frame::Panes()) {
            EmptyPane* pane = Frame().Pane(spec.id);
            pane->show();
            pane->raise();
            Settle();
            for (QAbstractItemView* grid : pane->findChildren<QAbstractItemView*>()) {
                const QAbstractItemModel* model = grid->model();
                if (!model || !grid->isVisible()) continue;
                const QImage picture = grid->viewport()->grab().toImage();
                for (int row = 0; row < model->rowCount() && row < 3; ++row)
                    for (int column = 0; column < model->columnCount(); ++column) {
                        const QModelIndex cell = model->index(row, column);
                        const QRect place = grid->visualRect(cell);
                        if (model->data(cell).toString().isEmpty() || !picture.rect().contains(place)) continue;
                        EXPECT_GT(frame_layout_test::LightnessSpread(picture, place), 100)
                            << grid->objectName().toStdString() << " " << row << "," << column;
                        seen.push_back(grid->objectName().toStdString());
                    }
            }
            for (QTextEdit* log : pane->findChildren<QTextEdit*>()) {
                if (!log->isVisible() || log->toPlainText().isEmpty()) continue;
                const QImage picture = log->viewport()->grab().toImage();
                const QRect firstLine(0, 0, picture.width(), log->fontMetrics().height() + 6);
                EXPECT_GT(frame_layout_test::LightnessSpread(picture, firstLine), 100)
                    << log->objectName().toStdString();
                seen.push_back(log->objectName().toStdString());
            }
        }
        SaveShot(Frame().grab().toImage(), "frame_look_" + std::to_string(look));
        for (const char* shown : {"CurMoveGrid", "HisMoveGrid", "analysisGrid", "NetVynGrid", "LanLog", "YTInfoLog"})
            EXPECT_NE(std::ranges::find(seen, shown), seen.end()) << shown;
    }
}

// The view's link-started command, posted when the link dialog closes with OK, makes the scheme
// the dialog left chosen the toolbar's choice and the current scheme.
TEST_F(FrameLayoutTest, TheToolbarsSchemeFollowsTheStoredChoiceWhenTheLinkStarts) {
    ASSERT_NO_FATAL_FAILURE(StoreSchemes({"first", "second", "third"}));
    Start();
    QComboBox* schemes = Frame().Combo(ID_LINK_SCHEME_COMBO);
    ASSERT_EQ(schemes->count(), 3);
    ASSERT_EQ(schemes->currentIndex(), 0);
    SettingFile().WriteSettingInt("MyConnect", "ChooseIndex", 2);
    platform::MainBus().SendCommand(app->View(), platform::ID_VIEW_LINKSTARTED);
    EXPECT_EQ(schemes->currentIndex(), 2);
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "third");
    // A stored choice past the list's end leaves the toolbar as it was.
    SettingFile().WriteSettingInt("MyConnect", "ChooseIndex", 7);
    platform::MainBus().SendCommand(app->View(), platform::ID_VIEW_LINKSTARTED);
    EXPECT_EQ(schemes->currentIndex(), 2);
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "third");
}

// What a maximised session left comes back at every later start: the panes' widths and heights
// and the board's room. The layout kept for a maximised window used to come back without the
// board, which gave the panes the whole width.
TEST_F(FrameLayoutTest, AMaximisedSessionComesBackAsLeftAtEveryStart) {
    struct Layout {
        QSize board;
        int curveWidth = 0;
        int bookWidth = 0;
        int bookHeight = 0;
        int analysisHeight = 0;
        bool operator==(const Layout&) const = default;
    };
    auto layout = [&] {
        return Layout{app->View()->size(), Frame().Pane(ID_PANE_CURVE)->width(), Frame().Pane(ID_PANE_BOOK)->width(),
                      Frame().Pane(ID_PANE_BOOK)->height(), Frame().Pane(ID_PANE_ANALYSIS)->height()};
    };
    auto print = [](const Layout& l) {
        return std::to_string(l.board.width()) + "x" + std::to_string(l.board.height()) + " side " +
               std::to_string(l.curveWidth) + "/" + std::to_string(l.bookWidth) + "x" + std::to_string(l.bookHeight) +
               " bottom " + std::to_string(l.analysisHeight);
    };
    auto maximised = [&] { return Frame().isMaximized() && Frame().frameGeometry().size() == FreeArea().size(); };
    Start();
    Frame().showMaximized();
    ASSERT_TRUE(PumpUntil(maximised));
    // The user widens the side panes and lowers the analysis pane.
    Frame().resizeDocks({Frame().Pane(ID_PANE_CURVE)}, {260}, Qt::Horizontal);
    Frame().resizeDocks({Frame().Pane(ID_PANE_ANALYSIS)}, {110}, Qt::Vertical);
    Settle();
    const Layout left = layout();
    ASSERT_EQ(left.curveWidth, 260);
    ASSERT_GE(left.board.width(), app->View()->sizeHint().width());
    Stop();

    for (const char* start : {"second", "third"}) {
        SCOPED_TRACE(start);
        Start();
        ASSERT_TRUE(PumpUntil(maximised));
        Settle();
        EXPECT_EQ(layout(), left) << print(layout()) << " left: " << print(left);
        SaveShot(Frame().grab().toImage(), std::string("frame_maximised_") + start + "_start");
        Stop();
    }
}

// The panes' sizes a user drags in a window that is not maximised come back at the next starts,
// also when the move list was in front of its tab group, and a later change is kept in its turn.
// Here they leave the board less than its whole size: they used to be narrowed back for the board
// at every start, the analysis pane down to its least height.
// The status bar hidden from the view menu stays hidden at the next start, and shown again it
// comes back shown.
TEST_F(FrameLayoutTest, TheStatusBarComesBackAsLeft) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        Start();
        ASSERT_NE(Frame().statusBar()->isVisible(), shown);
        ASSERT_TRUE(Frame().OnCommand(ID_VIEW_STATUS_BAR));
        ASSERT_EQ(Frame().statusBar()->isVisible(), shown);
        Stop();
        Start();
        EXPECT_EQ(Frame().statusBar()->isVisible(), shown);
        Stop();
    }
}

TEST_F(FrameLayoutTest, PaneSizesDraggedInANormalWindowComeBackAtEveryStart) {
    struct Sizes {
        int sideWidth = 0;
        int curveHeight = 0;
        int analysisHeight = 0;
    };
    auto sizes = [&] {
        return Sizes{Frame().Pane(ID_PANE_HISTORY)->width(), Frame().Pane(ID_PANE_CURVE)->height(),
                     Frame().Pane(ID_PANE_ANALYSIS)->height()};
    };
    auto expectNear = [](const Sizes& got, const Sizes& left) {
        EXPECT_NEAR(got.sideWidth, left.sideWidth, 3);
        EXPECT_NEAR(got.curveHeight, left.curveHeight, 3);
        EXPECT_NEAR(got.analysisHeight, left.analysisHeight, 3);
    };
    Start();
    const QRect room = FreeArea();
    Frame().resize(room.width() * 9 / 10, room.height() * 9 / 10);
    Settle();
    Frame().Pane(ID_PANE_HISTORY)->raise();  // the move list in front of the book pane
    Settle();
    Frame().resizeDocks({Frame().Pane(ID_PANE_HISTORY)}, {460}, Qt::Horizontal);
    Frame().resizeDocks({Frame().Pane(ID_PANE_CURVE), Frame().Pane(ID_PANE_HISTORY)}, {90, 300}, Qt::Vertical);
    Frame().resizeDocks({Frame().Pane(ID_PANE_ANALYSIS)}, {200}, Qt::Vertical);
    Settle();
    Sizes left = sizes();
    ASSERT_NEAR(left.sideWidth, 460, 3);
    Stop();

    for (const int wanted : {380, 440}) {
        SCOPED_TRACE(wanted);
        Start();
        Settle();
        ASSERT_FALSE(Frame().isMaximized());
        ASSERT_TRUE(Frame().Pane(ID_PANE_HISTORY)->isVisible());
        expectNear(sizes(), left);
        SaveShot(Frame().grab().toImage(), "frame_normal_sizes_" + std::to_string(wanted));
        // The user drags the side panes again before closing.
        Frame().resizeDocks({Frame().Pane(ID_PANE_HISTORY)}, {wanted}, Qt::Horizontal);
        Settle();
        left = sizes();
        ASSERT_NEAR(left.sideWidth, wanted, 3);
        Stop();
    }
    Start();
    Settle();
    expectNear(sizes(), left);
    Stop();
}

}  // namespace frame_layout_cases
}  // namespace
