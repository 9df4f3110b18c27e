#include "view/view_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct FitCase {
    const char* name;
    bool bottomClocks;
    int redLines, blackLines;
    bool editing;
};

class ViewFitTest : public ::testing::TestWithParam<FitCase> {
protected:
    void SetUp() override {
        geometry.SetPieceSize(42, 42);
        geometry.Layout(0, true, GetParam().bottomClocks);
    }
    ViewRect Bounds() {
        const FitCase c = GetParam();
        const ClockPlaces clocks = PlaceClocks(geometry, 96, 20, c.bottomClocks, false);
        const SideLabels labels = PlaceSideLabels(geometry, clocks, c.bottomClocks, false);
        return ContentBounds({geometry, clocks, labels, c.redLines, c.blackLines, c.editing});
    }
    ViewGeometry geometry;
};

TEST_P(ViewFitTest, TheBoundsHoldTheBoardAndWhatIsDrawnBesideIt) {
    const FitCase c = GetParam();
    const ViewRect bounds = Bounds();
    EXPECT_LE(bounds.left, geometry.m_rcBoard.left);
    EXPECT_LE(bounds.top, geometry.m_rcBoard.top);
    EXPECT_GE(bounds.right, geometry.m_rcBoard.right);
    EXPECT_GE(bounds.bottom, geometry.m_rcBoard.bottom);
    if (c.editing) {
        EXPECT_EQ(bounds.right, geometry.m_rcPalette.right);
        EXPECT_EQ(bounds.bottom, geometry.m_rcBoard.bottom) << "no clocks while editing";
    } else if (c.bottomClocks) {
        // Clocks 6 below the board, 20 high; the last name line 4 below them, 14 per line.
        const int lines = std::max(c.redLines, c.blackLines);
        EXPECT_GE(bounds.bottom, geometry.m_rcBoard.bottom + 6 + 20 + 4 + 14 * lines);
        EXPECT_LT(bounds.bottom, geometry.m_rcBoard.bottom + 6 + 20 + 4 + 14 * lines + 8);
    } else {
        EXPECT_GE(bounds.right, geometry.m_rcBoard.right + 10 + 96) << "the clocks right of the board";
    }

    // A client of exactly the bounds (with the margin) needs no scaling; one half as tall does.
    EXPECT_DOUBLE_EQ(FitScale(bounds, bounds.right + 4, bounds.bottom + 4), 1.0);
    EXPECT_DOUBLE_EQ(FitScale(bounds, 3000, 3000), 1.0);
    const double half = FitScale(bounds, 3000, (bounds.bottom + 4) / 2);
    EXPECT_NEAR(half, 0.5, 0.01);
    EXPECT_LE(bounds.bottom * half, (bounds.bottom + 4) / 2.0);
    // The narrower side wins.
    EXPECT_NEAR(FitScale(bounds, (bounds.right + 4) / 4, (bounds.bottom + 4) / 2), 0.25, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ViewFitTest,
                         ::testing::Values(FitCase{"BottomOneLine", true, 1, 1, false},
                                           FitCase{"BottomFourLines", true, 2, 4, false},
                                           FitCase{"Side", false, 2, 2, false}, FitCase{"Editing", true, 1, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewFit, ADegenerateClientStillGivesAPositiveScale) {
    ViewGeometry geometry;
    geometry.SetPieceSize(24, 24);
    geometry.Layout(0, true, true);
    const ViewRect bounds = geometry.m_rcBoard;
    EXPECT_GT(FitScale(bounds, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(FitScale(ViewRect{}, 100, 100), 1.0);
}

}  // namespace
