#include "book/doc_books.h"

namespace play {

MOVE ChooseListedBookMove(const CChessGame& game) {
    std::lock_guard lock(g_csBookMoves);
    return static_cast<MOVE>(::ChooseBookMove(game));
}

}  // namespace play
