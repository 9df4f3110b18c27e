#pragma once
// The board view's geometry: piece and square sizes, the board and grid rectangles in client
// coordinates, the edit palette, and the conversions between squares, pixels and the turned
// view. Plain values so that the layout can be checked without a window.

#include "core/chess_types.h"

struct ViewRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ViewRect&) const = default;
};

struct ViewPoint {
    int x = 0, y = 0;
    bool operator==(const ViewPoint&) const = default;
};

class ViewGeometry {
public:
    // The piece size fixes the square pitch (two pixels more) and the board picture's size.
    void SetPieceSize(int width, int height);
    // Places the board in a client area of the given height.
    void Layout(int clientHeight, bool fixedBoard, bool bottomClocks);

    // Pixel centre of a view square.
    ViewPoint SquareCentre(int square) const;
    // Top-left corner of a piece picture drawn on a view square.
    ViewPoint PieceCorner(int square) const;
    // The view square under a client point, 0 when the point misses the piece disc of the square
    // or lies off the board.
    int SquareAt(ViewPoint point) const;

    int m_nSquareW = 0, m_nSquareH = 0;
    int m_nPieceW = 0, m_nPieceH = 0;
    int m_nBoardW = 0, m_nBoardH = 0;
    int m_nPieceGap = 2;
    ViewRect m_rcBoard;
    ViewRect m_rcGrid;
    ViewRect m_rcPalette;
};

// A turned view shows game square s as 254 - s and move m as 0xFEFE - m; both ways alike.
constexpr bool IsViewTurned(int boardFlip) { return boardFlip == 2 || boardFlip == 3; }
constexpr int ToViewSquare(int square, int boardFlip) { return IsViewTurned(boardFlip) ? 254 - square : square; }
constexpr MOVE ToViewMove(MOVE move, int boardFlip) {
    return IsViewTurned(boardFlip) ? static_cast<MOVE>(0xFEFE - move) : move;
}
