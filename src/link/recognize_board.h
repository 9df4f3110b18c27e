#pragma once
// The one entry through which the link reads the other program's board. By name, the current
// scheme's name chooses the recogniser (classifier, templates, none for emulators, square codes
// otherwise); by code, the window finder calibrates the scheme for a known layout from a point on
// the top-left corner piece and then reads.
#include "link/recognition_context.h"

enum class RecognizerKind { Classifier, Templates, TemplatesUnlessLarge, None, SquareCodes };

// The recogniser a scheme of this name (GBK) is read by.
RecognizerKind RecognizerForScheme(const std::string& name);

// Reads the board of `window` into `board` and the bottom side into `side` (1 red, 0 black,
// 2 neither; callers preset it). x and y: the scheme's origin by name, the finder's point by code
// (window coordinates). `code` is read only by code. A board read with black at the bottom comes
// out turned, red at the bottom.
ReadStatus RecognizeLinkedBoard(RecognitionContext& context, int x, int y, platform::WindowHandle window,
                                LinkBoard& board, bool byCode, int& side, BoardLayoutCode code);
