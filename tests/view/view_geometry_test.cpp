#include "view/view_geometry.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    int piece;
    int square, boardW, boardH;
    int insetX, insetY;  // grid's top-left corner from the board's
};

class GeometryBySize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(GeometryBySize, SquareBoardAndGridFollowThePieceSize) {
    const SizeCase c = GetParam();
    ViewGeometry g;
    g.SetPieceSize(c.piece, c.piece);
    g.Layout(2000, true, true);
    EXPECT_EQ(g.m_nSquareW, c.square);
    EXPECT_EQ(g.m_nSquareH, c.square);
    EXPECT_EQ(g.m_nPieceGap, 2);
    EXPECT_EQ(g.m_nBoardW, c.boardW);
    EXPECT_EQ(g.m_nBoardH, c.boardH);
    EXPECT_EQ(g.m_rcBoard, (ViewRect{0, 0, c.boardW, c.boardH}));
    EXPECT_EQ(g.m_rcGrid, (ViewRect{c.insetX, c.insetY, c.insetX + 8 * c.square, c.insetY + 9 * c.square}));
    EXPECT_EQ(g.m_rcPalette, (ViewRect{c.boardW + 16, 0, c.boardW + 4 * c.square + 16, 8 * c.square}));
    // File 1 of the top row and file 9 of the bottom row sit on the grid's corners.
    EXPECT_EQ(g.SquareCentre(0x33), (ViewPoint{g.m_rcGrid.left, g.m_rcGrid.top}));
    EXPECT_EQ(g.SquareCentre(0xCB), (ViewPoint{g.m_rcGrid.right, g.m_rcGrid.bottom}));
    EXPECT_EQ(g.PieceCorner(0x33), (ViewPoint{g.m_rcGrid.left - c.piece / 2, g.m_rcGrid.top - c.piece / 2}));
}

INSTANTIATE_TEST_SUITE_P(ThreeSets, GeometryBySize,
                         ::testing::Values(SizeCase{24, 26, 260, 299, 26, 32}, SizeCase{42, 44, 440, 506, 44, 55},
                                           SizeCase{64, 66, 660, 759, 66, 82}));

TEST(ViewGeometry, LayoutPlacesTheBoardByTheOptions) {
    ViewGeometry g;
    g.SetPieceSize(42, 42);
    g.Layout(800, true, false);
    EXPECT_EQ(g.m_rcBoard.top, 0);
    EXPECT_EQ(g.m_rcBoard.left, 0);
    g.Layout(800, false, true);  // centred above the clocks' 60 pixels
    EXPECT_EQ(g.m_rcBoard, (ViewRect{6, (800 - 506 - 60) / 2, 446, (800 - 506 - 60) / 2 + 506}));
    g.Layout(800, false, false);
    EXPECT_EQ(g.m_rcBoard.top, (800 - 506) / 2);
    g.Layout(520, false, true);  // shorter than the board and the clocks
    EXPECT_EQ(g.m_rcBoard.top, 0);
}

TEST(ViewGeometry, PointsMapToSquaresInsideThePieceDiscOnly) {
    ViewGeometry g;
    g.SetPieceSize(42, 42);
    g.Layout(600, true, true);
    const ViewPoint a1 = g.SquareCentre(0x33);
    struct Probe {
        ViewPoint point;
        int square;
    } probes[] = {
        {a1, 0x33},
        {{a1.x + 20, a1.y}, 0x33},                 // inside the disc, right edge
        {{a1.x + 19, a1.y + 19}, 0},               // the square's corner lies outside the disc
        {{a1.x + 44, a1.y}, 0x34},                 // next file
        {{a1.x, a1.y + 44}, 0x43},                 // next row
        {g.SquareCentre(0xCB), 0xCB},              // last row, last file
        {{a1.x - 30, a1.y}, 0},                    // left of the board
        {{a1.x + 8 * 44 + 30, a1.y}, 0},           // right of file 9
        {{a1.x, a1.y + 9 * 44 + 30}, 0},           // below the last row
        {{a1.x + 4 * 44, a1.y + 4 * 44 + 22}, 0},  // the river between two rows
    };
    for (const Probe& p : probes) EXPECT_EQ(g.SquareAt(p.point), p.square) << p.point.x << "," << p.point.y;
}

TEST(ViewGeometry, TurnedViewMapsSquaresAndMovesBothWays) {
    EXPECT_EQ(ToViewSquare(0x33, 2), 0xCB);
    EXPECT_EQ(ToViewSquare(0x33, 3), 0xCB);
    EXPECT_EQ(ToViewSquare(0x33, 1), 0x33);  // mirroring is applied to the game itself
    EXPECT_EQ(ToViewMove(0x3344, 2), 0xCBBA);
    EXPECT_EQ(ToViewMove(ToViewMove(0x3344, 3), 3), 0x3344);
    EXPECT_EQ(ToViewMove(0x3344, 0), 0x3344);
}

}  // namespace
