// The players' names and side icons beside the clock displays, in the whole program (offscreen
// windows, the real control thread): a record's header names under the clocks, the names beside
// the clocks that follow a turned board, and the engine and the person of a game of the program.
#include <QApplication>
#include <QMouseEvent>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/chess_doc.h"
#include "app/ui/main_frame.h"
#include "app/ui/pane_contents.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "platform/command_ids.h"
#include "shell_fixture.h"
#include "view/ui/chess_view.h"
#include "view/ui/clock_display.h"

namespace {

using shell_test::PumpUntil;

using namespace std::chrono_literals;

// 象棋巫师(大师) and 象棋爱好者, the players of the GBK record.
const std::string kRecordRed = Gbk("象棋巫师(大师)");
const std::string kRecordBlack = Gbk("象棋爱好者");

class BoardNamesTest : public ShellFixture {
protected:
    void StartWithRecord() {
        Start(SourceFolder() + "/tests/data/pgn/chinese-notation-gbk.pgn");
        // A window large enough for the board with its clocks and names either way.
        app->Frame()->resize(1200, 1000);
        ASSERT_TRUE(PumpUntil([&] {
            return View().width() >= View().Geometry().m_nBoardW + 200 &&
                   View().height() >= View().Geometry().m_nBoardH + 100;
        }));
        ASSERT_TRUE(PumpUntil([&] { return View().ShownNames() == PlayerNames{kRecordBlack, kRecordRed}; }));
    }
    QRect DisplayRect(int index) { return app->Contents()->Clock(index)->geometry(); }
    static QRect AsQRect(const ViewRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
    // Near-white pixels (the name's colour, smoothed at the edges) in the band of a label's first
    // line; the wood around it is far darker.
    static int WhitePixelsOfFirstLine(const QImage& shot, const SideLabel& label) {
        int white = 0;
        for (int y = label.firstLineTop; y < label.firstLineTop + 13; ++y)
            for (int x = label.textCentreX - 60; x < label.textCentreX + 60; ++x)
                if (shot.rect().contains(x, y) && Whiteish(shot.pixelColor(x, y))) ++white;
        return white;
    }
    static bool Whiteish(QColor c) { return c.red() > 225 && c.green() > 225 && c.blue() > 225; }
    static bool Reddish(QColor c) { return c.red() > 120 && c.green() < 90 && c.blue() < 90; }
    static bool Dark(QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }
    // The icon's ring lies inside its rectangle, its face around the centre.
    static QColor IconFace(const QImage& shot, const SideLabel& label) {
        const ViewRect& r = label.icon;
        return shot.pixelColor(r.left + (r.right - r.left) / 5, (r.top + r.bottom) / 2);
    }
};

TEST_F(BoardNamesTest, TheRecordsPlayersStandUnderTheirClocksWithTheirIcons) {
    StartWithRecord();
    const ClockPlaces clocks = View().ClockRects();
    EXPECT_EQ(DisplayRect(0), AsQRect(clocks.black));
    EXPECT_EQ(DisplayRect(1), AsQRect(clocks.red));
    EXPECT_GT(clocks.red.top, View().Geometry().m_rcBoard.bottom) << "below the board";
    EXPECT_LT(clocks.red.right, clocks.black.left) << "red's clock left of black's";

    View().repaint();
    const QImage shot = View().grab().toImage();
    SaveShot(shot, "board_names_record_bottom");
    const SideLabels labels = PlaceSideLabels(View().Geometry(), clocks, true, false);
    EXPECT_GT(WhitePixelsOfFirstLine(shot, labels.red), 40);
    EXPECT_GT(WhitePixelsOfFirstLine(shot, labels.black), 40);
    EXPECT_PRED1(Reddish, IconFace(shot, labels.red));
    EXPECT_PRED1(Dark, IconFace(shot, labels.black));
    // Nothing of the names or icons reaches into the board or the clocks.
    for (const SideLabel* label : {&labels.red, &labels.black}) {
        EXPECT_GE(label->icon.top, View().Geometry().m_rcBoard.bottom);
        EXPECT_FALSE(AsQRect(label->icon).intersects(AsQRect(clocks.red)));
        EXPECT_FALSE(AsQRect(label->icon).intersects(AsQRect(clocks.black)));
    }
}

TEST_F(BoardNamesTest, InAViewTooSmallTheBoardClocksAndNamesShrinkAndStayWhole) {
    StartWithRecord();
    app->Frame()->resize(1000, 720);
    ASSERT_TRUE(PumpUntil([&] { return View().Scale() < 0.95; })) << View().height();
    QApplication::processEvents();
    const QRect room = View().rect();
    const ViewGeometry& g = View().Geometry();
    EXPECT_TRUE(room.contains(View().WidgetPoint({g.m_rcBoard.right - 1, g.m_rcBoard.bottom - 1})))
        << "the board with its lower file numbers";
    EXPECT_TRUE(room.contains(DisplayRect(0))) << "black's clock";
    EXPECT_TRUE(room.contains(DisplayRect(1))) << "red's clock";
    EXPECT_GT(DisplayRect(1).top(), View().WidgetPoint({0, g.m_rcBoard.bottom}).y()) << "still under the board";
    const SideLabels labels = PlaceSideLabels(g, View().ClockRects(), true, false);
    for (const SideLabel* label : {&labels.red, &labels.black})
        EXPECT_LE(View().WidgetPoint({label->textCentreX, label->firstLineTop + 14}).y(), room.bottom())
            << "the name's line";
    View().repaint();
    const QImage shot = View().grab().toImage();
    SaveShot(shot, "board_names_scaled");
    // The name is drawn where the scaled layout puts it: white text under red's clock.
    const QPoint top = View().WidgetPoint({labels.red.textCentreX - 40, labels.red.firstLineTop});
    const QPoint bottom = View().WidgetPoint({labels.red.textCentreX + 40, labels.red.firstLineTop + 13});
    int white = 0;
    for (int y = top.y(); y < bottom.y(); ++y)
        for (int x = top.x(); x < bottom.x(); ++x)
            if (shot.rect().contains(x, y) && shot.pixelColor(x, y).lightness() > 180) ++white;
    EXPECT_GT(white, 20) << "the smaller text is smoothed into the wood";
    // A click lands on the square drawn under it.
    const QPointF at = View().WidgetPoint(g.SquareCentre(0xC7));
    QMouseEvent press(QEvent::MouseButtonPress, at, View().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&View(), &press);
    EXPECT_EQ(g.SquareAt(View().Shared().Click().point), 0xC7);
    ASSERT_TRUE(PumpUntil([] { return g_nCtrlEvent == 0; }));
}

TEST_F(BoardNamesTest, BesideTheBoardTheUpperNameIsBlacksUntilTheBoardTurns) {
    StartWithRecord();
    app->Frame()->OnCommand(platform::ID_BOARD_BOTTOM_CLOCK);  // the clocks right of the board
    ASSERT_TRUE(PumpUntil([&] { return DisplayRect(0).left() > View().Geometry().m_rcBoard.right; }));
    EXPECT_LT(DisplayRect(0).top(), DisplayRect(1).top()) << "black's clock above red's";
    View().repaint();
    QImage shot = View().grab().toImage();
    SaveShot(shot, "board_names_record_side");
    SideLabels labels = PlaceSideLabels(View().Geometry(), View().ClockRects(), false, false);
    EXPECT_PRED1(Dark, IconFace(shot, labels.black));
    EXPECT_PRED1(Reddish, IconFace(shot, labels.red));
    EXPECT_GT(WhitePixelsOfFirstLine(shot, labels.black), 40);
    EXPECT_GT(WhitePixelsOfFirstLine(shot, labels.red), 40);
    EXPECT_LT(labels.black.icon.bottom, labels.red.icon.top);

    app->Frame()->OnCommand(platform::ID_VIEW_ROTATE);  // turned by 180 degrees
    ASSERT_TRUE(PumpUntil([&] { return DisplayRect(1).top() < DisplayRect(0).top(); })) << "red's clock goes up";
    // The clocks keep the places the view gave the displays.
    const ClockRect* kept = app->Document()->Clocks().m_rcDisplay;
    EXPECT_EQ(AsQRect({kept[0].left, kept[0].top, kept[0].right, kept[0].bottom}), AsQRect(View().ClockRects().black));
    EXPECT_EQ(AsQRect({kept[1].left, kept[1].top, kept[1].right, kept[1].bottom}), AsQRect(View().ClockRects().red));
    EXPECT_LT(kept[1].top, kept[0].top);
    View().repaint();
    shot = View().grab().toImage();
    SaveShot(shot, "board_names_record_side_turned");
    labels = PlaceSideLabels(View().Geometry(), View().ClockRects(), false, true);
    EXPECT_LT(labels.red.icon.bottom, labels.black.icon.top);
    EXPECT_PRED1(Reddish, IconFace(shot, labels.red));
    EXPECT_PRED1(Dark, IconFace(shot, labels.black));
    EXPECT_GT(WhitePixelsOfFirstLine(shot, labels.red), 40);
}

TEST_F(BoardNamesTest, AGameOfTheProgramNamesTheEngineAndThePlayer) {
    Start();
    CChessDoc& doc = Doc();
    ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK));
    View().RefreshPlayerNames();
    const std::string engine = doc.Ctrl().m_cur[0].m_strName;
    ASSERT_FALSE(engine.empty());
    // Loaded, the engine plays no side yet: both clocks are the person's until it is given one.
    EXPECT_EQ(View().ShownNames(), (PlayerNames{"Player", "Player"}));
    {
        std::lock_guard lock(g_csRequest);
        g_nEngineSideRequest = SIDE_BLACK;
    }
    EXPECT_TRUE(PumpUntil([&] { return View().ShownNames() == PlayerNames{engine, "Player"}; }));
}

