// The score curve pane offscreen: it copies the game's scores on its message, paints grid, zero
// line, both sides' lines and the marker where the arithmetic puts them, and turns clicks, double
// clicks and the wheel into the status text, a go-to-ply request and a new scale.
#include "play/ui/chess_curve_bar.h"

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <optional>

#include "base/shared_words.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/qt/qt_test_app.h"
#include "platform/window_messages.h"

namespace {

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kMagenta(255, 0, 255), kWhite(255, 255, 255);

class CurvePaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::QtTestApp();
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        ResetSharedWords();
        // 25 plies: red's moves all score +250, black's replies -250 (red's point of view).
        ASSERT_EQ(SetPosition(START_FEN, game.get()), 1);
        const char* moves[] = {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0", "b9c7", "b2b6", "g6g5", "h0h6",
                               "a9a8", "h6c6", "a8d8", "b0c2", "c6c5", "c2d4", "h7h3", "d4e6", "h3g3",
                               "e6g7", "g3g2", "g7e8", "d8d0", "e8g9", "d0d2", "a0a1"};
        for (const char* move : moves) {
            const int ply = game->m_nPly;
            game->MakeMove(IccsToMove(move));
            ASSERT_EQ(game->m_nPly, ply + 1) << move;
            game->m_score[ply] = ply % 2 ? 250 : -250;
        }
        game->m_nLastPly = game->m_nPly;
        pane =
            std::make_unique<CChessCurveBar>(CChessCurveBar::Links{[this] { return sides; },
                                                                   [this](const std::string& text) { status = text; },
                                                                   [this](int ply) { navigated = ply; },
                                                                   {}});
        platform::MainBus().Attach(*pane);
        pane->resize(400, 200);
        pane->show();
    }
    platform::LResult Update() {
        return platform::MainBus().Send(pane.get(), platform::UM_CURVE_UPDATE,
                                        reinterpret_cast<platform::WParam>(game.get()), game->m_nPly);
    }
    QImage Picture() { return pane->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void Save(const QImage& image, const char* name) {
        QDir().mkpath(QString::fromStdString(BuildFolder() + "/screenshots"));
        image.save(QString::fromStdString(BuildFolder() + "/screenshots/") + name);
    }

    std::unique_ptr<CChessGame> game = std::make_unique<CChessGame>();
    int sides = 0;
    std::string status;
    std::optional<int> navigated;
    std::unique_ptr<CChessCurveBar> pane;
};

TEST_F(CurvePaneTest, PaintsGridLinesAndMarkerWhereTheArithmeticSays) {
    EXPECT_EQ(Update(), 25);
    const QImage image = Picture();
    Save(image, "curve_pane.png");
    // The grid starts after the labels' column.
    const int left = pane->LabelColumnWidth();
    ASSERT_EQ(pane->Geometry().Client().left, left);
    // The zero line at y 100, magenta where nothing crosses it.
    EXPECT_EQ(image.pixelColor(397, 100), kMagenta);
    // Red moved first: the odd plies are red's, at +250 (y 50) from x(1) = 10 on.
    EXPECT_EQ(image.pixelColor(left + 15, 50), kRed);
    EXPECT_EQ(image.pixelColor(left + 115, 50), kRed);
    // Black's even plies at -250 (y 150).
    EXPECT_EQ(image.pixelColor(left + 25, 150), kBlue);
    EXPECT_EQ(image.pixelColor(left + 235, 150), kBlue);
    // The grid's cell lines and the white ground.
    EXPECT_EQ(image.pixelColor(left + 20, 30), QColor(230, 230, 220));
    EXPECT_EQ(image.pixelColor(397, 190), kWhite);
    // The marker at ply counter 26: x = (25 * 20) / 2 = 250, dotted yellow XOR white = blue.
    int marked = 0;
    for (int y = 0; y < 200; ++y) marked += y != 150 && y != 50 && image.pixelColor(left + 250, y) == kBlue;
    EXPECT_GT(marked, 40);
    EXPECT_EQ(image.pixelColor(left + 251, 30), kWhite);
}

