// The main window's saved place: its text in the layout store and how it is fitted to the screen.
#include "app/window_place.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlace, TextGoesBothWaysAndForeignTextIsRefused) {
    const WindowPlace place{40, 22, 1100, 780, 1, 27, 1, 1, true};
    EXPECT_EQ(WindowPlaceText(place), "40 22 1100 780 1 27 1 1 1");
    EXPECT_EQ(ParseWindowPlace(WindowPlaceText(place)), place);
    const WindowPlace offLeft{-30, -5, 800, 600, 0, 0, 0, 0, false};
    EXPECT_EQ(ParseWindowPlace(WindowPlaceText(offLeft)), offLeft);
    for (const char* foreign :
         {"", "AdnQywADAAAAAAFAAAAAHgAABJ8AAAN0", "40 22 1100 780 1 27 1 1", "40 22 0 780 0 0 0 0 0",
          "40 22 1100 780 0 0 0 0 2", "40 22 1100 780 0 0 0 0 1 9", "40 22 1100 780 -3 0 0 0 0"})
        EXPECT_FALSE(ParseWindowPlace(foreign).has_value()) << foreign;
}

TEST(WindowPlace, TheWholeFrameIsFittedIntoTheFreeArea) {
    const ScreenArea screen{0, 0, 1280, 994};  // a panel of 30 pixels below
    struct Case {
        const char* what;
        WindowPlace saved;
        WindowPlace expected;
    };
    const Case cases[] = {
        {"inside: unchanged", {100, 10, 900, 700, 2, 28, 2, 2, false}, {100, 10, 900, 700, 2, 28, 2, 2, false}},
        {"below the screen: moved up so its status bar shows",
         {100, 400, 900, 700, 2, 28, 2, 2, false},
         {100, 264, 900, 700, 2, 28, 2, 2, false}},
        {"off the left and top: moved in",
         {-50, -20, 900, 700, 0, 0, 0, 0, false},
         {0, 0, 900, 700, 0, 0, 0, 0, false}},
        {"larger than the screen: shrunk and put at its corner",
         {300, 200, 1900, 1200, 2, 28, 2, 2, true},
         {0, 0, 1276, 964, 2, 28, 2, 2, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(ClampToScreen(c.saved, screen), c.expected) << c.what;
    // A second screen to the right keeps its own coordinates.
    const ScreenArea right{1280, 0, 1920, 1080};
    EXPECT_EQ(ClampToScreen({3100, 50, 400, 300, 0, 0, 0, 0, false}, right).frameX, 2800);
}

}  // namespace