// A record whose red player is named in 20 MB: the program opens it and keeps answering, the name
// shown is cut at a whole character to a sane length, and the file stays as it was.
TEST_F(BoardNamesTest, ARecordWithAHugeNameOpensWithTheWindowAnswering) {
    std::ifstream source(SourceFolder() + "/tests/data/pgn/chinese-notation-gbk.pgn", std::ios::binary);
    std::string record(std::istreambuf_iterator<char>(source), {});
    const std::string redTag = "[Red \"" + kRecordRed + "\"]";
    const std::size_t at = record.find(redTag);
    ASSERT_NE(at, std::string::npos);
    // One ASCII letter first, so that a cut by byte count would fall inside a character.
    std::string huge = "A";
    while (huge.size() < 20'000'000) huge += Gbk("象");
    record.replace(at, redTag.size(), "[Red \"" + huge + "\"]");
    folder.write("huge name.pgn", record);

    Start(folder.file("huge name.pgn"));
    ASSERT_TRUE(PumpUntil([&] { return View().ShownNames().black == kRecordBlack; }));
    const std::string shown = View().ShownNames().red;
    EXPECT_GT(shown.size(), 200u);
    EXPECT_LE(shown.size(), 256u);
    EXPECT_EQ(shown.size() % 2, 1u) << "a whole number of two-byte characters after the letter";
    EXPECT_EQ(huge.compare(0, shown.size(), shown), 0);
    EXPECT_EQ(Doc().m_header.m_strRed, shown);
    EXPECT_GT(Doc().Game().m_nLastPly, 1);

    // The control thread's refreshes go on meanwhile; the window still does what it is given.
    for (int round = 0; round < 3; ++round) {
        bool served = false;
        QTimer::singleShot(0, [&] { served = true; });
        ASSERT_TRUE(PumpUntil([&] { return served; }));
    }
    EXPECT_TRUE(folder.read("huge name.pgn") == record) << "the record file was changed";
}

