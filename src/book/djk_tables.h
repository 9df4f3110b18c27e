#pragma once
// The game database: one SQLite file with every game (djkii, djkis) and every position a game
// passes through with the move played there (djkbk). The builder's game-database run writes it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "book/build_output.h"
#include "book/builder_reading.h"

class CChessGame;
class CChessRecord;

// Days since 1899-12-30 of a "%d-%d-%d" date (year, month, day); a day the month does not have
// gives the month's first day, anything else 0.
double OleDateOf(const std::string& date);

// The start position as vfen holds it: the FEN's first 64 bytes, a shorter text ending with a
// zero byte. A position whose side letter lies beyond the 64 bytes is kept whole instead, since
// every reader takes the field as text.
std::string DjkFenBlob(const std::string& fen);

// The 2048 16-bit entries of vstep, low byte first: entry 0 is 0, entry i the move i.
std::string DjkMoveBlob(const CChessGame& game, int moves);

// What the tables hold of an accepted game standing at its start position.
DjkGame DjkGameOf(const CChessGame& game, const CChessRecord& record, int moves);

// One row of djkbk: the position before a move (its key halves), the game, the ply and the move.
struct DjkBkRow {
    std::int32_t keyh = 0, keyl = 0;
    std::int32_t vno = 0, vstep = 0;
    std::uint16_t vnextmove = 0;
};

// The djkbk rows of game `number`, one per move, added to `rows`.
void AddDjkBkRows(int number, const DjkGame& game, std::vector<DjkBkRow>& rows);

// The three inserts of one game, prepared once on a connection and run again for each game.
class DjkRowWriter {
public:
    // Raises SqliteError.
    explicit DjkRowWriter(SqliteDb& db);
    // The rows of one game. Raises SqliteError.
    void WriteGame(int number, const DjkGame& game, int result);
    // The game's djkii and djkis rows alone; its djkbk rows are written by WritePositions.
    // Raises SqliteError.
    void WriteGameOnly(int number, const DjkGame& game, int result);
    // djkbk rows in the order given. Raises SqliteError.
    void WritePositions(std::span<const DjkBkRow> rows);

private:
    void WriteGameRow(int number, const DjkGame& game, int result);
    void WriteMoveList(int number, const DjkGame& game);

    struct PositionInsert {
        size_t rows;
        SqliteStatement statement;
    };

    SqliteStatement m_djkii, m_djkis;
    std::vector<PositionInsert> m_positionInserts;  // the largest first
};

class CDjkWriter {
public:
    // Opens the output (a copy of the target when merging), creates the tables in a new file,
    // reads the numbering base of a merge, begins the transaction and prepares the three inserts.
    // False with the reason.
    bool Prepare(const std::string& gbkTarget, bool merge, std::string* error);
    // Added to the running game count to number a game: 0 for a new file, the largest number + 1
    // for a merge.
    int NumberBase() const { return m_numberBase; }
    // The rows of one game; its position rows may go in later, with those of the games after it
    // (by the commit at the latest). Raises SqliteError.
    void WriteGame(int number, const DjkGame& game, int result);
    void Commit();
    bool PutInPlace(const std::function<void()>& release, const std::function<void()>& reopen, std::string* error) {
        return m_output.PutInPlace(release, reopen, error);
    }
    std::int64_t RowsWritten() const { return m_rowsWritten; }
    std::int64_t PositionRows() const { return m_positionRows; }

private:
    // Writes the held position rows ordered by position (see kSortedRunRows).
    void WriteHeldPositions();

    BuildOutput m_output;
    std::optional<DjkRowWriter> m_rows;
    std::vector<DjkBkRow> m_heldPositions;
    int m_numberBase = 0;
    std::int64_t m_rowsWritten = 0;
    std::int64_t m_positionRows = 0;
    bool m_indexesLater = false;  // a new file: its indexes are made at the commit
};
