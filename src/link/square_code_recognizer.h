#pragma once
// Reading a board by square codes: each square's code is looked up among the fourteen codes the
// scheme stores for the piece kinds. A calibration on a board showing the start position measures
// the pitch from the two top corner pieces and stores the geometry and the fourteen codes.
#include <string>

#include "link/recognition_context.h"

using SquareCodeTable = std::array<SquareCode, 14>;  // in the scheme's code order (kCodePieceIds)

// The piece of the first table entry equal to `code`; 0 for code 0 and for a code in no entry.
int TemplateIndexToPiece(const SquareCodeTable& table, SquareCode code);

// The layout the scheme's name, its window title and the target window's class name call for;
// nothing when no codes are to be computed (every square then reads empty).
std::optional<BoardLayoutCode> LayoutForScheme(const std::string& name, const std::string& title,
                                               const std::string& windowClass);

// Calibrates the scheme for `layout` from the point (x, y) on the top-left corner piece of a board
// showing the start position, and reads the board. NotRead (board emptied) when the point lies too
// close to an edge or the top-right corner piece is not found.
ReadStatus CalibrateAndReadSquareCodes(RecognitionContext& context, int x, int y, platform::WindowHandle window,
                                       LinkBoard& board, int& side, BoardLayoutCode layout);

// Reads the board by the codes the scheme stores, with the layout chosen by LayoutForScheme.
ReadStatus ReadSquareCodes(RecognitionContext& context, platform::WindowHandle window, LinkBoard& board, int& side);

// The board of 90 codes and the bottom side (1 red, 0 black, 2 neither); with black at the bottom
// the board comes out turned, red at the bottom.
void BoardFromCodes(const SquareCodes& codes, const SquareCodeTable& table, LinkBoard& board, int& side);
