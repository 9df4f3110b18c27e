// The busy window's picture tick by tick, the countdown overlay's digits and caption, and the
// frame's countdown.
#include <QColor>

#include "app/countdown_state.h"
#include "app/ui/busy_window.h"
#include "app/ui/countdown_overlay.h"
#include "app/ui/main_frame.h"
#include "app/ui/resource_images.h"
#include "base/shared_words.h"
#include "platform/window_messages.h"
#include "shell_fixture.h"

namespace {

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

class SmallWindowsTest : public ShellFixture {};

TEST_F(SmallWindowsTest, BusyWindowFrameAndGradient) {
    CRunWaitWnd busy;
    const QImage& picture = busy.Picture();
    ASSERT_EQ(picture.size(), QSize(240, 40));
    EXPECT_EQ(At(picture, 1, 20), QColor(250, 196, 88));     // left line
    EXPECT_EQ(At(picture, 238, 20), QColor(251, 202, 106));  // right line
    EXPECT_EQ(At(picture, 120, 1), QColor(252, 210, 121));   // top line
    EXPECT_EQ(At(picture, 120, 38), QColor(229, 151, 0));    // bottom line
    EXPECT_EQ(At(picture, 120, 0), QColor(0, 0, 0));         // the frame
    // The gradient: colour i = (255 - i/3, 255 - i/3, 255 - i/5) over the 36 inner rows.
    EXPECT_EQ(At(picture, 120, 2), QColor(255, 255, 255));
    EXPECT_EQ(At(picture, 120, 20), QColor(245, 245, 249));  // row 18: i = 31
    EXPECT_EQ(At(picture, 120, 37), QColor(235, 235, 243));  // row 35: i = 61
}

TEST_F(SmallWindowsTest, BusyWindowTicksDrawTheSquaresAndWipeTheirTrail) {
    CRunWaitWnd busy;
    auto tick = [&] { platform::MainBus().Send(&busy, platform::UM_RUNWAIT_TICK); };
    tick();
    const QImage& picture = busy.Picture();
    EXPECT_EQ(At(picture, 15, 20), QColor(255, 0, 0));  // red, green, blue from x = 10
    EXPECT_EQ(At(picture, 25, 20), QColor(0, 255, 0));
    EXPECT_EQ(At(picture, 35, 20), QColor(0, 0, 255));
    EXPECT_EQ(At(picture, 10, 15), QColor(0, 255, 0));  // the green outline
    tick();
    EXPECT_EQ(At(busy.Picture(), 15, 20), QColor(245, 245, 249));  // the cell left behind
    EXPECT_EQ(At(busy.Picture(), 25, 20), QColor(255, 0, 0));
    EXPECT_EQ(busy.Animation().X(), 30);
    // Out to 190 and back: moving left, the cell right of the squares is wiped.
    while (busy.Animation().Step() > 0) tick();
    EXPECT_EQ(busy.Animation().X(), 170);
    EXPECT_EQ(At(busy.Picture(), 215, 20), QColor(245, 245, 249));
    EXPECT_EQ(At(busy.Picture(), 195, 20), QColor(255, 0, 0));  // the last squares, at 190
    EXPECT_EQ(At(busy.Picture(), 205, 20), QColor(0, 255, 0));
}

// The part of the picture at (x, y) is the digit strip's cell.
bool ShowsDigit(const QImage& picture, int x, int y, const QImage& strip, int digit) {
    for (int dy = 0; dy < 50; ++dy)
        for (int dx = 0; dx < 32; ++dx)
            if (picture.pixel(x + dx, y + dy) != strip.pixel(digit * 32 + dx, dy)) return false;
    return true;
}

bool HasRed(const QImage& picture) {
    for (int y = 20; y < 60; ++y)
        for (int x = 1; x < 80; ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) return true;
        }
    return false;
}

TEST_F(SmallWindowsTest, CountdownShowsItsTwoDigitsAndTheDrawOffer) {
    CountdownOverlay overlay;
    const QImage strip = LoadResourceImage("countdown_digits.png");
    ASSERT_EQ(strip.size(), QSize(320, 50));
    struct Case {
        int number, tens, ones;
    };
    g_nCountdownReason = 0;
    for (const Case& c : {Case{7, 0, 7}, Case{20, 2, 0}, Case{93, 9, 3}}) {
        g_nCountdown = c.number;
        const QImage picture = overlay.Picture();
        EXPECT_TRUE(ShowsDigit(picture, 8, 5, strip, c.tens)) << c.number;
        EXPECT_TRUE(ShowsDigit(picture, 40, 5, strip, c.ones)) << c.number;
        EXPECT_FALSE(HasRed(picture));
    }
    EXPECT_EQ(platform::MainBus().Send(&overlay, platform::UM_COUNTDOWN_GET), 93);
    g_nCountdownReason = 1;
    EXPECT_TRUE(HasRed(overlay.Picture()));
    g_nCountdownReason = 0;
}

TEST_F(SmallWindowsTest, FrameCountdownEndsAfterTwentyOneSecondsOfADrawOffer) {
    Start();
    CMainFrame* frame = app->Frame();
    g_nCountdownReason = 1;
    frame->OnCommand(platform::ID_SHOW_COUNTDOWN);
    ASSERT_TRUE(g_hCountdownWnd->isVisible());
    EXPECT_EQ(g_nCountdown, 20);
    for (int second = 0; second < 20; ++second) frame->CountdownTick();
    EXPECT_EQ(g_nCountdown, 0);
    EXPECT_TRUE(g_hCountdownWnd->isVisible());
    frame->CountdownTick();
    EXPECT_FALSE(g_hCountdownWnd->isVisible());
    // Without the offer the number stays until the overlay is hidden.
    g_nCountdownReason = 0;
    frame->OnCommand(platform::ID_SHOW_COUNTDOWN);
    for (int second = 0; second < 25; ++second) frame->CountdownTick();
    EXPECT_EQ(g_nCountdown, 20);
    EXPECT_TRUE(g_hCountdownWnd->isVisible());
    frame->OnCommand(platform::ID_HIDE_COUNTDOWN);
    EXPECT_FALSE(g_hCountdownWnd->isVisible());
}

}  // namespace
