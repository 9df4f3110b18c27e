#pragma once
// Where the two clock displays stand beside the board, and where each side's icon and name go
// around its clock: below the board with the red clock left of the middle, or right of the board
// with black's clock above red's (red's above while the board is turned).
#include "view/view_geometry.h"

struct ClockPlaces {
    ViewRect black;
    ViewRect red;
    bool operator==(const ClockPlaces&) const = default;
};

// The displays are width x height pixels.
ClockPlaces PlaceClocks(const ViewGeometry& geometry, int width, int height, bool bottomClocks, bool turned);

// One side's icon and name.
struct SideLabel {
    ViewRect icon;
    int textCentreX = 0;   // the name's lines are centred here
    int firstLineTop = 0;  // top of the first line
    int lineStep = 14;     // from one line's top to the next
    int widthLimit = 0;    // a line is cut once it grows wider than this
    int maxLines = 0;
    bool lastLineTakesRest = false;  // the side layout's second line holds the whole rest
    bool operator==(const SideLabel&) const = default;
};

struct SideLabels {
    SideLabel black;
    SideLabel red;
    bool operator==(const SideLabels&) const = default;
};

// The icons are 24 x 24 under the clocks and piece-sized beside them.
SideLabels PlaceSideLabels(const ViewGeometry& geometry, const ClockPlaces& clocks, bool bottomClocks, bool turned);

// The side layout moves a second line wider than the limit right by half the excess, as the
// first line's centre would leave it hanging to the left.
int SecondLineShift(int lineWidth, int widthLimit);
