#pragma once
// The mini board's pictures: a small board that carries its own lines (the mini board draws no
// grid) and its fourteen pieces and mark, as 24-bit BMP files keyed by magenta, written to
// Piece/MiniBoard and, as the built-in copy, to miniboard/ under the res folder.
#include <QImage>
#include <QString>

using KeyedPieceDrawer = QImage (*)(int size, int slot);
using KeyedMarkDrawer = QImage (*)(int size);

bool WriteMiniBoardSet(const QString& res, KeyedPieceDrawer piece, KeyedMarkDrawer mark);
