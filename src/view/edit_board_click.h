#pragma once
// A click while the board is being edited: pieces move between the board and the palette right of
// it, on the view's copy of the position (the edit board). The left button picks a piece up (from
// the board or from its palette cell) and puts it down on an empty square; the right button sends
// a board piece back to the palette, or drops the piece picked up. Any square takes any piece.
#include "view/view_copy.h"
#include "view/view_geometry.h"

// Every piece id has one fixed palette cell: column 0..3, row 0..7 ((-1, -1) for other ids).
ViewPoint PaletteCell(int pieceId);
// The piece id of a palette cell, 0 for a cell off the palette.
int PalettePiece(int column, int row);
// Top-left corner of a palette cell's piece picture.
ViewPoint PaletteCellCorner(const ViewGeometry& geometry, ViewPoint cell);

// The edit-mode selection: the piece picked up and where its mark is drawn ((0,0) none); and
// whether the context menu that follows a click is to be swallowed.
struct EditSelection {
    int piece = 0;
    ViewPoint mark;
    bool noContextMenu = false;
    bool operator==(const EditSelection&) const = default;
};

struct EditClickOutcome {
    const char* sound = nullptr;  // "pick.wav" or "move.wav"; null: silent
    bool changed = false;         // the edit board or the selection changed: repaint
};

// flags: the click's button and key bits; only the right button alone counts as a right click.
EditClickOutcome EditBoardClick(ViewCopy& edit, EditSelection& selection, const ViewGeometry& geometry, int flags,
                                ViewPoint point);
