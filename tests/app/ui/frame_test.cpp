// The main frame against its tables: panes, toolbars, status bar, presets and options.
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "app/status_texts.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "app/ui/status_bar_pane.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "clock/search_ctrl.h"
#include "engine/engine_output.h"
#include "online/lan_texts.h"
#include "platform/command_ids.h"
#include "platform/format_text.h"
#include "platform/qt/gbk_qstring.h"
#include "shell_fixture.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {

struct ExpectedPane {
    unsigned id;
    const char* caption;  // UTF-8
    Qt::DockWidgetArea area;
    bool visible;
};

// The first start's panes: book moves, auxiliary book, history, cloud and game database are tabs
// of one group under the curve pane (the cloud and game database panes are hidden by the
// first-run notice); the analysis pane is at the bottom.
const ExpectedPane kPanes[] = {
    {ID_PANE_CURVE, "局势", Qt::RightDockWidgetArea, true},
    {ID_PANE_BOOK, "开局库", Qt::RightDockWidgetArea, true},
    {ID_PANE_AUX_BOOK, "辅库", Qt::RightDockWidgetArea, false},
    {ID_PANE_HISTORY, "棋谱", Qt::RightDockWidgetArea, true},
    {ID_PANE_CLOUD, "云库", Qt::RightDockWidgetArea, false},
    {ID_PANE_GAMEDB, "对局库", Qt::RightDockWidgetArea, false},
    {ID_PANE_LEAGUE, "联赛", Qt::RightDockWidgetArea, false},
    {ID_PANE_YT_INFO, "弈天信息", Qt::RightDockWidgetArea, false},
    {ID_PANE_YT_TABLES, "弈天对阵表", Qt::RightDockWidgetArea, false},
    {ID_PANE_ENGINE_OUTPUT, "引擎信息", Qt::RightDockWidgetArea, false},
    {ID_PANE_LAN, "联网对弈信息", Qt::RightDockWidgetArea, false},
    {ID_PANE_ANALYSIS, "思考细节", Qt::BottomDockWidgetArea, true},
};

std::vector<unsigned> Commands(const QToolBar* bar) {
    std::vector<unsigned> ids;
    for (QAction* action : bar->actions()) ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
    return ids;
}

class FrameTest : public ShellFixture {};

TEST_F(FrameTest, PanesHaveTheirCaptionsPlacesAndFirstVisibility) {
    Start();
    CMainFrame* frame = app->Frame();
    for (const ExpectedPane& expected : kPanes) {
        SCOPED_TRACE(expected.id);
        EmptyPane* pane = frame->Pane(expected.id);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->windowTitle(), QString::fromUtf8(expected.caption));
        EXPECT_EQ(pane->objectName(), QStringLiteral("pane%1").arg(expected.id));
        EXPECT_EQ(frame->dockWidgetArea(pane), expected.area);
        EXPECT_EQ(pane->isVisibleTo(frame), expected.visible);
    }
    // One tab group under the curve pane holds the ten right-hand panes.
    const QList<QDockWidget*> tabs = frame->tabifiedDockWidgets(frame->Pane(ID_PANE_BOOK));
    EXPECT_EQ(tabs.size(), 9);
    EXPECT_TRUE(frame->tabifiedDockWidgets(frame->Pane(ID_PANE_CURVE)).isEmpty());
    EXPECT_TRUE(frame->tabifiedDockWidgets(frame->Pane(ID_PANE_ANALYSIS)).isEmpty());
}

