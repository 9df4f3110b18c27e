#include "view/board_export_plan.h"

#include <algorithm>
#include <memory>

#include "core/chess_game.h"
#include "core/fen.h"
#include "core/records/record_play.h"
#include "platform/file_names.h"
#include "view/piece_set_files.h"

namespace {

// The picture of a FEN letter: red pieces 1..7, black 8..14; 0 for other characters.
int PictureOfLetter(char letter) {
    const bool red = letter >= 'A' && letter <= 'Z';
    int kind = 0;
    switch (red ? letter : letter - 'a' + 'A') {
        case 'K':
            kind = 1;
            break;
        case 'A':
        case 'Q':
            kind = 2;
            break;
        case 'B':
        case 'E':
            kind = 3;
            break;
        case 'H':
        case 'N':
            kind = 4;
            break;
        case 'R':
            kind = 5;
            break;
        case 'C':
            kind = 6;
            break;
        case 'P':
            kind = 7;
            break;
        default:
            return 0;
    }
    return red ? kind : kind + 7;
}

}  // namespace

std::optional<std::vector<std::string>> FolderExportSet(const std::string& programFolder) {
    std::vector<std::string> paths;
    for (const char* name : kExportPictureNames) {
        paths.push_back(programFolder + "Piece/MiniBoard/" + name + ".bmp");
        if (!platform::IsRegularFile(paths.back())) return std::nullopt;
    }
    return paths;
}

std::vector<PlacedPiece> PlacePieces(const std::string& fen, const ExportPlacement& placement) {
    std::vector<PlacedPiece> pieces;
    int file = 0, row = 0;
    for (char c : fen) {
        if (static_cast<unsigned char>(c) < '!') break;
        if (c == '/') {
            if (++row > 9) break;
            file = 0;
        } else if (c >= '1' && c <= '9') {
            file += c - '0';
        } else {
            if (const int picture = PictureOfLetter(c); picture != 0 && file < 9)
                pieces.push_back(
                    {picture, placement.originX + placement.pitch * file, placement.originY + placement.pitch * row});
            ++file;
        }
    }
    return pieces;
}

std::vector<AnimationFrame> PlanAnimation(const CChessGame& game, const ExportPlacement& placement) {
    auto scratch = std::make_unique<CChessGame>();
    SetPosition(records::StartFenOf(game).c_str(), scratch.get());
    std::vector<AnimationFrame> frames{{BoardToFen(scratch->m_board, scratch->m_nSide), std::nullopt}};
    auto cellX = [&](int square) { return placement.originX + placement.pitch * ((square & 15) - 3); };
    auto cellY = [&](int square) { return placement.originY + placement.pitch * ((square >> 4) - 3); };
    for (int ply = 1; ply < game.m_nLastPly && ply < MAX_PLIES - 1; ++ply) {
        const MOVE move = static_cast<MOVE>(game.m_history[ply] & 0xFFFF);
        scratch->MakeMove(move);
        const int from = move >> 8, to = move & 0xFF;
        ExportRect crop{std::min(cellX(from), cellX(to)), std::min(cellY(from), cellY(to)),
                        std::max(cellX(from), cellX(to)) + kExportPieceSize,
                        std::max(cellY(from), cellY(to)) + kExportPieceSize};
        frames.push_back({BoardToFen(scratch->m_board, scratch->m_nSide), crop});
    }
    return frames;
}
