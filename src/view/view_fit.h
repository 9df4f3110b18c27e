#pragma once
// How much the board view shrinks its drawing so that everything it draws stays whole in a client
// area smaller than the board wants: the board with its file numbers, the clock displays and each
// side's icon and name lines, or, while the board is edited, the piece palette. The layout itself
// is unchanged; the view draws it scaled and maps clicks back.
#include "view/clock_layout.h"
#include "view/view_geometry.h"

// Everything the view draws, in layout coordinates. Name lines count per side (red, black); while
// editing the clocks and names are hidden and the palette shows instead.
struct ViewContent {
    const ViewGeometry& geometry;
    const ClockPlaces& clocks;
    const SideLabels& labels;
    int redLines = 1, blackLines = 1;
    bool editing = false;
};
ViewRect ContentBounds(const ViewContent& content);

// The scale (at most 1) at which the bounds fit a client of width x height, keeping a few pixels
// of margin on the right and at the bottom.
double FitScale(const ViewRect& bounds, int width, int height);
