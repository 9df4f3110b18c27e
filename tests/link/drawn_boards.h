#pragma once
// Boards drawn the way the other programs the recognisers know draw theirs, from a FEN, for the
// tests and the benchmark. Each gives an empty picture when the FEN cannot be read.
#include <opencv2/core.hpp>

#include <string>

namespace drawn {

// Our resource folder (pieces, piece strip, classifier model).
std::string ResFolder();

// Each kind and side a disc of its own colour with a white bar across, on a plain board; the
// top-left point at (40, 40), every piece drawn (shiftX, shiftY) off its point.
inline constexpr int kColourOrigin = 40;
cv::Mat ColourBoard(const std::string& fen, int pitch, int shiftX = 0, int shiftY = 0);

// The pieces of the fixed-layout client's 448 x 32 strip on a regular grid and plain board; the
// top-left point at (40, 40).
cv::Mat PieceBoard(const cv::Mat& strip, const std::string& fen, int pitch);

// The classifier client: a large board outline with its corner at (10, 10), the grid at pitch 58
// from (279, 58), red and dark discs with bright glyphs taken from our large piece set.
inline constexpr int kClassifierVx = 279, kClassifierVy = 58;
cv::Mat ClassifierClient(const std::string& fen, bool blackBottom, bool firstMarkerLit = false);

// The fixed-layout client: the pieces of the 448 x 32 strip on the client's own grid, the scheme
// origin at (100, 90) and pitch 57.
inline constexpr int kFixedVx = 100, kFixedVy = 90, kFixedPitch = 57;
cv::Mat FixedLayoutClient(const cv::Mat& strip, const std::string& fen, bool blackBottom);

}  // namespace drawn
