#include "view/view_geometry.h"

#include <algorithm>

void ViewGeometry::SetPieceSize(int width, int height) {
    m_nPieceW = width;
    m_nPieceH = height;
    m_nPieceGap = 2;
    m_nSquareW = width + m_nPieceGap;
    m_nSquareH = height + m_nPieceGap;
    m_nBoardW = 10 * m_nSquareW;
    m_nBoardH = 23 * m_nSquareH / 2;
}

void ViewGeometry::Layout(int clientHeight, bool fixedBoard, bool bottomClocks) {
    m_rcBoard.left = fixedBoard ? 0 : 6;
    if (fixedBoard)
        m_rcBoard.top = 0;
    else
        m_rcBoard.top = std::max(0, (clientHeight - m_nBoardH - (bottomClocks ? 60 : 0)) / 2);
    m_rcBoard.right = m_rcBoard.left + m_nBoardW;
    m_rcBoard.bottom = m_rcBoard.top + m_nBoardH;

    m_rcGrid.left = m_rcBoard.left + (m_nBoardW - 8 * m_nSquareW) / 2;
    m_rcGrid.top = m_rcBoard.top + (m_nBoardH - 9 * m_nSquareH) / 2;
    m_rcGrid.right = m_rcGrid.left + 8 * m_nSquareW;
    m_rcGrid.bottom = m_rcGrid.top + 9 * m_nSquareH;

    m_rcPalette = {m_rcBoard.right + 16, m_rcBoard.top, m_rcBoard.right + 4 * m_nSquareW + 16,
                   m_rcBoard.top + 8 * m_nSquareH};
}

ViewPoint ViewGeometry::SquareCentre(int square) const {
    return {m_rcGrid.left + ((square & 15) - 3) * m_nSquareW, m_rcGrid.top + ((square >> 4) - 3) * m_nSquareH};
}

ViewPoint ViewGeometry::PieceCorner(int square) const {
    const ViewPoint centre = SquareCentre(square);
    return {centre.x - m_nPieceW / 2, centre.y - m_nPieceH / 2};
}

int ViewGeometry::SquareAt(ViewPoint point) const {
    if (m_nSquareW <= 0 || m_nSquareH <= 0 || m_nPieceW <= 0 || m_nPieceH <= 0) return 0;
    const int across = m_nSquareW / 2 + point.x - m_rcGrid.left;
    const int down = m_nSquareH / 2 + point.y - m_rcGrid.top;
    // A negative offset would truncate towards file 1 or the top row; it lies off the board.
    if (across < 0 || down < 0) return 0;
    const int column = across / m_nSquareW;
    const int row = down / m_nSquareH;
    if (column > 8 || row > 9) return 0;
    // The disc inscribed in the piece-sized square at the intersection.
    const double left = m_rcGrid.left + column * m_nSquareW - m_nPieceW / 2;
    const double top = m_rcGrid.top + row * m_nSquareH - m_nPieceH / 2;
    const double rx = m_nPieceW / 2.0, ry = m_nPieceH / 2.0;
    const double dx = (point.x + 0.5 - (left + rx)) / rx;
    const double dy = (point.y + 0.5 - (top + ry)) / ry;
    if (dx * dx + dy * dy > 1.0) return 0;
    return (row + 3) * 16 + (column + 3);
}
