#pragma once
// What every recogniser of the other program's board works with: the window system, the current
// scheme (which calibration changes), the pictures and model loaded at start-up, and the main
// game's turn (some programs show whose turn it is, and a reading that contradicts it is
// refused). Also the small steps the recognisers share: bounds-checked patches, the bottom-side
// decision and turning a board.
#include <opencv2/core.hpp>

#include <memory>
#include <optional>

#include "link/conn_scheme.h"
#include "link/link_state.h"
#include "link/square_codes.h"
#include "platform/window_system.h"

class PieceClassifier;
class FixedLayoutTemplates;

// The recognisers' answer. A reading that did not happen never hands back a board to take as
// read: callers look at the status, not at whether the board changed.
enum class ReadStatus { Read, NotRead };

// Loaded once at start-up and only read afterwards.
struct RecognitionData {
    TemplateStrips strips;
    std::shared_ptr<const FixedLayoutTemplates> fixedLayout;  // none when the strip was missing
    std::shared_ptr<const PieceClassifier> classifier;        // none when the model was missing
};

// The main game's side to move and ply count.
struct MainGameTurn {
    int side = 32;  // SIDE_RED
    int ply = 0;
};

struct RecognitionContext {
    platform::WindowSystem& windows;
    CurrentScheme::Snapshot& scheme;
    const RecognitionData& data;
    MainGameTurn turn;
    int syncedPly = 0;  // the main game's ply at the last synchronisation
};

// The side to move once the ply counter has been stepped from the main game's ply to the synced
// one, flipping the side at every step.
int SideAtSyncedPly(MainGameTurn turn, int syncedPly);

// Whether the turn marker value (1 upper or first lit, 2 lower or second lit, 0 none) agrees with
// the expected bottom side (1 red, 0 black) and the side to move.
bool TurnMarkerAgrees(int markerValue, int bottomSide, int sideToMove);

// Whether a scheme's board numbers (origin, pitch, half size), which come from a file, are in a
// range where the grid can be computed without overflow.
bool PlausibleGeometry(const ConnScheme& scheme);
// Whether a point handed to a calibration lies in that range.
bool PlausiblePoint(int x, int y);

// The w x h region at (x, y), or nothing when any part of it lies outside the image.
std::optional<cv::Mat> CutRegion(const cv::Mat& image, int x, int y, int w, int h);

bool BottomPalaceHolds(const LinkBoard& board, int pieceId);
// Turns the board by 180 degrees (each on-board square s of rows 3 to 7 with 254 - s).
void TurnBoard(LinkBoard& board);
// A board of only the on-board squares of `board` (everything else 0).
LinkBoard OnBoardOnly(const LinkBoard& board);

// The start position as the template and deep recognisers give it, every piece of a kind as that
// kind's first id.
LinkBoard StartKindsBoard();

// A point of `window` in the client coordinates of the top-level window that holds it.
platform::ScreenPoint RootClientPoint(platform::WindowSystem& windows, platform::WindowHandle window,
                                      platform::ScreenPoint point);
