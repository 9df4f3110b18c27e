#pragma once
// The score curve's arithmetic, in integers as the pane draws it: a grid of square cells ten rows
// high, plies advancing k to a column, scores scaled so that the scale sits five cells above the
// zero line, and the way back from a point in the pane to a ply and a score.
#include <span>
#include <string>
#include <vector>

namespace curve {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

inline constexpr int kRows = 10;
inline constexpr int kFirstScale = 500;
inline constexpr int kLeastScale = 100;
inline constexpr int kGreatestScale = 30000;

class CurveGeometry {
public:
    // count: plies to draw; scale: the score at the top and bottom edges.
    CurveGeometry(Rect client, int count, int scale);

    bool Paintable() const { return m_client.Width() >= 10 && m_client.Height() >= 10; }
    // Nothing of the game can be drawn without a column.
    bool HasColumns() const { return m_columns != 0; }
    int Cell() const { return m_cell; }
    int Columns() const { return m_columns; }
    int PliesPerColumn() const { return m_plies; }
    int ZeroLine() const { return m_zero; }
    const Rect& Client() const { return m_client; }

    int X(int ply) const;
    // oddPly: the line of the plies 1, 3, 5, ... (clamped at the bottom a pixel lower than the
    // even line).
    int Y(int score, bool oddPly) const;
    // The marker of ply counter P (moves played + 1).
    int MarkerX(int plyCounter) const;

    // The line of the odd plies, from the zero line at the left edge, and the line of the even
    // plies from ply 0; values[i] is the value drawn at ply i, for i up to the count.
    std::vector<Point> OddLine(std::span<const int> values) const;
    std::vector<Point> EvenLine(std::span<const int> values) const;

    // The ply and the score under a point of the pane.
    int PlyAt(int x) const;
    int ScoreAt(int y) const;

    // The label font's pixel size and the places of the "+scale" and "-scale" labels.
    int LabelSize() const;
    Point UpperLabel() const;
    Point LowerLabel() const;

private:
    Rect m_client;
    int m_count, m_scale;
    int m_cell, m_columns, m_plies, m_zero;
};

// The scale after a wheel turn of delta (120 a notch): steps of 100 inside ±10000, else 1000,
// held to 100..30000. Rolling forward (positive delta) makes the scale larger, the curve flatter.
int ScaleAfterWheel(int scale, int delta);

// Plies to draw for a game whose last ply counter is lastPly: one less when that history entry is
// still empty.
int CurveCount(int lastPly, bool lastEntryEmpty);

// Engine sides that let the pane update: none, black, red or both.
bool KnownEngineSides(int engineSides);

// A double-click moves the board unless a screen link or an online game runs or engines play
// both sides.
bool DoubleClickNavigates(bool linkActive, bool onlineGame, int engineSides);

// The status-bar text of a click: "CurvePosition: %d, %d".
std::string PositionText(int ply, int score);

}  // namespace curve
