#pragma once
// Helpers shared by the record tests: real files, fresh games and move lists as text.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "core/records/record_codepage.h"
#include "core/records/record_play.h"

namespace records_test {

inline std::string DataPath(const std::string& name) { return DataFolder() + "/" + name; }

using ::ReadBytes;

// Games are large: keep them on the heap.
inline std::unique_ptr<CChessGame> NewGame() { return std::make_unique<CChessGame>(); }

// The recorded moves of a game as coordinate text ("h2e2").
inline std::vector<std::string> RecordedMoves(const CChessGame& game) {
    std::vector<std::string> moves;
    for (int ply = 1; ply < game.m_nLastPly; ++ply)
        moves.push_back(records::CoordinateText(static_cast<MOVE>(game.m_history[ply] & 0xFFFF)));
    return moves;
}

inline std::vector<std::string> RecordedComments(const CChessGame& game) {
    std::vector<std::string> comments;
    for (int ply = 0; ply < game.m_nLastPly; ++ply) comments.push_back(game.m_comments[ply]);
    return comments;
}

// A folder of its own under the build tree for files a test writes.
inline std::string ScratchDir(const std::string& name) {
    const std::string dir = BuildFolder() + "/records_scratch/" + name;
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace records_test
