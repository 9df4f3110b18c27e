#pragma once
// One open opening book: a SQLite file holding the table qvvyn, one row per position and move.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/book_check.h"
#include "book/book_check_memory.h"
#include "book/book_move.h"
#include "platform/sqlite_db.h"

class CChessGame;

// How a game's moves are written into a book (the insert dialog's choices).
struct AddGameOptions {
    int score = 0;             // fixed move score (without Cumulate)
    bool ForceValid = false;   // rows of a lost game or of a game without result are allowed rows
    bool IgnoreScore = false;  // existing rows keep their score
    bool AppendMemo = false;   // the memo is appended to an existing row's comment
    std::string memo;          // GBK comment for every row written
    bool Cumulate = false;     // the score accumulates the result weights instead of the fixed score
    bool MScore = false;       // the score cap below applies
    bool NCount = false;       // existing rows keep their game counts
    // The book builder's weights and cap (ReadAddGameSettings); used only with Cumulate / MScore.
    int nWinWeight = 2;
    int nDrawWeight = 1;
    int nLostWeight = 0;
    bool bMaxScore = false;
    bool bFixScore = false;
    int nMaxScore = 32767;
};

// A stored comment (UTF-8 with its terminating zero, as the column holds it) in GBK: the text up
// to the zero, the column's own size bounding the read; a byte that is no character becomes '?'
// rather than hiding the rest.
std::string CommentFromStored(std::string utf8);

// Fills the weights (with Cumulate) and the cap (with MScore) from the book builder's keys of
// section "EngingSet" in the settings file; the other fields stay as they are.
void ReadAddGameSettings(AddGameOptions& options);

// The recorded moves of a game as AddGame reads them: history entries 1..lastPly-1 hold the
// moves (low 16 bits), keys[k] and mirrorKeys[k] the keys of the position after k moves.
struct BookGameLine {
    int startSide = 32;
    int lastPly = 1;
    const std::uint32_t* history = nullptr;
    const BookKey* keys = nullptr;
    const BookKey* mirrorKeys = nullptr;
};
// The line of a game read or played on the board; it points into the game.
BookGameLine BookLine(const CChessGame& game);

class CBookSlot {
public:
    // Book types of the book list.
    static constexpr int kOwnBook = 0;
    static constexpr int kGorseBook = 1;
    static constexpr int kFlippedBook = 2;  // stored with the board's rows reversed, read and written so

    CBookSlot();
    ~CBookSlot();
    CBookSlot(const CBookSlot&) = delete;
    CBookSlot& operator=(const CBookSlot&) = delete;

    // Opens an existing book file read-write. A name without '/' is a file of the book folder
    // "VYN/" in the program folder. The slot stays closed when the file is missing, is not a
    // database or has no table qvvyn with the format's columns in their order; the tried path is
    // kept in m_szPath either way.
    void Open(const std::string& name);
    void Close();
    bool IsOpen() const { return m_db.isOpen(); }
    // The open book's file was deleted or replaced while open: it still reads as it was, but a
    // write would go to a file no longer there.
    // The check of the book's table and indexes that the first write waits for; null while
    // closed. Callers that write under g_csBookMoves wait for it before they take the lock, so
    // that the other thread's look-ups do not wait on the check with them.
    std::shared_ptr<BookCheck> Check() const { return m_check; }
    bool FileGone() const { return m_db.mainFileMoved(); }

    // The rows stored under the key, at most 128, into rows the caller has zeroed.
    int QueryMoves(BookKey key, BookMove* rows);
    // QueryMoves of the key, then of the mirror key after them, in one statement (a lookup asks
    // every open book for both); rows holds 256. The mirror rows are returned as stored; rows
    // past the count are left undefined.
    int QueryMovesWithMirror(BookKey key, BookKey mirrorKey, BookMove* rows, int* mirrorRows);

    // Whether the book holds a row for the move, under the key or as the mirrored move under the
    // mirror key; false when closed or unreadable.
    bool HoldsMove(BookKey key, unsigned move, BookKey mirrorKey, unsigned mirrorMove);

    // The write operations return false when the slot is closed, its file is gone, the book's
    // table or indexes are damaged (checked once an opening, on a thread of its own from the
    // opening on; the first write waits for the verdict) or a statement fails; a failed operation
    // is rolled back whole.
    bool InsertMove(BookKey key, const BookMove& row, BookKey mirrorKey, unsigned mirrorMove);
    bool UpdateMove(BookKey key, const BookMove& row, BookKey mirrorKey, unsigned mirrorMove);
    bool DeleteMove(BookKey key, unsigned move, BookKey mirrorKey, unsigned mirrorMove);
    bool PurgeInvalidMoves();

    // Writes the moves of one side (red 1, black 0) between two plies into the book, counting
    // the result (RESULT_* codes) for the mover. All or nothing: a transaction of its own, or a
    // savepoint within a BookAddBatch's; false when closed or on failure.
    bool AddGame(const CChessGame& game, int red, int startPly, int endPly, const AddGameOptions& options, int result);
    bool AddGame(const BookGameLine& game, int red, int startPly, int endPly, const AddGameOptions& options,
                 int result);

    std::string m_szPath;  // GBK path of the book file; empty when the slot holds no book
    int m_nType = kOwnBook;
    int m_nSide = -1;  // 1 red to move only, 2 black to move only, 3 both, -1 none
    int m_bInUse = 0;

private:
    friend class BookAddBatch;  // holds a transaction and the added rows on m_db across games

    // The columns of a stored row that updates start from.
    struct StoredRow {
        int score = 0, win = 0, draw = 0, lost = 0;
        std::string commentGbk;
    };
    // The move as the file holds it, or as the board has it when given the stored move.
    unsigned StoredMove(unsigned move) const;
    bool FindRow(BookKey key, unsigned move, StoredRow* row = nullptr);
    bool FindMoveRow(BookKey key, unsigned move, BookKey mirrorKey, unsigned mirrorMove);
    void ReadRow(const SqliteQuery& found, BookKey key, BookMove& row) const;
    // The rows of the key, or of the key and then the mirror key (marked by a last column 0 or 1).
    SqliteQuery RowsOf(BookKey key, std::optional<BookKey> mirrorKey = std::nullopt) noexcept;
    // Runs a row write: key ?1, move ?2, the values as ?3, ?4, ... and the comment after them.
    void WriteRow(const std::string& sql, BookKey key, unsigned move, std::initializer_list<int> values,
                  const std::string& gbkComment);
    void DeleteRow(BookKey key, unsigned move);

    // Whether the book may be written: open, and its rows and indexes agree (waits for the check).
    bool Writable();
    // The check's verdict kept, or checking started, for the book just opened.
    void StartCheck();
    // Keeps the check's sound verdict for the version the closed book's file is left in, when
    // that version is the one checked or the checked one with this slot's writes alone.
    void KeepSound(const std::string& file, const std::string& walFile, bool wrote) const;

    SqliteDb m_db;
    std::shared_ptr<BookCheck> m_check;              // started as the book opens; null while closed
    std::optional<BookFileVersion> m_versionAtOpen;  // settled version of the file as it opened
    std::int64_t m_dataVersionAtOpen = 0;            // SQLite's count of other connections' commits
};
