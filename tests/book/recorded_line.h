#pragma once
// A game replayed from its moves, kept as the compact line that adding a game to a book reads.
#include <cstdint>
#include <vector>

#include "book/book_slot.h"
#include "core/chess_game.h"

struct RecordedLine {
  std::vector<std::uint32_t> history;
  std::vector<BookKey> keys, mirrorKeys;
  int startSide = SIDE_RED;
  int lastPly = 1;

  // Plays the moves from the start position on `game` (checking each is legal) and keeps the line.
  static RecordedLine Play(CChessGame& game, const std::vector<std::uint16_t>& moves);
  BookGameLine View() const {
    return {startSide, lastPly, history.data(), keys.data(), mirrorKeys.data()};
  }
};
