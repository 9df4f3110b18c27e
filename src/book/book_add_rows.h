#pragma once
// The rows that adding games changes, kept in memory between the reading and the writing. The
// games taken since the last write are folded in at once: each position they reach is read from
// the book once (not once a ply), all of them in one pass in the order of their keys, the games'
// moves are folded into the rows in memory in the order the games were taken, and the changed
// and new rows are written back at once: stored rows updated by id in id order, new rows a few
// dozen to a statement in key order (in id order into a book started empty). Adding a game ply
// by ply cost about 36 k instructions a ply (a read of both keys' rows, then an insert or an
// update by key, each a statement of its own) and held a collection to a few hundred games a
// second. The keys are hashes: read game by game, every key landed on a page of the key index of
// its own (200,000 keys looked up in a book of 100,000 games took 13 microseconds each); in key
// order the reads walk the index once (under 5).
// The rows come out as adding the games ply by ply, one after the other, writes them: the same
// values and the same ids.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "book/book_move.h"
#include "book/book_slot.h"
#include "book/book_statements.h"
#include "book/book_stored_keys.h"
#include "platform/sqlite_db.h"

class BookAddRows {
public:
    // flippedBook: the book stores its moves with the board's rows reversed.
    BookAddRows(SqliteDb& db, bool flippedBook);

    // Takes the moves of one side (red 1, black 0) between two plies, to be folded into the rows
    // at the next Write, counting the result (RESULT_* codes) for the mover, as CBookSlot::AddGame
    // describes. Nothing is read until then.
    void AddGame(const BookGameLine& game, int red, int startPly, int endPly, const AddGameOptions& options,
                 int result);
    // Enters the positions of the games taken since the last Write and returns how many of them
    // the next Write looks up in the book: for a book this object started empty, only those whose
    // keys it may have written. Raises SqliteError.
    std::size_t PositionsToRead();
    // Reads the positions of the games taken since the last Write, folds the games into the rows
    // in the order they were taken, writes the changed and new rows, and forgets them: the games
    // of the next Write read their positions again, but which keys were written is kept. Raises
    // SqliteError, possibly after part of the rows: the caller rolls back and drops this object.
    void Write();
    // The book holds no row but those this object writes: a key it never wrote has none and is
    // not looked up. For a book found empty in the transaction that writes it.
    void StartWithEmptyBook();
    bool Changed() const { return !m_changed.empty(); }

private:
    // Columns an update writes; a stored row's other columns stay as the file has them.
    enum : std::uint8_t { kScore = 1, kWin = 2, kDraw = 4, kLost = 8, kValid = 16, kMemo = 32, kAll = 63 };
    static constexpr std::uint32_t kNoRow = UINT32_MAX;
    static constexpr std::uint32_t kNoPosition = UINT32_MAX;
    struct Row {
        std::int64_t id;
        BookKey key;    // the key the row was read or written under
        unsigned move;  // as the board has it
        int score, win, draw, lost, valid;
        std::string memo;      // as stored: UTF-8 and a terminating zero
        std::uint8_t columns;  // written since the last Write; kAll for a new row
        bool stored;
        std::uint32_t next = kNoRow;  // the position's next row
    };
    // The rows of one stored key value, in ascending id as the key index gives them: a chain
    // through the rows (most positions hold one row; a vector each cost a malloc a position).
    struct Position {
        std::uint32_t first = kNoRow, last = kNoRow;
    };

    // A game taken and not yet folded in: its plies to write, from m_plies.
    struct TakenGame {
        std::size_t firstPly, plies;
        AddGameOptions options;
        book_sql::Outcome outcome;
    };
    // A ply to write: the move and the keys of the position before it.
    struct TakenPly {
        BookKey key, mirrorKey;
        unsigned move;
    };
    // Enters the positions of the taken plies' keys, in the order of the keys; those to read from
    // the book go to m_unread. Keys of the upper half that SQLite stores as one value share a
    // position.
    void EnterPositions();
    // The position of an entered key of the upper half whose stored value is the key's, or
    // kNoPosition.
    std::uint32_t FindStoredAlike(BookKey key);
    // Reads the rows of m_unread's positions, in the order of their keys.
    void ReadUnread();
    void ReadRows(const std::pair<BookKey, std::uint32_t>* keys, int count);
    void Fold(const TakenGame& game);
    double StoredValue(BookKey key);
    void AddPly(std::size_t ply, const AddGameOptions& options, book_sql::Outcome outcome);
    void Update(std::uint32_t position, unsigned move, std::uint32_t first, const AddGameOptions& options,
                book_sql::Outcome outcome);
    void Append(std::uint32_t position, BookKey key, unsigned move, const AddGameOptions& options,
                book_sql::Outcome outcome);
    void Touch(std::uint32_t row, std::uint8_t columns);
    // Enters a row made last at the end of the position's chain.
    void Link(std::uint32_t position, std::uint32_t row);
    // The first row of the position for the move, or kNoRow.
    std::uint32_t FindRow(std::uint32_t position, unsigned move) const;
    void WriteUpdates();
    void WriteNewRows();
    // Forgets the games and the rows, but not which keys were written.
    void ForgetRows();
    // Enters the keys of the new rows in m_writtenKeys, which grows when crowded.
    void KeepWrittenKeys(const std::vector<std::uint32_t>& rows);
    unsigned StoredMove(unsigned move) const;

    SqliteDb& m_db;
    bool m_flipped;
    std::vector<TakenGame> m_games;
    std::vector<TakenPly> m_plies;
    // The positions of each taken ply's key and mirror key, two a ply; empty until entered.
    std::vector<std::uint32_t> m_plyPositions;
    std::vector<std::pair<BookKey, std::uint32_t>> m_unread;  // keys to read, with their positions
    std::vector<Row> m_rows;
    std::vector<Position> m_positions;
    // The keys of the upper half entered, in ascending order, with their positions: their
    // neighbours may share their stored value.
    std::vector<std::pair<BookKey, std::uint32_t>> m_upperKeys;
    std::vector<std::uint32_t> m_changed;  // rows with columns to write
    std::int64_t m_nextId = 0;             // 0 until the first new row asks
    bool m_ownRowsOnly = false;
    BookStoredKeys m_writtenKeys;  // with m_ownRowsOnly: the keys written
};
