#include "view/edit_board_click.h"

#include "view/view_shared_state.h"

namespace {

constexpr int kPaletteColumns = 4;
constexpr int kPaletteRows = 8;
// Black above, red below, each side's king in a corner and its pawns together.
constexpr int kPaletteCells[kPaletteRows][kPaletteColumns] = {{16, 28, 29, 30}, {25, 26, 27, 31}, {23, 24, 21, 22},
                                                              {17, 18, 19, 20}, {33, 34, 35, 36}, {39, 40, 37, 38},
                                                              {41, 42, 43, 47}, {32, 44, 45, 46}};

bool Inside(const ViewRect& r, ViewPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool HasMark(const EditSelection& selection) { return selection.mark.x != 0 || selection.mark.y != 0; }

// The disc inscribed in the piece-sized square at a picture corner.
bool InsidePieceDisc(const ViewGeometry& g, ViewPoint corner, ViewPoint point) {
    if (g.m_nPieceW <= 0 || g.m_nPieceH <= 0) return false;
    const double rx = g.m_nPieceW / 2.0, ry = g.m_nPieceH / 2.0;
    const double dx = (point.x + 0.5 - (corner.x + rx)) / rx;
    const double dy = (point.y + 0.5 - (corner.y + ry)) / ry;
    return dx * dx + dy * dy <= 1.0;
}

void Deselect(EditSelection& selection) {
    selection.piece = 0;
    selection.mark = {};
}

EditClickOutcome ClickOnBoard(ViewCopy& edit, EditSelection& selection, const ViewGeometry& g, bool right,
                              ViewPoint point) {
    const int square = g.SquareAt(point);
    if (square == 0) return {};
    if (const int occupant = edit.board[square]) {
        selection.mark = g.PieceCorner(square);
        selection.piece = occupant;
        if (!right) return {"pick.wav", true};
        // Right on a board piece: picked up and dropped into its palette cell at once.
        const ViewRect& palette = g.m_rcPalette;
        EditClickOutcome back = EditBoardClick(
            edit, selection, g, MK_LBUTTON, {(palette.left + palette.right) / 2, (palette.top + palette.bottom) / 2});
        selection.noContextMenu = true;
        back.changed = true;
        return back;
    }
    if (selection.piece == 0) return {};
    if (right) {
        Deselect(selection);
        return {nullptr, true};
    }
    if (const int from = edit.pieceSquare[selection.piece]) edit.board[from] = 0;
    edit.board[square] = selection.piece;
    edit.pieceSquare[selection.piece] = square;
    Deselect(selection);
    return {"move.wav", true};
}

EditClickOutcome ClickOffBoard(ViewCopy& edit, EditSelection& selection, const ViewGeometry& g, ViewPoint point) {
    if (HasMark(selection) && Inside(g.m_rcBoard, selection.mark)) {
        // A board piece is picked up: wherever the click lands off the board, it goes back.
        if (const int square = edit.pieceSquare[selection.piece]) edit.board[square] = 0;
        edit.pieceSquare[selection.piece] = 0;
        Deselect(selection);
        return {"move.wav", true};
    }
    if (!Inside(g.m_rcPalette, point) || g.m_nSquareW <= 0 || g.m_nSquareH <= 0) return {};
    const ViewPoint cell{(point.x - g.m_nPieceGap / 2 - g.m_rcPalette.left) / g.m_nSquareW,
                         (point.y - g.m_nPieceGap / 2 - g.m_rcPalette.top) / g.m_nSquareH};
    const int piece = PalettePiece(cell.x, cell.y);
    if (piece == 0 || edit.pieceSquare[piece] != 0) return {};
    selection.noContextMenu = true;
    const ViewPoint corner = PaletteCellCorner(g, cell);
    if (!InsidePieceDisc(g, corner, point)) return {};
    if (corner != selection.mark) {
        selection.mark = corner;
        selection.piece = piece;
    }
    return {"pick.wav", true};
}

}  // namespace

ViewPoint PaletteCell(int pieceId) {
    for (int row = 0; row < kPaletteRows; ++row)
        for (int column = 0; column < kPaletteColumns; ++column)
            if (kPaletteCells[row][column] == pieceId) return {column, row};
    return {-1, -1};
}

int PalettePiece(int column, int row) {
    if (column < 0 || column >= kPaletteColumns || row < 0 || row >= kPaletteRows) return 0;
    return kPaletteCells[row][column];
}

ViewPoint PaletteCellCorner(const ViewGeometry& g, ViewPoint cell) {
    return {g.m_rcPalette.left + cell.x * g.m_nSquareW + g.m_nPieceGap / 2,
            g.m_rcPalette.top + cell.y * g.m_nSquareH + g.m_nPieceGap / 2};
}

EditClickOutcome EditBoardClick(ViewCopy& edit, EditSelection& selection, const ViewGeometry& geometry, int flags,
                                ViewPoint point) {
    selection.noContextMenu = selection.piece != 0;
    if (Inside(geometry.m_rcBoard, point)) return ClickOnBoard(edit, selection, geometry, flags == MK_RBUTTON, point);
    return ClickOffBoard(edit, selection, geometry, point);
}
