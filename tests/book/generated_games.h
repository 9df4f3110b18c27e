#pragma once
// Record files of made-up games for the builder's tests and benchmark: legal games that begin
// with a given line and go on with moves a seeded generator picks, so each seed gives one game.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/chess_game.h"

struct GameSpec {
    std::vector<std::string> opening;  // coordinate moves played first
    int moves = 40;                    // length of the whole game (shorter if it ends in mate)
    std::uint64_t seed = 1;
    int result = 1;  // RESULT_* code written into the record (0 none)
    std::string red = "Red", black = "Black", date = "2016-07-10";
    std::string fen = START_FEN;  // start position
};

// The game played out: the opening, then random legal moves.
std::unique_ptr<CChessGame> PlayGame(const GameSpec& spec);

// The record file's bytes of the game in the format of the file name's extension.
std::string RecordBytes(const GameSpec& spec, const std::string& fileName);

// Writes the record file.
void WriteGameFile(const std::filesystem::path& file, const GameSpec& spec);

// A realistic game for the benchmark: from the start position, 40 to 160 plies, random result.
GameSpec RandomGameSpec(std::uint64_t seed);
