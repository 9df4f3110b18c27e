#pragma once
// The document's opening books as play uses them: the book lists follow every move the move
// handler plays, and an engine turn takes the move the books choose from the main list.
#include "book/book_lookup.h"
#include "play/move_handler.h"

#include <span>

namespace play {

// The move handler's neighbours when the program names none of its own: only the book lists.
class BookListNeighbours : public PlayNeighbours {
public:
    explicit BookListNeighbours(std::span<CBookSlot> books) : m_books(books) {}
    void RebuildBookLists(CChessGame& game) override { RefreshBookLists(game, m_books); }
    GameSnapshot SnapshotForPanes(const CChessGame& game) override;

private:
    std::span<CBookSlot> m_books;
};

// The books' move for the position from the main list as the last rebuild left it; 0 when none.
// Read under the book-list lock, which every rebuild takes.
MOVE ChooseListedBookMove(const CChessGame& game);

}  // namespace play
