#pragma once
// Games added to one book together, in one transaction for thousands of them. With the book's
// full synchronous setting every commit syncs the journal and the file, and a game's transaction
// of its own wrote about 140 pages and two syncs: adding games one at a time stayed under 200
// games a second. The games' rows are gathered in memory (BookAddRows) and written at each
// commit. A game that cannot be read in (a failed read of the book) leaves none of its rows
// while the games before and after it keep theirs, as when each game had its own transaction.
// A book whose table may refuse a row (a trigger or constraint of another program's making)
// takes each game at once under a savepoint of its own, so that a refused game is the one
// whose AddGame fails.
#include <optional>
#include <string>

#include "book/book_add_rows.h"
#include "book/book_slot.h"

class BookAddBatch {
public:
    // AddGame calls (a game's red and black moves are two) between commits.
    static constexpr int kAddsPerCommit = 4000;

    explicit BookAddBatch(CBookSlot& slot) : m_slot(slot) {}
    BookAddBatch(const BookAddBatch&) = delete;
    BookAddBatch& operator=(const BookAddBatch&) = delete;
    // Commits what was added since the last commit (the caller returned early).
    ~BookAddBatch();

    // CBookSlot::AddGame within the batch.
    bool AddGame(const BookGameLine& game, int red, int startPly, int endPly, const AddGameOptions& options,
                 int result);
    bool AddGame(const CChessGame& game, int red, int startPly, int endPly, const AddGameOptions& options, int result);

    // Writes and commits the games added since the last commit. False when that failed or the
    // book dropped an open transaction (a full disk, a failed write): games the batch already
    // took are then not in the book.
    bool Finish();

private:
    bool Begin();
    void AfterAdd(bool added);

    CBookSlot& m_slot;
    std::optional<SqliteTransaction> m_transaction;
    // The rows of the games added since the last commit; none while each game is written at once.
    std::optional<BookAddRows> m_rows;
    std::string m_marksAtCommit;  // the book's change marks after the last commit
    int m_adds = 0;
    bool m_lost = false;
};
