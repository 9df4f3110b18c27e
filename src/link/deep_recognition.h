#pragma once
// Setting up a scheme for an Android emulator's board with one click on the centre of the
// top-left black rook of a board showing the start position: the pitch is found by comparing that
// rook with the patch eight pitches to the right, then the geometry and the fourteen templates of
// the start position are stored.
#include <string>

#include "link/recognition_context.h"

enum class DeepRecognition {
    CaptureFailed,  // the capture failed or is too small: the user may click again
    NoPitch,        // no pitch found: the board is left empty
    Calibrated,
};

// Whether a click on a window of class `clickedClass` inside the top-level window of class
// `topClass` titled `topTitle` (GBK) is on a board deep recognition knows.
bool IsDeepRecognitionTarget(const std::string& clickedClass, const std::string& topClass, const std::string& topTitle);

// Names the scheme after the emulator and calibrates it from the click at (x, y) in the client
// coordinates of the emulator's top-level window `top`. The scheme's input and board type codes
// are cleared first and set only by a calibration.
DeepRecognition DeepRecognizeClick(RecognitionContext& context, platform::WindowHandle top, int x, int y);

// The pitch of a board whose top-left rook is centred at (x, y) of the YUV image; nothing when
// none of 50 to 70 fits.
std::optional<int> FindDeepPitch(const cv::Mat& yuv, int x, int y);
