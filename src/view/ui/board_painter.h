#pragma once
// Paints the board view: the cached layer (window background, board picture, grid, river,
// palace, position markers, frame, file numbers) and over it the last-move mark, the pieces,
// the engine arrows and, in edit mode, the piece palette.
#include <QImage>
#include <QPainter>

#include "core/chess_types.h"
#include "view/edit_board_click.h"
#include "view/ui/piece_images.h"
#include "view/view_copy.h"
#include "view/view_geometry.h"

struct BoardPictures {
    QImage background;
    QImage board;
    QImage fileDigits;  // "１".."９" then "一".."九", square cells side by side
};

struct DrawOptions {
    bool drawCoord = true;
    bool drawDigit = true;
    bool stretchBackground = true;
    bool turned = false;
    int boardAlpha = 128;
};

// The background and board layer at client size (plus the 5-pixel margin the cache keeps), the
// board layer drawn at the given scale, in the screen's pixels at the given device pixel ratio.
QImage BuildBoardCache(QSize client, const BoardPictures& pictures, const ViewGeometry& geometry,
                       const DrawOptions& options, double scale = 1.0, double pixelRatio = 1.0);
void DrawBoardLayer(QPainter& painter, const BoardPictures& pictures, const ViewGeometry& geometry,
                    const DrawOptions& options);
void DrawFileNumbers(QPainter& painter, const QImage& digits, const ViewGeometry& geometry, ViewRect frame,
                     bool turned);

// A picture slot 0..14 with its top-left corner at (x, y); other slots draw nothing.
void DrawPieceXY(QPainter& painter, const PieceImages& pieces, const ViewGeometry& geometry, int x, int y, int slot);
void DrawPieceAt(QPainter& painter, const PieceImages& pieces, const ViewGeometry& geometry, int slot, int square);
// The last-move mark on both squares of markMove, then every piece of the copy.
void DrawMarksAndPieces(QPainter& painter, const PieceImages& pieces, const ViewGeometry& geometry,
                        const ViewCopy& copy, int markMove);
// An engine arrow from the move's to-square (with the head) to its from-square.
void DrawArrow(QPainter& painter, const ViewGeometry& geometry, MOVE move, bool redPiece);
// The edit-mode palette: pieces off the board in their cells, ringed cells for those on it.
void DrawPalette(QPainter& painter, const PieceImages& pieces, const ViewGeometry& geometry, const ViewCopy& copy,
                 ViewPoint editMark);
