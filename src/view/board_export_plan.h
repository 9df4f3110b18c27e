#pragma once
// What the animated record shows, apart from drawing: which picture files
// make the export set, where each piece of a position goes, and for every ply of a game the
// position and the part of the picture that changed.
#include <optional>
#include <string>
#include <vector>

class CChessGame;

// The export set's pictures in their order: the board, then red king, advisor, bishop, knight,
// rook, cannon, pawn, then black in the same order.
inline constexpr int kExportPictures = 15;
inline constexpr const char* kExportPictureNames[kExportPictures] = {
    "MiniBoard", "rk", "rg", "re", "rh", "rr", "rc", "rp", "bk", "bg", "be", "bh", "br", "bc", "bp"};
// The size of a piece of the mini-board set, which the animation's frames are cut to.
inline constexpr int kExportPieceSize = 18;

// Where piece cells lie on a set's board picture: cell (file, row) at origin + pitch * (file, row).
struct ExportPlacement {
    int originX = 3;
    int originY = 3;
    int pitch = 24;
};
// The user's mini-board set in the program folder, and the animated record's built-in set.
inline constexpr ExportPlacement kFolderSetPlacement{3, 3, 24};
inline constexpr ExportPlacement kAnimationBuiltinPlacement{1, 1, 24};

// The 15 files "Piece/MiniBoard/<name>.bmp" of the program folder when every one exists.
std::optional<std::vector<std::string>> FolderExportSet(const std::string& programFolder);

struct PlacedPiece {
    int picture;  // 1..14 in the order above
    int x;
    int y;
};
// The pieces of a FEN's placement field at their cells.
std::vector<PlacedPiece> PlacePieces(const std::string& fen, const ExportPlacement& placement);

struct ExportRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ExportRect&) const = default;
};
struct AnimationFrame {
    std::string fen;
    std::optional<ExportRect> crop;  // none: the whole picture (the first frame)
};
// The start position, then one frame for each recorded move cut to the cells of its two squares.
std::vector<AnimationFrame> PlanAnimation(const CChessGame& game, const ExportPlacement& placement);