// The scale's labels stand beside the grid at every size the pane gets: in their column no grid
// line or curve is drawn, and both labels are there.
TEST_F(CurvePaneTest, TheLabelsStandBesideTheGridAtEverySize) {
    Update();
    for (const QSize size : {QSize(400, 200), QSize(340, 120), QSize(200, 60), QSize(120, 40)}) {
        SCOPED_TRACE(size.width());
        pane->resize(size);
        const QImage image = Picture();
        Save(image, ("curve_pane_" + std::to_string(size.width()) + ".png").c_str());
        const int left = pane->LabelColumnWidth();
        const int zero = pane->Geometry().ZeroLine();
        ASSERT_LT(left, size.width() / 2);
        int labelPixels[2] = {0, 0};
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < left; ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (y == zero) continue;
                EXPECT_NE(colour, QColor(230, 230, 220)) << x << "," << y;
                EXPECT_NE(colour, kRed) << x << "," << y;
                EXPECT_NE(colour, kBlue) << x << "," << y;
                if (colour != kWhite) ++labelPixels[y < zero ? 0 : 1];
            }
        EXPECT_GT(labelPixels[0], 10);
        EXPECT_GT(labelPixels[1], 10);
    }
}

TEST_F(CurvePaneTest, MarkerFollowsTheCursorMessage) {
    Update();
    EXPECT_EQ(platform::MainBus().Send(pane.get(), platform::UM_CURVE_CURSOR, 0, 6), 1);
    EXPECT_EQ(pane->MarkerPly(), 6);
    const QImage image = Picture();
    const int left = pane->LabelColumnWidth();
    int marked = 0;
    for (int y = 0; y < 200; ++y) marked += y != 150 && y != 50 && image.pixelColor(left + 50, y) == kBlue;
    EXPECT_GT(marked, 40);
}

TEST_F(CurvePaneTest, UnknownEngineSidesAndNoGameLeaveItAlone) {
    EXPECT_EQ(platform::MainBus().Send(pane.get(), platform::UM_CURVE_UPDATE, 0, 0), 0);
    sides = 8;
    EXPECT_EQ(Update(), 0);
    sides = SIDE_BOTH;
    EXPECT_EQ(Update(), 25);
}

TEST_F(CurvePaneTest, ClickShowsPlyAndScoreDoubleClickNavigates) {
    Update();
    const QPointF at(pane->LabelColumnWidth() + 45, 150);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane.get(), &press);
    EXPECT_EQ(status, "CurvePosition: 6, -250");
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    struct Case {
        int sides, link, online;
        bool moves;
    };
    for (const Case& c :
         {Case{0, 0, 0, true}, Case{SIDE_BOTH, 0, 0, false}, Case{0, 1, 0, false}, Case{0, 0, 1, false}}) {
        sides = c.sides;
        g_bLinkActive = c.link;
        g_bOnlineGame = c.online;
        navigated.reset();
        QApplication::sendEvent(pane.get(), &twice);
        EXPECT_EQ(navigated.has_value(), c.moves) << c.sides << c.link << c.online;
        if (navigated) {
            EXPECT_EQ(*navigated, 6);
        }
    }
    ResetSharedWords();
}

TEST_F(CurvePaneTest, WheelChangesTheScaleAndTheCurve) {
    Update();
    QWheelEvent forward(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    for (int i = 0; i < 5; ++i) QApplication::sendEvent(pane.get(), &forward);
    EXPECT_EQ(pane->Scale(), 1000);
    // +250 at scale 1000: y = 100 - 25.
    EXPECT_EQ(Picture().pixelColor(pane->LabelColumnWidth() + 115, 75), kRed);
}

TEST_F(CurvePaneTest, CloudCurveIsDrawnWhileValid) {
    Update();
    // +400 before red's moves, -400 before black's.
    std::vector<int> cloud(27);
    for (int ply = 1; ply < 27; ++ply) cloud[ply] = ply % 2 ? 400 : -400;
    cloud[0] = 1;
    pane->SetCloudCurve(cloud);
    const QImage image = Picture();
    Save(image, "curve_pane_cloud.png");
    // The odd plies' cloud line at +400 (y 20), two pixels wide, and the even plies' at -400.
    const int left = pane->LabelColumnWidth();
    auto cloudAt = [left](const QImage& picture) {
        int rows = 0;
        for (int y = 18; y <= 22; ++y) rows += picture.pixelColor(left + 115, y) == QColor(255, 100, 50);
        return rows;
    };
    EXPECT_EQ(cloudAt(image), 2);
    int dark = 0;
    for (int y = 178; y <= 182; ++y) dark += image.pixelColor(left + 125, y) == QColor(10, 10, 10);
    EXPECT_EQ(dark, 2);
    cloud[0] = 0;
    pane->SetCloudCurve(cloud);
    EXPECT_EQ(cloudAt(Picture()), 0);
}

TEST_F(CurvePaneTest, ALowPanePaintsNothing) {
    Update();
    pane->resize(400, 9);
    const QImage image = Picture();
    EXPECT_NE(image.pixelColor(200, 4), kWhite);
}

}  // namespace
