#pragma once
// The animated record drawn: the export set's pictures (the user's mini-board set, or the built-in
// set), the position at its cells and the GIF of the whole game; and the board picture's BMP file.
#include <QImage>

#include <array>
#include <string>

#include "view/board_export_plan.h"

class CChessGame;

struct ExportPictureSet {
    std::array<QImage, kExportPictures> pictures;  // the board, then the keyed pieces
    ExportPlacement placement;
};

// The mini-board set of the program folder when all its files are there, else the built-in set.
ExportPictureSet LoadExportPictureSet(const std::string& programFolder);
// The set's board with the pieces of the FEN's placement.
QImage DrawExportPosition(const ExportPictureSet& set, const std::string& fen);
// The picture as a BMP file at the GBK path.
bool SaveBoardBitmap(const QImage& picture, const std::string& gbkPath);
// The whole game as an animated GIF: the start position, then each move's changed cells.
bool SaveAnimatedRecord(const CChessGame& game, const ExportPictureSet& set, const std::string& gbkPath);
