#pragma once
// The poll's tick for the client that draws its board at a fixed size with two turn lights: it
// waits for the light that fits the game, captures the board area, compares it with the capture
// of the last accepted move and names the opponent's move from the intersections whose picture
// changed. The engine's own moves are clicked in by the move handler, never here.
#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "link/fixed_layout.h"
#include "link/link_host.h"
#include "platform/window_system.h"

// The client's own square pitch, whatever the scheme says.
inline constexpr int kFixedClientPitch = 57;

// The board square of intersection `point` (0..89, row by row as the client draws it).
int FixedClientSquare(int point, int bottomSide);

// The 32 x 32 patch of a square in the board-area capture; nothing when it lies outside it.
std::optional<cv::Mat> FixedClientPatch(const cv::Mat& capture, int square, int bottomSide);

// Paints the patch of a square in one flat grey, so that it differs from the next captures.
void GreyOutPatch(cv::Mat& capture, int square, int bottomSide);

// The turn lights in the 90 x 200 capture of the light panel: 1 the first lit, 2 the second, 0
// neither (or a panel too small to hold them).
int LitTurnLight(const cv::Mat& panel);

// The intersections whose picture differs between two board-area captures, in increasing order.
// Nothing when the captures cannot be compared (different sizes).
std::optional<std::vector<int>> ChangedPoints(const cv::Mat& reference, const cv::Mat& now);

// What is known when the changed points are resolved to the two points of one move.
struct ChangedPointsContext {
    int bottomSide = 1;
    int lastFrom = 0;  // the squares of the last synchronised move
    int lastTo = 0;
    int sideToMove = 32;  // at the synchronised ply
    bool manualPlay = false;
    const LinkBoard* expected = nullptr;
    // Good matches of a square's patch in this tick's capture with the templates of a piece.
    std::function<int(int square, int pieceId)> goodMatches;
};

// The changed points with those of the last move's highlights taken out; the caller goes on
// only when exactly two remain.
std::vector<int> ResolveChangedPoints(std::vector<int> points, const ChangedPointsContext& context);

class FixedLayoutTick {
public:
    struct Outcome {
        enum Kind {
            Ended,        // nothing to do this tick
            NotCaptured,  // the board area could not be captured: the tick goes on without it
            Return,       // the main game must go back to the synchronised ply
            HandOver,     // the opponent's move, to check and hand to the controller
        };
        Kind kind = Ended;
        int move = 0;
        LinkBoard board{};  // the board the move is checked against (the expected one)
    };

    FixedLayoutTick(platform::WindowSystem& windows, std::shared_ptr<const FixedLayoutTemplates> templates)
        : m_windows(windows), m_templates(std::move(templates)) {}

    Outcome Run(const MainGameView& game);

private:
    // 0, 1 or 2 as LitTurnLight; 0 too when the window cannot be captured.
    int TurnLight(const MainGameView& game);
    int GoodMatches(const cv::Mat& capture, int square, int pieceId) const;

    platform::WindowSystem& m_windows;
    std::shared_ptr<const FixedLayoutTemplates> m_templates;
};