TEST_F(FrameTest, ToolBarsCarryTheirCommandsAndCombos) {
    Start();
    CMainFrame* frame = app->Frame();
    const std::map<std::string, bool> visible{{"ToolBar", true},    {"EditBoardBar", false}, {"Connect", true},
                                              {"PicConnect", true}, {"LanConnect", false},   {"EngineBar", true},
                                              {"LeagueBar", true}};
    for (const auto& [name, shown] : visible) {
        SCOPED_TRACE(name);
        ASSERT_NE(frame->ToolBarNamed(name), nullptr);
        EXPECT_EQ(frame->ToolBarNamed(name)->isVisibleTo(frame), shown);
    }
    // The engine bar's combo boxes after a reset: "stop" in the command box, 1..128 threads.
    QComboBox* command = frame->Combo(ID_ENGINE_COMMAND_COMBO);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEditable());
    EXPECT_EQ(command->currentText(), "stop");
    EXPECT_EQ(command->width(), 50);
    QComboBox* threads = frame->Combo(ID_ENGINE_THREADS_COMBO);
    ASSERT_NE(threads, nullptr);
    EXPECT_EQ(threads->count(), 128);
    EXPECT_EQ(threads->itemText(127), "128");
    EXPECT_EQ(frame->Combo(ID_ENGINE_SWITCH_COMBO)->width(), 97);
    const std::vector<QString> onlinePlaces{"去休闲厅", "去聚义堂", "去岳阳楼", "去大理国", "去星海湖", "去白驼山",
                                            "去桃花岛", "去大京都", "去IXPA",   "去黑龙潭", "去碧桂园", "去华山"};
    QComboBox* place = frame->Combo(ID_YT_ROOM_COMBO);
    ASSERT_EQ(place->count(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(place->itemText(i), onlinePlaces[i]);
    EXPECT_EQ(frame->Combo(ID_LINK_SIDE_COMBO)->itemText(2), QString::fromUtf8("观战(红走)"));
    EXPECT_EQ(frame->Combo(ID_LAN_COMMAND)->count(), 4);
}

// Every choice of a toolbar box with fixed choices shows whole when chosen.
TEST_F(FrameTest, ToolBarBoxesShowEachOfTheirChoicesWhole) {
    Start();
    for (unsigned id : {32957u, 32994u, 32988u, 33036u}) {
        QComboBox* box = app->Frame()->Combo(id);
        ASSERT_NE(box, nullptr) << id;
        for (int i = 0; i < box->count(); ++i) {
            box->setCurrentIndex(i);
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.currentText = box->currentText();
            const QRect field =
                box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->currentText()))
                << id << ": " << box->currentText().toStdString();
        }
    }
}

TEST_F(FrameTest, ThreadsComboShowsTheStoredThreadCount) {
    SettingFile().WriteSettingInt("EngingSet", "MultiThreads", 3);
    Start();
    EXPECT_EQ(app->Frame()->Combo(ID_ENGINE_THREADS_COMBO)->currentText(), "4");
}

