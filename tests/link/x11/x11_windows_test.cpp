// The X11 window system against real windows: board fixture programs on an Xvfb of this test's
// own. Finding windows, their order, captures, clicks as events and as synthesised input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <thread>

#include "board_fixture_run.h"
#include "common/gbk_text.h"
#include "platform/x11_windows.h"

namespace {

using platform::MouseAction;
using platform::PixelImage;
using platform::ScreenPoint;

class X11WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display->Name().empty()) << "Xvfb did not start";
        windows = std::make_unique<platform::X11Windows>(display->Name());
        ASSERT_TRUE(windows->Connected());
    }

    std::unique_ptr<BoardFixtureRun> Fixture(const std::vector<std::string>& options) {
        auto run = std::make_unique<BoardFixtureRun>();
        EXPECT_TRUE(run->Start(display->Name(), options));
        return run;
    }

    // Waits until the window shows `expected` at (x, y) of its own coordinates; the last capture.
    PixelImage CaptureWhenShown(platform::WindowHandle window, int x, int y, const PixelImage& expected) {
        std::optional<PixelImage> shot;
        const auto end = std::chrono::steady_clock::now() + kX11Hang;
        do {
            shot = windows->Capture(window, x, y, expected.width, expected.height);
            if (shot && shot->bgrx == expected.bgrx) break;
            std::this_thread::sleep_for(10ms);
        } while (std::chrono::steady_clock::now() < end);
        return shot.value_or(PixelImage{});
    }

    static std::string DumpPath(const std::string& name) {
        return (std::filesystem::temp_directory_path() /
                ("qorvel-fixture-" + std::to_string(getpid()) + "-" + name + ".png"))
            .string();
    }

    XvfbDisplay* display = &TestDisplay();
    std::unique_ptr<platform::X11Windows> windows;
};

TEST_F(X11WindowsTest, AWindowIsFoundByTitleAndClassWithItsProcessAndPlace) {
    // "象棋 fixture" in UTF-8 on the command line, GBK from the window system.
    auto run = Fixture({"--title", "象棋 fixture", "--class", "XqFixture", "--at", "40,30"});
    const auto found = windows->TopLevelWindows();
    const auto match = std::find_if(found.begin(), found.end(), [&](platform::WindowHandle w) {
        return windows->Title(w).find(Gbk("象棋")) != std::string::npos && windows->Class(w).name == "XqFixture";
    });
    ASSERT_NE(match, found.end());
    EXPECT_EQ(*match, run->top);
    EXPECT_EQ(windows->Title(run->top), Gbk("象棋 fixture"));
    EXPECT_EQ(windows->Class(run->top).instance, "link_board_fixture");
    EXPECT_EQ(windows->ProcessId(run->top), run->Pid());
    const auto geometry = windows->Geometry(run->top);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->left, 40);
    EXPECT_EQ(geometry->top, 30);
    EXPECT_EQ(geometry->width, 30 * 2 + 8 * 57);
    EXPECT_EQ(geometry->height, 30 * 2 + 9 * 57);
    EXPECT_TRUE(windows->IsVisible(run->top));
}

TEST_F(X11WindowsTest, TheOrderIsFrontFirstAndFollowsRaisingAndOwnWindowsAreSkipped) {
    auto first = Fixture({"--title", "first"});
    auto second = Fixture({"--title", "second", "--at", "300,200"});
    const auto order = [&] {
        std::vector<platform::WindowHandle> ours;
        for (platform::WindowHandle w : windows->TopLevelWindows()) {
            if (w == first->top || w == second->top) ours.push_back(w);
        }
        return ours;
    };
    EXPECT_EQ(order(), (std::vector{second->top, first->top})) << "the newer window is in front";
    ASSERT_TRUE(windows->Raise(first->top));
    EXPECT_EQ(order(), (std::vector{first->top, second->top}));
    ASSERT_TRUE(windows->Raise(second->top));
    EXPECT_EQ(order(), (std::vector{second->top, first->top}));

    // Each window names its own process, which tells the program's own windows from others'.
    EXPECT_EQ(windows->ProcessId(first->top), first->Pid());
    EXPECT_EQ(windows->ProcessId(second->top), second->Pid());
    EXPECT_NE(first->Pid(), second->Pid());
    EXPECT_TRUE(windows->IsVisible(first->top));
    EXPECT_TRUE(windows->IsVisible(second->top));
}

