#include "view/clock_layout.h"

#include <gtest/gtest.h>

namespace {

constexpr int kClockW = 96, kClockH = 20;

ViewGeometry Laid(int piece, int clientHeight, bool fixedBoard, bool bottom) {
    ViewGeometry g;
    g.SetPieceSize(piece, piece);
    g.Layout(clientHeight, fixedBoard, bottom);
    return g;
}

ViewRect Clock(int left, int top) { return {left, top, left + kClockW, top + kClockH}; }

struct PlaceCase {
    int piece;
    bool fixedBoard;
    bool bottom;
    ViewRect black, red;
};

// Under the board the clocks stand left and right of its middle, 6 pixels below it; beside it
// they stand 10 pixels right of it, a square and a half above and below its middle.
const PlaceCase kPlaces[] = {
    {24, true, true, Clock(134, 305), Clock(30, 305)},
    {42, true, true, Clock(224, 512), Clock(120, 512)},
    {64, true, true, Clock(334, 765), Clock(230, 765)},
    {42, false, true, Clock(230, 579), Clock(126, 579)},  // board at (6, 67) in a 700-pixel client
    {24, true, false, Clock(270, 89), Clock(270, 178)},
    {42, true, false, Clock(450, 166), Clock(450, 309)},
    {64, true, false, Clock(670, 259), Clock(670, 468)},
};

TEST(ClockLayoutTest, ClocksStandBelowOrBesideTheBoard) {
    for (const PlaceCase& c : kPlaces) {
        const ViewGeometry g = Laid(c.piece, 700, c.fixedBoard, c.bottom);
        const ClockPlaces places = PlaceClocks(g, kClockW, kClockH, c.bottom, false);
        EXPECT_EQ(places.black, c.black) << c.piece << " bottom " << c.bottom;
        EXPECT_EQ(places.red, c.red) << c.piece << " bottom " << c.bottom;
    }
}

TEST(ClockLayoutTest, TheTurnedBoardSwapsTheClocksBesideItOnly) {
    const ViewGeometry side = Laid(42, 700, true, false);
    const ClockPlaces upright = PlaceClocks(side, kClockW, kClockH, false, false);
    const ClockPlaces turned = PlaceClocks(side, kClockW, kClockH, false, true);
    EXPECT_EQ(turned.black, upright.red);
    EXPECT_EQ(turned.red, upright.black);
    const ViewGeometry below = Laid(42, 700, true, true);
    EXPECT_EQ(PlaceClocks(below, kClockW, kClockH, true, true), PlaceClocks(below, kClockW, kClockH, true, false));
}

TEST(ClockLayoutTest, UnderTheClocksIconsFlankThemAndNamesHangBelow) {
    const ViewGeometry g = Laid(42, 700, true, true);
    const SideLabels labels = PlaceSideLabels(g, PlaceClocks(g, kClockW, kClockH, true, false), true, false);
    EXPECT_EQ(labels.red.icon, (ViewRect{96, 510, 120, 534}));
    EXPECT_EQ(labels.black.icon, (ViewRect{320, 510, 344, 534}));
    EXPECT_EQ(labels.red.textCentreX, 168);
    EXPECT_EQ(labels.black.textCentreX, 272);
    EXPECT_EQ(labels.red.firstLineTop, 536);
    EXPECT_EQ(labels.red.lineStep, 14);
    EXPECT_EQ(labels.red.widthLimit, 95);
    EXPECT_EQ(labels.red.maxLines, 4);
    EXPECT_FALSE(labels.red.lastLineTakesRest);
}

TEST(ClockLayoutTest, BesideTheClocksTheUpperNameStandsAboveAndTheLowerBelow) {
    const ViewGeometry g = Laid(42, 700, true, false);
    for (bool turned : {false, true}) {
        const SideLabels labels = PlaceSideLabels(g, PlaceClocks(g, kClockW, kClockH, false, turned), false, turned);
        const SideLabel& upper = turned ? labels.red : labels.black;
        const SideLabel& lower = turned ? labels.black : labels.red;
        EXPECT_EQ(upper.icon, (ViewRect{477, 92, 519, 134})) << turned;
        EXPECT_EQ(upper.firstLineTop, 132) << turned;
        EXPECT_EQ(lower.icon, (ViewRect{477, 361, 519, 403})) << turned;
        EXPECT_EQ(lower.firstLineTop, 333) << turned;
        EXPECT_EQ(upper.widthLimit, 105);
        EXPECT_EQ(upper.maxLines, 2);
        EXPECT_TRUE(upper.lastLineTakesRest);
    }
}

TEST(ClockLayoutTest, ASecondLineWiderThanTheLimitMovesRightByHalfTheExcess) {
    EXPECT_EQ(SecondLineShift(145, 105), 20);
    EXPECT_EQ(SecondLineShift(105, 105), 0);
    EXPECT_EQ(SecondLineShift(40, 105), 0);
}

}  // namespace
