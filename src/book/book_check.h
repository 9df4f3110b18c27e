#pragma once
// Whether a book's table and indexes agree, worked out on a thread and a read-only connection of
// its own, so that neither the book lock nor the slot's connection waits for it: the look-ups go
// on while a large book is checked. A damaged index finds no row that is there, so an update
// would write nothing and an added game would add its rows a second time; the writes ask for the
// verdict and wait for it. Checked once an opening: the slot's own writes keep a sound book sound.
// A book opened again unchanged takes the verdict kept from before (book_check_memory.h) instead.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/sqlite_db.h"

// The check itself, on a connection of the caller's: whether each index of the book table holds
// the rows of the table (their number, and sums of their ids and values that tie each value to
// its row), read in one snapshot; a page SQLite finds malformed on the way fails it too. An index
// that cannot be summed so (of expressions, or of some of the rows) gets SQLite's full check.
// The full check looks each row up in each index, 26 ms a megabyte of book, 6 s for a book of
// 100,000 games: the sums read the table once and each index once, from end to end. Raises
// SqliteError when the book cannot be read (a stop asked through SqliteDb::stopWhen included).
bool BookTableIsSound(SqliteDb& db);

class BookCheck {
public:
    // Starts checking the book that `book` has open; fails like SqliteDb::openReadOnlyBeside.
    explicit BookCheck(const SqliteDb& book);
    // A verdict known already, kept from an earlier check of the same version of the file.
    explicit BookCheck(bool rememberedVerdict) : m_sound(rememberedVerdict) {}
    BookCheck(const BookCheck&) = delete;
    BookCheck& operator=(const BookCheck&) = delete;
    // Stops a check still running (its verdict is then "not sound") and waits for its thread.
    ~BookCheck();

    // Waits for the verdict: true when the table and its indexes agree. A book that could not be
    // read through is not sound.
    bool Sound();
    // The verdict without waiting: nothing while the check runs.
    std::optional<bool> Verdict();
    // Ends a check still running: its verdict is then "not sound".
    void Stop() { m_stop = true; }

private:
    void Run();

    SqliteDb m_db;  // the check's own, used on its thread alone and closed before the verdict
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::optional<bool> m_sound;
    std::thread m_thread;
};