TEST_F(FrameTest, LayoutPresetsRebuildTheirToolBars) {
    Start();
    CMainFrame* frame = app->Frame();
    struct Case {
        unsigned preset;
        std::vector<std::string> shown;
        std::map<std::string, std::vector<unsigned>> commands;
    };
    const std::vector<unsigned> engineBar{ID_ENGINE_SETTINGS,
                                          ID_ENGINE_PLAYS_BLACK,
                                          ID_ENGINE_PLAYS_RED,
                                          ID_ENGINE_PONDER,
                                          ID_ENGINE_ANALYSIS,
                                          ID_ENGINE_MOVE_NOW,
                                          0,
                                          ID_ENGINE_THREADS_COMBO,
                                          ID_ENGINE_SWITCH_COMBO,
                                          ID_ENGINE_FORCE_VARIATION,
                                          ID_ENGINE_MANAGER,
                                          0,
                                          ID_VIEW_ROTATE,
                                          ID_BOARD_NEXT_BACKGROUND,
                                          ID_BOARD_NEXT_PICTURE};
    const std::vector<Case> cases{
        {ID_LAYOUT_SCREEN_LINK,
         {"EngineBar", "PicConnect"},
         {{"EngineBar", engineBar},
          {"PicConnect",
           {ID_FILE_NEW, ID_GAME_FIRST, ID_GAME_PREVIOUS, ID_GAME_NEXT, ID_GAME_LAST, 0, ID_LINK_SCHEME_COMBO,
            ID_LINK_SIDE_COMBO, ID_LINK_GENERIC_REQUEST, ID_LINK_STOP_REQUEST, ID_LINK_MANUAL_PLAY, ID_LINK_RELAY_MOVES,
            ID_LINK_ADJUST, ID_LINK_BLOCK_OFFERS, ID_LINK_RED_REQUEST, ID_LINK_BLACK_REQUEST}}}},
        {ID_LAYOUT_ONLINE,
         {"EngineBar", "Connect"},
         {{"EngineBar", engineBar},
          {"Connect",
           {ID_FILE_NEW, ID_GAME_FIRST, ID_GAME_PREVIOUS, ID_GAME_NEXT, ID_GAME_LAST, 0, ID_YT_LOGIN_REQUEST,
            ID_YT_ROOM_COMBO, ID_LINK_MANUAL_PLAY, ID_LINK_RELAY_MOVES, ID_YT_COMMAND_COMBO, ID_YT_CHALLENGE_SETTINGS,
            ID_YT_DOWNLOAD_RECORDS}}}},
        {ID_LAYOUT_LAN,
         {"EngineBar"},
         {{"EngineBar",
           {ID_ENGINE_SETTINGS, ID_ENGINE_PLAYS_BLACK, ID_ENGINE_PLAYS_RED, ID_ENGINE_PONDER, ID_ENGINE_ANALYSIS,
            ID_ENGINE_MOVE_NOW, 0, ID_ENGINE_THREADS_COMBO, ID_ENGINE_SWITCH_COMBO, ID_ENGINE_FORCE_VARIATION,
            ID_ENGINE_MANAGER, 0, ID_VIEW_ROTATE, ID_BOARD_NEXT_BACKGROUND, ID_BOARD_NEXT_PICTURE, 0, ID_LAN_PLAY,
            ID_LAN_COMMAND}}}},
        {ID_LAYOUT_LEAGUE,
         {"LeagueBar"},
         {{"LeagueBar",
           {ID_FILE_NEW, ID_VIEW_ROTATE, ID_BOARD_NEXT_BACKGROUND, ID_BOARD_NEXT_PICTURE, 0, ID_ENGINE_PLAYS_BLACK,
            ID_ENGINE_PLAYS_RED, ID_ENGINE_PONDER, ID_ENGINE_ANALYSIS, ID_ENGINE_MOVE_NOW, ID_ENGINE_FORCE_VARIATION, 0,
            ID_ENGINE_MANAGER, ID_LEAGUE_NEW_REQUEST, ID_LEAGUE_RESUME_REQUEST, ID_LEAGUE_PAUSE_REQUEST,
            ID_LEAGUE_FORCE_DRAW, ID_ENGINE_LOG}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        ASSERT_TRUE(frame->OnCommand(c.preset));
        for (const char* name :
             {"ToolBar", "EditBoardBar", "Connect", "PicConnect", "LanConnect", "EngineBar", "LeagueBar"}) {
            const bool shown = std::ranges::find(c.shown, name) != c.shown.end();
            EXPECT_EQ(frame->ToolBarNamed(name)->isVisibleTo(frame), shown) << name;
        }
        for (const auto& [name, ids] : c.commands) EXPECT_EQ(Commands(frame->ToolBarNamed(name)), ids) << name;
    }
    // The default layout brings back the five bars and their combo boxes.
    ASSERT_TRUE(frame->OnCommand(ID_LAYOUT_DEFAULT));
    for (const char* name : {"ToolBar", "EngineBar", "LeagueBar", "PicConnect", "Connect"})
        EXPECT_TRUE(frame->ToolBarNamed(name)->isVisibleTo(frame)) << name;
    EXPECT_FALSE(frame->ToolBarNamed("EditBoardBar")->isVisibleTo(frame));
    EXPECT_NE(frame->Combo(ID_ENGINE_COMMAND_COMBO), nullptr);
    const std::vector<unsigned> connect = Commands(frame->ToolBarNamed("Connect"));
    ASSERT_GE(connect.size(), 5u);
    EXPECT_EQ(connect[3], 33037u);
    EXPECT_EQ(connect[4], 33033u);
}

TEST_F(FrameTest, StatusBarHasEightPanesOfTheirWidths) {
    Start();
    const int widths[] = {90, 55, 70, 65, 65, 65, 130};
    for (int pane = 0; pane < 7; ++pane) EXPECT_GE(app->Frame()->StatusPane(pane)->width(), widths[pane]) << pane;
    ASSERT_NE(app->Frame()->StatusPane(7), nullptr);
    EXPECT_EQ(app->Frame()->StatusPane(8), nullptr);
    // Start-up's first notification shows the engine settings.
    EXPECT_EQ(app->Frame()->StatusPane(5)->text(), "T:1 H:128");
}

// The panes' given widths suit a smaller font than the desktop's: "depth 17" showed as "depth 1".
// Each pane shows its longest texts in use whole, as the program writes them.
TEST_F(FrameTest, StatusPanesShowTheirLongestTextsWhole) {
    Start();
    CMainFrame* frame = app->Frame();
    ENGINE_STATUS status;
    status.flags = SF_CURMOVE | SF_CURMOVECOUNT | SF_DEPTH | SF_SCORE | SF_NPS | SF_TIME | SF_THREADSHASH;
    status.moveText = platform::QStringToGbk(QString::fromUtf8("炮二平七"));
    status.count = 999;
    status.depth = 99;
    status.score = -9999;
    status.nps = 99'999'000;
    status.time = 9'999'000;
    StatusTexts texts = EngineStatusTexts(status, true, {false, 63, 12});
    CSearchCtrl search;
    search.m_nBaseTime = 60 * 60'000;
    search.m_nStepTime = search.m_nByoTime = 60'000;
    search.m_nIncrement = 30'000;
    texts[6] = search.ShowTimeControl({});
    for (int pane = 0; pane < 7; ++pane) {
        SCOPED_TRACE(pane);
        ASSERT_TRUE(texts[pane].has_value());
        frame->SetStatusText(pane, *texts[pane]);
        const QLabel* label = frame->StatusPane(pane);
        const QString shown = label->text();
        EXPECT_EQ(platform::QStringToGbk(shown), *texts[pane]);
        // A framed label starts its text half an 'x' inside its frame.
        const int indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
        EXPECT_LE(indent + label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width())
            << shown.toStdString();
    }
}

// A note longer than the last pane's room (a LAN game's start names both engines) ends in "…"
// in the first run's window on a 1366x768 screen (1100x743) and a narrower one, and the pane's
// tool tip holds it whole; a note that fits is drawn whole with no tip. The room goes with the
// window: made wide, the long note is whole.
TEST_F(FrameTest, ALongStatusNoteEndsInAnEllipsisAndIsWholeInTheToolTip) {
    Start();
    CMainFrame* frame = app->Frame();
    ENGINE_STATUS status;
    status.flags = SF_CURMOVE | SF_CURMOVECOUNT | SF_DEPTH | SF_SCORE | SF_NPS | SF_TIME | SF_THREADSHASH;
    status.moveText = platform::QStringToGbk(QString::fromUtf8("炮二平七"));
    status.count = 99;
    status.depth = 21;
    status.score = -29990;  // a mate's score
    status.nps = 1'234'000;
    status.time = 62'000;
    const StatusTexts texts = EngineStatusTexts(status, true, {false, 8, 256});
    for (int pane = 0; pane < 6; ++pane)
        if (texts[pane]) frame->SetStatusText(pane, *texts[pane]);
    const std::string engine = "Fairy-Stockfish 14.0.1 LB (UCI_Variant xiangqi)";
    const std::string start = platform::FormatText(online::kLanGameStarts, engine.c_str(), engine.c_str());
    const std::string won = online::kLanRedWon;
    auto* note = static_cast<StatusBarPane*>(frame->StatusPane(7));

    struct Case {
        QSize window;
        const std::string* text;
        bool cut;
        const char* shot;
    };
    const Case cases[] = {{{1100, 743}, &start, true, "status_note_cut_first_run_1366x768"},
                          {{1100, 743}, &won, false, nullptr},
                          {{900, 600}, &start, true, nullptr},
                          {{2400, 768}, &start, false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width()) + (c.text == &start ? " start" : " result"));
        frame->resize(c.window);
        frame->SetStatusText(7, *c.text);
        ASSERT_TRUE(shell_test::PumpUntil([&] { return frame->size() == c.window; }));
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        const QString whole = platform::GbkToQString(*c.text);
        const QString shown = note->ShownText();
        EXPECT_EQ(note->text(), whole);
        EXPECT_LE(note->fontMetrics().horizontalAdvance(shown), note->contentsRect().width()) << shown.toStdString();
        if (c.cut) {
            ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_GE(shown.size(), 12) << "the note's start is readable";
            EXPECT_EQ(note->toolTip(), whole);
        } else {
            EXPECT_EQ(shown, whole);
            EXPECT_EQ(note->toolTip(), QString());
        }
        // The other panes keep their whole texts beside a long note. A status text posted before
        // the resize may still empty them once; they are set again, as the program sets them.
        ASSERT_TRUE(shell_test::PumpUntil([&] {
            for (int pane = 0; pane < 6; ++pane)
                if (texts[pane]) frame->SetStatusText(pane, *texts[pane]);
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            for (int pane = 0; pane < 6; ++pane)
                if (texts[pane] && frame->StatusPane(pane)->text().isEmpty()) return false;
            return true;
        }));
        for (int pane = 0; pane < 6; ++pane) {
            const auto* other = static_cast<StatusBarPane*>(frame->StatusPane(pane));
            EXPECT_FALSE(other->text().isEmpty()) << pane;
            EXPECT_EQ(other->ShownText(), other->text()) << pane;
        }
        if (c.shot) SaveShot(*frame, c.shot);
    }
}

TEST_F(FrameTest, OptionTogglesWriteTheSettings) {
    Start();
    CMainFrame* frame = app->Frame();
    const SettingFile settings;
    // Written at once.
    frame->OnCommand(ID_VIEW_TOPMOST);
    EXPECT_EQ(settings.ReadSettingInt("Image", "SetForeground", -1), 1);
    frame->OnCommand(ID_ENGINE_BOOK_ONLY);
    EXPECT_EQ(settings.ReadSettingInt("Engines", "OnlyVynMove", -1), 1);
    frame->OnCommand(ID_PANE_AUX_BOOK);  // the auxiliary pane shows: not paused any more
    EXPECT_EQ(settings.ReadSettingInt("Image", "PauseNVyn", -1), 0);
    EXPECT_TRUE(frame->Pane(ID_PANE_AUX_BOOK)->isVisibleTo(frame));
    // Kept in memory and written when the frame goes.
    for (unsigned id : {33034u, 33133u, 33071u, 33088u, 33141u}) frame->OnCommand(id);
    EXPECT_EQ(settings.ReadSettingInt("Engines", "AutoSave", -1), -1);
    Stop();
    EXPECT_EQ(settings.ReadSettingInt("Image", "SetMusic", -1), 1);
    EXPECT_EQ(settings.ReadSettingInt("Image", "SetMoveMusic", -1), 1);
    EXPECT_EQ(settings.ReadSettingInt("Engines", "AutoSave", -1), 1);
    EXPECT_EQ(settings.ReadSettingInt("Engines", "AutoRestore", -1), 1);
    EXPECT_EQ(settings.ReadSettingInt("Engines", "OpenFirstPly", -1), 1);
    EXPECT_EQ(settings.ReadSettingInt("Image", "SetForeground", -1), 1);
}

TEST_F(FrameTest, PaneAndBarTogglesFlipVisibilityAndTheirChecks) {
    Start();
    CMainFrame* frame = app->Frame();
    EXPECT_TRUE(frame->Pane(ID_PANE_ANALYSIS)->isVisibleTo(frame));
    frame->OnCommand(ID_PANE_ANALYSIS);
    EXPECT_FALSE(frame->Pane(ID_PANE_ANALYSIS)->isVisibleTo(frame));
    frame->OnCommand(ID_VIEW_EDIT_BOARD_BAR);
    EXPECT_TRUE(frame->ToolBarNamed("EditBoardBar")->isVisibleTo(frame));
    frame->OnCommand(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(frame->statusBar()->isVisibleTo(frame));
}

TEST_F(FrameTest, TheForcedDrawCommandReachesTheControllerWithoutAQuestion) {
    Start();
    const std::size_t before = prompter.Asked().size();
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LEAGUE_FORCE_DRAW));
    EXPECT_EQ(app->Document()->Ctrl().m_bForceDraw, 1);
    EXPECT_EQ(prompter.Asked().size(), before);
}

TEST_F(FrameTest, WindowIsShownWithTheBoard) {
    Start();
    CMainFrame* frame = app->Frame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(frame->windowTitle(), QString::fromUtf8("新棋局 - QORVEL(test)"));
    const QImage shot = frame->grab().toImage();
    SaveShot(shot, "main_frame_offscreen");
    // The board's centre square is drawn in the board colour, not left blank.
    const QImage board = app->View()->grab().toImage();
    EXPECT_GT(board.width(), 200);
    EXPECT_NE(board.pixelColor(board.width() / 2, 5), board.pixelColor(board.width() / 2, board.height() / 2));
}

}  // namespace

