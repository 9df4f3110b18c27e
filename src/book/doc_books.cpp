#include "book/doc_books.h"

namespace play {

GameSnapshot BookListNeighbours::SnapshotForPanes(const CChessGame& game) {
    std::lock_guard lock(g_csBookMoves);
    return std::make_shared<const CChessGame>(game);
}

MOVE ChooseListedBookMove(const CChessGame& game) {
    std::lock_guard lock(g_csBookMoves);
    return static_cast<MOVE>(::ChooseBookMove(game));
}

}  // namespace play
