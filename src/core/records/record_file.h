#pragma once
// Whole-file reading for the record formats of one game (a PGN collection is read game by game,
// see record_games.h); records are written through platform::WriteFileSafely.
#include <cstddef>
#include <string>

#include "core/chess_game.h"

namespace records {

// A game is small; one larger than this is no record (a device, a wrong file) and is refused
// before it can fill the memory.
constexpr std::size_t kMaxRecordFileBytes = 64u << 20;

// Reads the file at the GBK path, opened for reading only, so a read-only record opens too.
// False when it cannot be read or holds more than kMaxRecordFileBytes.
bool ReadWholeFile(const std::string& path, std::string& bytes);
enum class FileRead { OK, UNREADABLE, TOO_LARGE };
// The same, telling why a file was not read.
FileRead ReadWholeFileChecked(const std::string& path, std::string& bytes);
// FEN of the game's current position with the move number the FEN writer gives its ply.
std::string CurrentFenText(const CChessGame& game);

}  // namespace records