// Near the move limit of an online game the plies without capture stand in blue in the middle of
// the grid; outside online play nothing shows there.
TEST_F(BoardNamesTest, TheNonCaptureCounterStandsInTheGridsMiddle) {
    StartWithRecord();
    EXPECT_EQ(View().ShownNonCaptureCount(), std::nullopt) << "no online game";
    auto bluePixels = [&] {
        View().repaint();
        const QImage shot = View().grab().toImage();
        const ViewRect& grid = View().Geometry().m_rcGrid;
        const int cx = (grid.left + grid.right) / 2, cy = (grid.top + grid.bottom) / 2;
        int blue = 0;
        for (int y = cy - 15; y < cy + 15; ++y)
            for (int x = cx - 60; x < cx + 60; ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.blue() > 180 && c.red() < 80 && c.green() < 80) ++blue;
            }
        return std::pair{blue, shot};
    };
    EXPECT_EQ(bluePixels().first, 0);
    View().SetNonCaptureSource([](const CChessGame&) { return std::optional<int>(105); });
    View().RefreshPlayerNames();
    EXPECT_EQ(View().ShownNonCaptureCount(), 105);
    const auto [blue, shot] = bluePixels();
    EXPECT_GT(blue, 30);
    SaveShot(shot, "board_non_capture_counter");
}

}  // namespace
