#pragma once
// One row of an opening book in memory, and the square arithmetic that book rows need.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A 64-bit position key as books store it.
using BookKey = std::uint64_t;

// Score that marks a legal move for which no open book holds a row.
inline constexpr int kNoBookScore = -32768;
// Rows of one position kept in a list, and read from one book under one key.
inline constexpr int kMaxBookRows = 128;
// Bytes of a comment kept in a row; a longer comment fills them all without a terminator.
inline constexpr int kMemoBytes = 64;

struct BookMove {
  BookKey nKey = 0;           // key the row was read under or is written under
  std::uint16_t wMove = 0;    // the move
  std::int32_t nWin = 0;      // games the mover won after this move
  std::int32_t nTotal = 0;    // wins + draws + losses
  std::int32_t nLost = 0;     // games the mover lost
  std::int32_t nScore = 0;    // book score; kNoBookScore for a move without a row
  std::int16_t sValid = 0;    // 1 allowed, 0 not allowed
  char szMemo[kMemoBytes] = {};  // GBK comment, zero-terminated only when shorter than 64 bytes

  int Draws() const { return nTotal - nWin - nLost; }
};
static_assert(sizeof(BookMove) == 96, "a book row keeps the size the lists were laid out for");

// The comment of a row, never read past its 64 bytes.
inline std::string_view MemoOf(const BookMove& row) {
  return {row.szMemo, strnlen(row.szMemo, kMemoBytes)};
}

// Stores a GBK comment into a row: whole with its terminator when it fits, else its first 64 bytes.
inline void SetMemo(BookMove& row, std::string_view gbk) {
  std::memset(row.szMemo, 0, kMemoBytes);
  std::memcpy(row.szMemo, gbk.data(), gbk.size() < kMemoBytes ? gbk.size() : kMemoBytes);
}

// The move of the left-right mirror image: both columns c become 14 - c, rows kept.
inline std::uint16_t MirrorBookMove(unsigned move) {
  return static_cast<std::uint16_t>(((move & 0xFFFF) ^ 0x0F0F) - 0x0101);
}

// Books converted from one foreign format keep their rows upside down: row y becomes 15 - y.
inline std::uint16_t FlipBookMoveRows(unsigned move) {
  return static_cast<std::uint16_t>((move & 0xFFFF) ^ 0xF0F0);
}

// A row that a list holds for a move without any book row.
inline BookMove EmptyBookRow() {
  BookMove row;
  row.nScore = kNoBookScore;
  return row;
}