namespace {

TEST_F(FrameTest, PieceSetMenuListsTheUsersSets) {
    SettingFile().WriteSettingString("Piece", "45002", "Small|x");
    SettingFile().WriteSettingString("Piece", "45005", "|nameless");
    Start();
    QMenu* menu = app->Frame()->MenuOf(ID_PIECES_PLACEHOLDER);
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "aboutToShow");
    std::vector<std::pair<unsigned, QString>> sets;
    for (QAction* action : menu->actions()) {
        const unsigned id = action->data().toUInt();
        EXPECT_NE(id, 33060u);
        if (id >= 45000 && id <= 45009) sets.emplace_back(id, action->text());
    }
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0], std::make_pair(45002u, QString("Small")));
    QMetaObject::invokeMethod(menu, "aboutToShow");  // opening again adds no second copy
    EXPECT_EQ(std::ranges::count_if(menu->actions(), [](QAction* a) { return a->data().toUInt() == 45002; }), 1);
}

TEST_F(FrameTest, AltDigitWithoutAnEngineTheWheelOverACombosAndEnter) {
    Start();
    CMainFrame* frame = app->Frame();
    QApplication::setActiveWindow(frame);
    frame->View()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), frame->View());
    // No engine in entry 3: the key is taken and nothing happens.
    QKeyEvent alt3(QEvent::KeyPress, Qt::Key_3, Qt::AltModifier);
    QApplication::sendEvent(frame->View(), &alt3);
    EXPECT_EQ(g_bEngineShift, 0);
    // The wheel over a toolbar combo box changes nothing.
    QComboBox* threads = frame->Combo(ID_ENGINE_THREADS_COMBO);
    const int before = threads->currentIndex();
    QWheelEvent wheel(QPointF(5, 5), threads->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(threads, &wheel);
    EXPECT_EQ(threads->currentIndex(), before);
    // Enter asks to move now ([LHotKey] ChessMove 1); Ctrl+Enter does not. The commands that
    // reach the frame from here on are only recorded.
    auto routed = std::make_shared<std::vector<unsigned>>();
    frame->SetRoutes({}, {},
                     [routed](unsigned id) {
                         routed->push_back(id);
                         return true;
                     },
                     {});
    const auto askedToMoveNow = [&] { return std::ranges::count(*routed, 32809u); };
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(frame->View(), &ctrlEnter);
    QApplication::processEvents();
    EXPECT_EQ(askedToMoveNow(), 0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(frame->View(), &enter);
    QApplication::processEvents();
    EXPECT_EQ(askedToMoveNow(), 1);
}

}  // namespace

namespace {

TEST_F(FrameTest, TheLinkBarsSideButtonsCarryTheirTexts) {
    Start();
    QToolBar* bar = app->Frame()->ToolBarNamed("PicConnect");
    for (unsigned id : {33075u, 33076u}) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(app->Frame()->Action(id)));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }
    EXPECT_EQ(app->Frame()->Action(ID_LINK_RED_REQUEST)->iconText(), QString::fromUtf8("轮到红走"));
}

}  // namespace
