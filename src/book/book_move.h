#pragma once
// One row of an opening book in memory, and the square arithmetic that book rows need.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/book_move.h"

// A 64-bit position key as books store it.
using BookKey = std::uint64_t;

// Score that marks a legal move for which no open book holds a row.
inline constexpr int kNoBookScore = -32768;
// Rows of one position kept in a list, and read from one book under one key.
inline constexpr int kMaxBookRows = 128;
// Bytes of a comment kept in a row; a longer comment fills them all without a terminator.
inline constexpr int kMemoBytes = 64;

static_assert(sizeof(BookMove::szMemo) == kMemoBytes);

inline int DrawsOf(const BookMove& row) { return row.nTotal - row.nWin - row.nLost; }

// The comment of a row, never read past its 64 bytes.
inline std::string_view MemoOf(const BookMove& row) { return {row.szMemo, strnlen(row.szMemo, kMemoBytes)}; }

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
inline std::uint16_t FlipBookMoveRows(unsigned move) { return static_cast<std::uint16_t>((move & 0xFFFF) ^ 0xF0F0); }

// A row that a list holds for a move without any book row.
inline BookMove EmptyBookRow() {
    BookMove row;
    row.nScore = kNoBookScore;
    return row;
}
