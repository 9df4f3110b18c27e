#pragma once
// The client that draws circular piece images on a fixed grid: its board is read by finding the
// circles and naming each piece by matching KAZE features of its image against fourteen piece
// templates (a 448 x 32 strip of 32 x 32 cells: black king, rook, cannon, knight, bishop,
// advisor, pawn, then red's).
#include <opencv2/core.hpp>

#include <array>
#include <memory>

#include "link/recognition_context.h"

// A piece image is named when its best template has more good matches than this. Found on our
// own templates with KAZE features: a piece image cut at its centre or up to two pixels off gives
// at least 20 good matches with its own template and at most 11 with any other; the threshold
// lies halfway.
inline constexpr int kFixedLayoutMatchThreshold = 15;

// Piece ids of the template cells in strip order.
inline constexpr std::array<int, 14> kFixedLayoutPieceIds{16, 17, 19, 21, 23, 25, 27, 32, 33, 35, 37, 39, 41, 43};

class FixedLayoutTemplates {
public:
    // Nothing when the strip is not 448 x 32 pixels.
    static std::shared_ptr<const FixedLayoutTemplates> FromStrip(const cv::Mat& bgrStrip);

    // Good matches of a 32 x 32 grey piece image with each template.
    std::array<int, 14> GoodMatches(const cv::Mat& grey) const;
    // Good matches of a 32 x 32 grey piece image with the template of a piece's kind; 0 for no piece.
    int GoodMatchesWith(const cv::Mat& grey, int pieceId) const;
    // The piece id of a 32 x 32 grey piece image, 0 when no template matches well enough.
    int Classify(const cv::Mat& grey) const;

private:
    std::array<cv::Mat, 14> m_descriptors;  // one row of 64 floats per key point
};

// The piece id of the best template by good matches (the lower index on equal counts), 0 when it
// has kFixedLayoutMatchThreshold or fewer.
int PieceOfGoodMatches(const std::array<int, 14>& counts);

// The board square of a circle centred at (x, y) of the capture, 0 when it lies off the grid. The
// client's grid has a fixed pitch of 57 pixels, whatever pitch the scheme gives.
int FixedLayoutSquare(int x, int y);

// The 64-value KAZE descriptors of a 32 x 32 grey piece image, enlarged to 96 x 96 first.
cv::Mat PieceDescriptors(const cv::Mat& grey);

// Good matches of a template's descriptors among an image's: a template descriptor counts when its
// nearest image descriptor lies nearer than 0.4 times the second nearest (squared distances).
int CountGoodMatches(const cv::Mat& templateDescriptors, const cv::Mat& imageDescriptors);

// Reads the board from a capture of the area around the board (10 x 11 pitches and 9 pixels, from
// one pitch above and left of the origin) into `board` (unturned: as the client shows it).
void ReadFixedLayoutCapture(const FixedLayoutTemplates& templates, const cv::Mat& capture, LinkBoard& board);

// Captures the target's board area by the current scheme (its vr becomes 16), keeps the capture
// in g_linkCapture and reads the board into g_linkBoardExpected. NotRead (board empty) when the
// window cannot be captured or there are no templates.
ReadStatus ReadFixedLayoutBoard(RecognitionContext& context, platform::WindowHandle target);

// The link start's orientation: the bottom side of `expected` (1 red, 0 black, 2 neither);
// `recognised` becomes its on-board squares, and with black at the bottom both are turned.
int OrientFixedLayoutBoard(LinkBoard& expected, LinkBoard& recognised);
