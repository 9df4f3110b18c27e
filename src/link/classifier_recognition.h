#pragma once
// Reading the board of the client whose window shows a large square board outline, a fixed pitch
// of 58 pixels and piece discs with a bright glyph: no calibration by the user. The outline gives
// the geometry, circles of the edge image give the pieces, the hue gives the colour and the
// classifier the kind. A capture whose turn markers contradict the side expected to move is
// refused.
#include "link/recognition_context.h"

// NotRead with the board and side unchanged when the capture fails or is at most 464 x 522
// pixels, there is no model, no board outline is found, or the turn markers contradict.
ReadStatus RecognizeBoardByClassifier(RecognitionContext& context, platform::WindowHandle window, LinkBoard& board,
                                      int& side);

// The grid point (column, row) a circle centre snaps to on the board at (vx, vy), or nothing when
// it lies off the board or more than 5 pixels from a grid line either way.
std::optional<std::pair<int, int>> SnapToGrid(cv::Point centre, int vx, int vy);
