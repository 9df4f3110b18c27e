#pragma once
// The busy window's moving squares: where each tick draws them and which cell of their trail it
// paints over, sweeping right until 60 pixels before the right edge, then back to the left end.

struct BusyTick {
    int squaresX;  // the three squares are drawn at (squaresX, y)
    int trailX;    // the 10 x 10 cell repainted with the background; -1 for none
};

class BusyAnimation {
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 40;
    static constexpr int kSquaresY = 15;

    BusyTick Tick();
    int X() const { return m_x; }
    int Step() const { return m_step; }

private:
    int m_x = 10;
    int m_step = 10;
};
