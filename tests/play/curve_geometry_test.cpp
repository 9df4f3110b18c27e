// The score curve's arithmetic: cells, columns and plies per column, scores to pixels with the
// clamps at both edges, the marker, both lines, the way back from a point, and the wheel's scale.
#include "play/curve_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace curve;

// A game of 25 plies in a pane 400 pixels wide and 200 high.
CurveGeometry Pane(int scale = kFirstScale, int count = 25) { return CurveGeometry({0, 0, 400, 200}, count, scale); }

TEST(CurveGeometry, CellsColumnsAndPliesPerColumn) {
    const CurveGeometry g = Pane();
    EXPECT_EQ(g.Cell(), 20);
    EXPECT_EQ(g.Columns(), 20);
    EXPECT_EQ(g.PliesPerColumn(), 2);
    EXPECT_EQ(g.ZeroLine(), 100);
    for (int ply : {0, 1, 2, 7, 25}) EXPECT_EQ(g.X(ply), ply * 10) << ply;
    // An offset pane counts from its own corner.
    const CurveGeometry offset({5, 7, 405, 207}, 25, kFirstScale);
    EXPECT_EQ(offset.ZeroLine(), 107);
    EXPECT_EQ(offset.X(3), 35);
    // Longer games squeeze more plies into a column.
    EXPECT_EQ(Pane(kFirstScale, 40).PliesPerColumn(), 3);
    EXPECT_EQ(Pane(kFirstScale, 19).PliesPerColumn(), 1);
}

TEST(CurveGeometry, ScoresToPixelsWithTheEdgeClamps) {
    struct Case {
        int score, scale;
        bool odd;
        int y;
    };
    const Case cases[] = {
        {0, 500, true, 100},     {250, 500, true, 50},     {-250, 500, false, 150},
        {333, 500, true, 34},    {-333, 500, true, 166},   // 66.6 truncated toward zero both ways
        {500, 500, true, 1},     {9999, 500, false, 1},    // at or above the top: one pixel below it
        {-495, 500, true, 200},  {-495, 500, false, 199},  // y 199: the odd line drops to the edge
        {-500, 500, false, 199}, {-30000, 500, true, 200}, {1000, 2000, true, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pane(c.scale).Y(c.score, c.odd), c.y)
            << c.score << " at scale " << c.scale << (c.odd ? " odd" : " even");
    }
}

TEST(CurveGeometry, BothLinesAndTheMarker) {
    const CurveGeometry g = Pane(kFirstScale, 5);
    EXPECT_EQ(g.PliesPerColumn(), 1);
    const std::vector<int> scores = {0, 250, -250, 500, 100, -100};
    EXPECT_EQ(g.OddLine(scores), (std::vector<Point>{{0, 100}, {20, 50}, {60, 1}, {100, 120}}));
    EXPECT_EQ(g.EvenLine(scores), (std::vector<Point>{{0, 100}, {40, 150}, {80, 80}}));
    // The cloud words: word 0 (1 while valid) is the value of ply 0.
    const std::vector<int> cloud = {1, 40, -40, 0, 0, 0};
    EXPECT_EQ(g.EvenLine(cloud).front(), (Point{0, 100}));
    EXPECT_EQ(g.OddLine(cloud)[1], (Point{20, 92}));
    // Ply counter P marks the position after P - 1 moves.
    EXPECT_EQ(Pane().MarkerX(1), 0);
    EXPECT_EQ(Pane().MarkerX(6), 50);
}

TEST(CurveGeometry, PointToPlyAndScore) {
    const CurveGeometry g = Pane();
    struct Case {
        int x, y, ply, score;
    };
    for (const Case& c : {Case{0, 100, 2, 0}, Case{10, 50, 3, 250}, Case{45, 150, 6, -250}, Case{399, 0, 41, 500}}) {
        EXPECT_EQ(g.PlyAt(c.x), c.ply) << c.x;
        EXPECT_EQ(g.ScoreAt(c.y), c.score) << c.y;
    }
    EXPECT_EQ(PositionText(6, -250), "CurvePosition: 6, -250");
}

TEST(CurveGeometry, WheelStepsAndLimits) {
    std::vector<int> forward{kFirstScale};
    while (forward.back() < kGreatestScale) forward.push_back(ScaleAfterWheel(forward.back(), 120));
    EXPECT_EQ(forward[1], 600);
    const auto at10000 = std::find(forward.begin(), forward.end(), 10000);
    ASSERT_NE(at10000, forward.end());
    EXPECT_EQ(*(at10000 + 1), 11000);
    EXPECT_EQ(forward.back(), 30000);
    EXPECT_EQ(ScaleAfterWheel(30000, 120), 30000);
    EXPECT_EQ(ScaleAfterWheel(500, 360), 800);
    std::vector<int> back{11000};
    for (int i = 0; i < 3; ++i) back.push_back(ScaleAfterWheel(back.back(), -120));
    EXPECT_EQ(back, (std::vector<int>{11000, 10000, 9000, 8900}));
    EXPECT_EQ(ScaleAfterWheel(150, -120), 100);
    EXPECT_EQ(ScaleAfterWheel(100, -120), 100);
    EXPECT_EQ(ScaleAfterWheel(500, 60), 500);  // less than a notch
}

TEST(CurveGeometry, WhatCanBeDrawnAndLabels) {
    EXPECT_FALSE(CurveGeometry({0, 0, 400, 9}, 5, 500).Paintable());
    EXPECT_FALSE(CurveGeometry({0, 0, 9, 400}, 5, 500).Paintable());
    EXPECT_TRUE(CurveGeometry({0, 0, 10, 10}, 5, 500).Paintable());
    EXPECT_FALSE(CurveGeometry({0, 0, 400, 9}, 5, 500).HasColumns());   // cell 0
    EXPECT_FALSE(CurveGeometry({0, 0, 15, 200}, 5, 500).HasColumns());  // narrower than a cell
    EXPECT_EQ(Pane().LabelSize(), 20);
    EXPECT_EQ(CurveGeometry({0, 0, 400, 40}, 5, 500).LabelSize(), 10);
    EXPECT_EQ(CurveGeometry({0, 0, 400, 2}, 5, 500).LabelSize(), 1);
    EXPECT_EQ(Pane().UpperLabel(), (Point{2, 78}));
    EXPECT_EQ(Pane().LowerLabel(), (Point{2, 102}));
}

TEST(CurveGeometry, CountsSidesAndDoubleClicks) {
    EXPECT_EQ(CurveCount(26, true), 25);
    EXPECT_EQ(CurveCount(26, false), 26);
    for (int sides : {0, SIDE_BLACK, SIDE_RED, SIDE_BOTH}) EXPECT_TRUE(KnownEngineSides(sides));
    for (int sides : {1, 8, 33, 64}) EXPECT_FALSE(KnownEngineSides(sides));
    EXPECT_TRUE(DoubleClickNavigates(false, false, 0));
    EXPECT_TRUE(DoubleClickNavigates(false, false, SIDE_RED));
    EXPECT_FALSE(DoubleClickNavigates(false, false, SIDE_BOTH));
    EXPECT_FALSE(DoubleClickNavigates(true, false, 0));
    EXPECT_FALSE(DoubleClickNavigates(false, true, 0));
}

}  // namespace
