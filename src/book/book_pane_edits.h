#pragma once
// What the book panes do to a book: mark a move allowed or not, edit, insert or delete its row,
// and purge the not-allowed rows, each followed by the rebuild of the book lists. The pane
// decides which book and row; these run the change under the book-list lock.
#include <span>

#include "book/book_list_snapshot.h"
#include "book/book_slot.h"

// The book a pane's edit commands act on: for the main pane a book number (slot + 1) from the
// selector, else from the supplying slot, 0 when neither names one; for the auxiliary pane the
// auxiliary slot itself.
int PaneChosenBook(BookListKind kind);
// The slot a pane's book number names.
inline int SlotOfPaneBook(BookListKind kind, int book) { return kind == BookListKind::Main ? book - 1 : book; }

enum class BookEditKind { Update, Insert, Delete, Purge };

struct BookEdit {
    BookEditKind kind = BookEditKind::Update;
    int slot = -1;
    BookMove row;         // the row to write (Update, Insert); for Delete its move and key
    bool keyTest = true;  // the row's key must be the position's or its mirror's
};

enum class BookEditResult {
    Written,       // the book holds the change
    NotApplied,    // the row belongs to another position, or the book is not open: nothing written
    AlreadyThere,  // an insert into a book that holds the move already: its row stays as it is
    FileGone,      // the book's file was deleted or replaced since it was opened: nothing written
    Failed,        // the book refused the write; it holds what it held before
};

// Runs the change and rebuilds both book lists, all under the book-list lock. The game's mirror
// key is recomputed from the board first, as a position set up by hand may not have it.
BookEditResult ApplyBookEdit(CChessGame& game, std::span<CBookSlot> slots, const BookEdit& edit);

// Rebuilds the lists a pane shows after it changed a book or its choice, under the lock.
void RebuildPaneLists(CChessGame& game, std::span<CBookSlot> slots, BookListKind pane);
