#pragma once
// Whole-file reading for the record formats (records are small); they are written through
// platform::WriteFileSafely.
#include <cstddef>
#include <string>

#include "core/chess_game.h"

namespace records {

// A record holds one game; a file larger than this is no record (a device, a wrong file) and is
// refused before it can fill the memory.
constexpr std::size_t kMaxRecordFileBytes = 64u << 20;

// Reads the file at the GBK path, opened for reading only, so a read-only record opens too.
// False when it cannot be read or holds more than kMaxRecordFileBytes.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// FEN of the game's current position with the move number the FEN writer gives its ply.
std::string CurrentFenText(const CChessGame& game);

}  // namespace records
