#include "book/book_pane_edits.h"

#include <mutex>

#include "book/book_lookup.h"
#include "book/book_slots.h"

int PaneChosenBook(BookListKind kind) {
    std::lock_guard lock(g_csBookMoves);
    if (kind == BookListKind::Aux) return g_nAuxBookSlot;
    return g_nMainBookSel != 0 ? g_nMainBookSel : g_nMainBookSlot;
}

void RebuildPaneLists(CChessGame& game, std::span<CBookSlot> slots, BookListKind pane) {
    std::lock_guard lock(g_csBookMoves);
    if (pane == BookListKind::Main)
        RefreshBookLists(game, slots);
    else
        GetSlotBookMoves(game, slots, g_nAuxBookSlot, 1);
}

namespace {

bool RunEdit(CBookSlot& book, const CChessGame& game, const BookEdit& edit) {
    const unsigned move = edit.row.wMove;
    switch (edit.kind) {
        case BookEditKind::Update:
            return book.UpdateMove(game.m_key, edit.row, game.m_mirrorKey, MirrorBookMove(move));
        case BookEditKind::Insert:
            return book.InsertMove(game.m_key, edit.row, game.m_mirrorKey, MirrorBookMove(move));
        case BookEditKind::Delete:
            return book.DeleteMove(game.m_key, move, game.m_mirrorKey, MirrorBookMove(move));
        case BookEditKind::Purge:
            return book.PurgeInvalidMoves();
    }
    return false;
}

}  // namespace

BookEditResult ApplyBookEdit(CChessGame& game, std::span<CBookSlot> slots, const BookEdit& edit) {
    WaitForBookCheck(slots, edit.slot);
    std::lock_guard lock(g_csBookMoves);
    game.ComputeKeys();
    BookEditResult result = BookEditResult::NotApplied;
    // An insert is tested too: a row of a list that no longer belongs to the position would go
    // into the book under a position the move was never listed for.
    const bool keyFits = !edit.keyTest || edit.kind == BookEditKind::Purge || edit.row.nKey == game.m_key ||
                         edit.row.nKey == game.m_mirrorKey;
    if (keyFits && edit.slot >= 0 && edit.slot < static_cast<int>(slots.size()) &&
        slots[static_cast<size_t>(edit.slot)].IsOpen()) {
        CBookSlot& book = slots[static_cast<size_t>(edit.slot)];
        // The list shows one book's rows; an insert may go to another book, which may hold the
        // move already. Its row is kept, so the values typed in are not written.
        const bool held = edit.kind == BookEditKind::Insert &&
                          book.HoldsMove(game.m_key, edit.row.wMove, game.m_mirrorKey, MirrorBookMove(edit.row.wMove));
        if (book.FileGone())
            result = BookEditResult::FileGone;
        else if (held)
            result = BookEditResult::AlreadyThere;
        else
            result = RunEdit(book, game, edit) ? BookEditResult::Written : BookEditResult::Failed;
    }
    // Both lists, whichever pane made the change: the auxiliary book may be the one the main
    // list shows, and the engine's book move is chosen from the main list.
    RefreshBookLists(game, slots);
    return result;
}
