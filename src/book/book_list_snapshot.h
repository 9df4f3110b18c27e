#pragma once
// A copy of one book list of the main game, taken under the book-list lock, from which the book
// panes draw: the control thread rebuilds the lists (with trial moves on the same board) while a
// pane paints, so a pane never reads the game's lists directly.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "book/book_move.h"
#include "core/chess_game.h"

enum class BookListKind { Main, Aux };

struct BookListSnapshot {
    int moves = 0;     // listed entries (the game's m_nMoves)
    int bookRows = 0;  // book rows of the list (m_nBookMoves or m_nBookMoves2)
    int ply = 1;
    std::uint64_t key = 0;
    MOVE recordedMove = 0;                                // the move the record holds at this ply (0 at its end)
    std::array<std::uint32_t, MAX_LIST_MOVES> entries{};  // MOVE with the list flags above it
    std::array<BookMove, MAX_LIST_MOVES> rows{};
    std::array<std::string, MAX_LIST_MOVES> chinese{};  // GBK notation on the board of the copy
    bool turned = false;                                // the view shows the board turned

    MOVE MoveAt(int row) const { return static_cast<MOVE>(entries[static_cast<size_t>(row)] & 0xFFFF); }
    bool HasBookRow(int row) const { return rows[static_cast<size_t>(row)].nScore != kNoBookScore; }
    // The first listed entry holding the move; -1 when none.
    int FindMove(unsigned move) const;
};

// Copies the list under the book-list lock; `turned`: the view shows the board turned.
BookListSnapshot TakeBookListSnapshot(const CChessGame& game, BookListKind kind, bool turned);

inline constexpr int kBookListColumns = 10;
// The header (GBK) and text (GBK) of a cell as the panes show it; rows at or past the listed
// entries are blank, and the book columns are blank for a move without book row.
std::string BookListHeader(int column);
std::string BookListCell(const BookListSnapshot& snapshot, int row, int column);
