#pragma once
// Reading boards whose pieces are told apart by fourteen 20 x 20 colour templates cut from the
// start position. Calibration is given the centre of the top-left corner piece of a board showing
// the start position: it finds the pitch by comparing corner pieces that must look alike, stores
// the geometry and cuts the templates. Reading compares every square with the templates, and
// refuses a capture whose turn marker contradicts the side expected to move.
#include "link/recognition_context.h"

// Start square (row * 9 + column) of each template slot, in picture order.
inline constexpr std::array<int, PieceTemplateSet::kPictures> kTemplateStartSquares{85, 81, 64, 82, 83, 84, 54,
                                                                                    4,  0,  19, 1,  2,  3,  27};

// Whether two 20 x 20 patches of a YUV image look alike: summed absolute differences below 4 per
// element in Y and below 1 per element in U and in V.
bool YuvPatchesAgree(const cv::Mat& a, const cv::Mat& b);

// Whether a patch matches a template: summed absolute differences below 12000 in each channel.
bool PatchMatchesTemplate(const cv::Mat& patch, const cv::Mat& picture);

// Cuts the templates from a capture of the start position whose top-left corner piece is
// centred at (x, y), squares `pitch` apart, and keeps them and the board's geometry in the scheme
// with its input and board type codes. False, the scheme unchanged, when a template would run off
// the capture.
bool TakeStartTemplates(RecognitionContext& context, const cv::Mat& image, platform::WindowHandle window, int x, int y,
                        int pitch, int inputCode, int boardType);

// Calibrates (calibrate true) or reads. NotRead with the board and side unchanged when the capture
// fails or is too small, the point lies within 20 pixels of the top or left, the scheme has no
// usable templates, or the turn marker contradicts; a calibration that finds no pitch leaves the
// scheme as it was, gives the board the working board (g_recogBoard) as it stood and NotRead.
ReadStatus RecognizeBoardGeneric(RecognitionContext& context, int x, int y, platform::WindowHandle window,
                                 LinkBoard& board, bool calibrate, int& side);
