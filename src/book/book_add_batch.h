#pragma once
// Games added to one book together, in one transaction for thousands of them. With the book's
// full synchronous setting every commit syncs the journal and the file, and a game's transaction
// of its own wrote about 140 pages and two syncs: adding games one at a time stayed under 200
// games a second. The games are taken in memory (BookAddRows) and, at each commit, the positions
// they reach are read in one pass in the order of their keys, the games folded into their rows,
// and the rows written. A failed read or write loses the games since the last commit, and
// Finish says so.
// A book whose table may refuse a row (a trigger or constraint of another program's making)
// takes each game at once under a savepoint of its own, so that a refused game is the one
// whose AddGame fails.
// From its first commit on, a batch's page cache may grow to kCacheKiB: each game's keys land on
// pages all over the key index, and with the book's own 8,000 pages (32 MB) a book of 20,000
// games or more spilled changed pages to the log before each commit and read them back, and read
// the index again at the next commit (two hundred thousand pages of each for 2,000 games into a
// book of 30,000, which went in at a third of the rate of the first 6,000). A commit that looks
// up more positions than that cache holds pages lets it grow before it reads: each position
// lands on a page of the key index of its own, which the write changes again (1,125 games into
// books of 100,000 and 300,000 games went in at 0.69-0.78 of the rate of SQLite alone writing
// their new rows with the book's own cache, at 0.80-0.97 with the larger one). One game, as the
// insert command adds it, keeps the book's own cache. The pages are only taken as they are read;
// the cache shrinks back when the batch ends, so the look-ups after it hold no more than before.
// A large book commits less often: the keys are hashes, so a commit of a few thousand games adds
// to nearly every page of the key index and writes them all again (the index of a book of
// 100,000 games is 44,000 pages, and 2,000 games add 190,000 rows to it). The games between two
// commits grow with the book, up to kMostAddsPerCommit, so that each commit writes about as many
// pages a game; a batch cut short still loses only the games since its last commit.
#include <cstdint>
#include <optional>
#include <string>

#include "book/book_add_rows.h"
#include "book/book_slot.h"

class BookAddBatch {
public:
    // AddGame calls (a game's red and black moves are two) between commits: kAddsPerCommit, or
    // one for each kRowsPerAdd rows the book holds as the commit's transaction begins, up to
    // kMostAddsPerCommit (the rows of 20,000 games in memory, about 200 MB).
    static constexpr int kAddsPerCommit = 4000;
    static constexpr std::int64_t kRowsPerAdd = 200;
    static constexpr int kMostAddsPerCommit = 40000;
    // The page cache after the batch's first commit: the key index's pages of a book of 100,000
    // games and the pages the commit of 2,000 games into it changes.
    static constexpr std::int64_t kCacheKiB = 512 * 1024;

    explicit BookAddBatch(CBookSlot& slot) : m_slot(slot) {}
    BookAddBatch(const BookAddBatch&) = delete;
    BookAddBatch& operator=(const BookAddBatch&) = delete;
    // Commits what was added since the last commit (the caller returned early) and gives the
    // book its own page cache back.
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
    // The additions before the next commit, for a book of its size (its highest row id).
    void SizeTheCommit();
    // Lets the page cache grow to kCacheKiB unless it holds `pages` pages already.
    void GrowCacheFor(std::int64_t pages);
    void AfterAdd(bool added);

    CBookSlot& m_slot;
    std::optional<SqliteTransaction> m_transaction;
    // The rows of the games added since the last commit; none while each game is written at once.
    std::optional<BookAddRows> m_rows;
    std::string m_marksAtCommit;               // the book's change marks after the last commit
    std::optional<std::string> m_cacheBefore;  // the connection's cache_size before the batch grew it
    int m_addsSinceCommit = 0;
    int m_addsPerCommit = kAddsPerCommit;
    bool m_lost = false;
};