TEST_F(X11WindowsTest, ACaptureEqualsTheFixturesOwnPicturePixelForPixel) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool child;
    };
    const Case cases[] = {
        {"top", {"--pitch", "57", "--origin", "30,28"}, false},
        {"child", {"--pitch", "50", "--origin", "26,26", "--child", "20,15", "--black-bottom"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = Fixture(c.options);
        const PixelImage expected = ReadPng(*run->Dump(DumpPath(c.name)));
        ASSERT_GT(expected.width, 0);
        const PixelImage shot = CaptureWhenShown(run->board, 0, 0, expected);
        SaveScreenshot(shot, std::string("capture-") + c.name);
        ASSERT_EQ(shot.width, expected.width);
        EXPECT_TRUE(shot.bgrx == expected.bgrx) << "the capture differs from the fixture's picture";
        if (c.child) {
            // The top-level window shows the same pixels at the child's place.
            EXPECT_EQ(windows->ChildWindows(run->top), std::vector<platform::WindowHandle>{run->board});
            EXPECT_TRUE(windows->Capture(run->top, 20, 15, expected.width, expected.height)->bgrx == expected.bgrx);
            EXPECT_EQ(windows->Geometry(run->board)->left, windows->Geometry(run->top)->left + 20);
        }
    }
}

TEST_F(X11WindowsTest, PartsOffTheScreenComeBackAsZeroBytesWithoutAnXError) {
    struct Case {
        const char* name;
        int left, top;
    };
    const Case cases[] = {{"bottom-right", XvfbDisplay::kWidth - 200, XvfbDisplay::kHeight - 150},
                          {"top-left", -120, -90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = Fixture({"--at", std::to_string(c.left) + "," + std::to_string(c.top)});
        const PixelImage picture = ReadPng(*run->Dump(DumpPath(c.name)));
        ASSERT_GT(picture.width, 0);
        // What the screen can show of the window: its picture, zero beyond the screen's edges.
        PixelImage expected = picture;
        for (int y = 0; y < expected.height; ++y) {
            for (int x = 0; x < expected.width; ++x) {
                const int sx = c.left + x, sy = c.top + y;
                if (sx < 0 || sy < 0 || sx >= XvfbDisplay::kWidth || sy >= XvfbDisplay::kHeight) {
                    std::fill_n(expected.Pixel(x, y), 4, 0);
                }
            }
        }
        // A rectangle reaching past the window as well.
        const PixelImage shot = CaptureWhenShown(run->top, 0, 0, expected);
        SaveScreenshot(shot, std::string("offscreen-") + c.name);
        EXPECT_TRUE(shot.bgrx == expected.bgrx);
        const auto beyond = windows->Capture(run->top, -50, -50, picture.width + 100, picture.height + 100);
        ASSERT_TRUE(beyond.has_value());
        EXPECT_EQ(beyond->width, picture.width + 100);
        // The window holds its points beyond the screen's edge, but shows none of them there.
        const auto place = windows->Geometry(run->top);
        ASSERT_TRUE(place);
        const ScreenPoint inside{std::clamp(place->left + place->width / 2, 0, XvfbDisplay::kWidth - 1),
                                 std::clamp(place->top + place->height / 2, 0, XvfbDisplay::kHeight - 1)};
        EXPECT_EQ(windows->WindowAt(inside), run->top);
        const ScreenPoint outside = c.left < 0
                                        ? ScreenPoint{place->left + 10, place->top + 10}
                                        : ScreenPoint{place->left + place->width - 10, place->top + place->height - 10};
        EXPECT_EQ(windows->WindowAt(outside), 0u);
        EXPECT_TRUE(windows->Exists(run->top)) << "the display is still usable";
    }
}

// The board fixture's point of a square ("b9") in board window coordinates, red at the bottom.
ScreenPoint PointOf(const std::string& square, int originX, int originY, int pitch) {
    return {originX + (square[0] - 'a') * pitch, originY + (9 - (square[1] - '0')) * pitch};
}

std::string PressText(ScreenPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

TEST_F(X11WindowsTest, ClicksSentAsEventsArriveAtTheirPointsOfTheWindow) {
    for (bool child : {false, true}) {
        SCOPED_TRACE(child ? "child" : "top");
        std::vector<std::string> options{"--origin", "30,30", "--pitch", "57"};
        if (child) options.insert(options.end(), {"--child", "25,10"});
        auto run = Fixture(options);
        const ScreenPoint from = PointOf("b9", 30, 30, 57), to = PointOf("c7", 30, 30, 57);
        for (ScreenPoint p : {from, to}) {
            ASSERT_TRUE(windows->SendMouse(run->board, MouseAction::Move, p));
            ASSERT_TRUE(windows->SendMouse(run->board, MouseAction::Press, p));
            ASSERT_TRUE(windows->SendMouse(run->board, MouseAction::Release, p));
        }
        EXPECT_EQ(run->Next("press "), PressText(from));
        EXPECT_EQ(run->Next("press "), PressText(to));
        EXPECT_EQ(run->Next("move "), "b9c7");
    }
    EXPECT_FALSE(windows->SendMouse(0, MouseAction::Press, {1, 1}));
}

TEST_F(X11WindowsTest, SynthesisedClicksAndADragArriveAndThePointerIsPutBack) {
    auto run = Fixture({"--origin", "30,30", "--pitch", "57", "--at", "200,100"});
    const auto geometry = windows->Geometry(run->board);
    ASSERT_TRUE(geometry.has_value());
    const auto onScreen = [&](ScreenPoint p) { return ScreenPoint{geometry->left + p.x, geometry->top + p.y}; };
    ASSERT_TRUE(windows->MovePointer({5, 7}));
    const auto before = windows->PointerPosition();
    ASSERT_EQ(before, (ScreenPoint{5, 7}));

    // Two clicks: the knight b9 to c7.
    const ScreenPoint b9 = PointOf("b9", 30, 30, 57), c7 = PointOf("c7", 30, 30, 57);
    for (ScreenPoint p : {b9, c7}) {
        ASSERT_TRUE(windows->InputMouse(MouseAction::Move, onScreen(p)));
        ASSERT_TRUE(windows->InputMouse(MouseAction::Press, onScreen(p)));
        EXPECT_TRUE(windows->LeftButtonHeld());
        ASSERT_TRUE(windows->InputMouse(MouseAction::Release, onScreen(p)));
        EXPECT_FALSE(windows->LeftButtonHeld());
    }
    ASSERT_TRUE(windows->MovePointer(*before));
    EXPECT_EQ(run->Next("press "), PressText(b9));
    EXPECT_EQ(run->Next("press "), PressText(c7));
    EXPECT_EQ(run->Next("move "), "b9c7");
    EXPECT_EQ(windows->PointerPosition(), before);

    // A drag: the cannon h7 to e7, pressed at one point and released at the other.
    const ScreenPoint h7 = PointOf("h7", 30, 30, 57), e7 = PointOf("e7", 30, 30, 57);
    ASSERT_TRUE(windows->InputMouse(MouseAction::Move, onScreen(h7)));
    ASSERT_TRUE(windows->InputMouse(MouseAction::Press, onScreen(h7)));
    ASSERT_TRUE(windows->InputMouse(MouseAction::Move, onScreen(e7)));
    EXPECT_TRUE(windows->LeftButtonHeld()) << "the button stays down while dragging";
    ASSERT_TRUE(windows->InputMouse(MouseAction::Release, onScreen(e7)));
    ASSERT_TRUE(windows->MovePointer(*before));
    EXPECT_EQ(run->Next("press "), PressText(h7));
    EXPECT_EQ(run->Next("release "), PressText(e7));
    EXPECT_EQ(run->Next("move "), "h7e7");
    EXPECT_EQ(windows->PointerPosition(), before);
}

TEST_F(X11WindowsTest, AWindowThatIsGoneFailsEveryCallAndEndsNothing) {
    auto run = Fixture({});
    const platform::WindowHandle gone = run->top;
    ASSERT_TRUE(windows->Exists(gone));
    run.reset();  // the fixture quits
    const auto end = std::chrono::steady_clock::now() + kX11Hang;
    while (windows->Exists(gone) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(windows->Exists(gone));
    EXPECT_FALSE(windows->IsVisible(gone));
    EXPECT_FALSE(windows->Capture(gone, 0, 0, 10, 10).has_value());
    EXPECT_FALSE(windows->Geometry(gone).has_value());
    EXPECT_FALSE(windows->SendMouse(gone, MouseAction::Press, {1, 1}));
    EXPECT_FALSE(windows->Raise(gone));
    EXPECT_EQ(windows->Title(gone), "");
    EXPECT_EQ(windows->ProcessId(gone), 0);
    EXPECT_TRUE(windows->ChildWindows(gone).empty());
    EXPECT_TRUE(windows->PointerPosition().has_value()) << "the connection still works";
}

TEST_F(X11WindowsTest, EachThreadTalksOverItsOwnConnection) {
    auto run = Fixture({});
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) good += windows->Capture(run->top, 0, 0, 64, 64).has_value();
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(good, 80);
}

}  // namespace
