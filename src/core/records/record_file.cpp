#include "core/records/record_file.h"

#include <filesystem>
#include <fstream>

#include "core/records/record_play.h"
#include "platform/file_names.h"

namespace records {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    return ReadWholeFileChecked(path, bytes) == FileRead::OK;
}

FileRead ReadWholeFileChecked(const std::string& path, std::string& bytes) {
    bytes.clear();
    const std::optional<std::filesystem::path> file = platform::ToOsPath(path);
    if (!file) return FileRead::UNREADABLE;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return FileRead::UNREADABLE;
    // Read in pieces rather than by the file's size: a pipe or a device has none.
    bytes.clear();
    char piece[64 * 1024];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        bytes.append(piece, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaxRecordFileBytes) {
            std::string().swap(bytes);
            return FileRead::TOO_LARGE;
        }
    }
    if (in.bad()) {
        bytes.clear();
        return FileRead::UNREADABLE;
    }
    return FileRead::OK;
}

std::string CurrentFenText(const CChessGame& game) {
    std::string fen = BoardFenText(game.m_board, game.m_nSide);
    fen.resize(fen.size() - 1);  // the move number follows
    const int ply = game.m_nPly;
    fen += std::to_string(ply > 1 ? ply / 2 : 1);
    return fen;
}

}  // namespace records
