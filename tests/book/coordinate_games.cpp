#include "coordinate_games.h"

#include <fstream>
#include <sstream>

namespace {

bool IsCoordinateMove(const std::string& token) {
  return token.size() == 4 && token[0] >= 'a' && token[0] <= 'i' && token[1] >= '0' && token[1] <= '9' &&
         token[2] >= 'a' && token[2] <= 'i' && token[3] >= '0' && token[3] <= '9';
}

std::uint16_t Square(char file, char rank) { return static_cast<std::uint16_t>((12 - (rank - '0')) * 16 + (file - 'a' + 3)); }

}  // namespace

std::vector<std::vector<std::uint16_t>> ReadCoordinateGames(const std::string& path) {
  std::vector<std::vector<std::uint16_t>> games;
  std::ifstream in(path);
  std::string line;
  bool inMoves = false;
  while (std::getline(in, line)) {
    if (line.rfind("[", 0) == 0) {
      inMoves = false;
      continue;
    }
    std::istringstream tokens(line);
    for (std::string token; tokens >> token;) {
      if (!IsCoordinateMove(token)) continue;
      if (!inMoves) {
        games.emplace_back();
        inMoves = true;
      }
      games.back().push_back(static_cast<std::uint16_t>(Square(token[0], token[1]) << 8 | Square(token[2], token[3])));
    }
  }
  return games;
}
