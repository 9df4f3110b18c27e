#pragma once
// The games of a PGN file written with coordinate moves (such as h2e2), as move words.
#include <cstdint>
#include <string>
#include <vector>

// Moves of every game in file order; squares are row * 16 + column (file a is column 3, rank 0 row 12).
std::vector<std::vector<std::uint16_t>> ReadCoordinateGames(const std::string& path);
