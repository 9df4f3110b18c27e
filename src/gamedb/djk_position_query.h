#pragma once
// For the position on the board: the stored games that passed through it (the listing), how
// often each next move was played there with what results, and the listing's rows one at a time.
//
// The listing is held in memory as numbers only and joined here from the tables' rows (kept by
// DjkTableCache), so that a query never writes into the user's file; the typed name reaches SQL
// only as a bound LIKE pattern. A row's names are read when it is shown.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/chess_game.h"
#include "gamedb/djk_table_cache.h"

class SqliteDb;

// Result filters by the selector's position: all, red won, draw, black won, not red won, not
// draw, not black won.
inline constexpr int kDjkFilterCount = 7;
inline constexpr int kDjkMaxMoveStats = 256;

struct DjkMoveStat {
    std::string move;  // Chinese notation, 8 GBK bytes
    MOVE wMove = 0;
    int win = 0, draw = 0, lost = 0, total = 0;
};

struct DjkCounts {
    int total = 0, redWin = 0, draw = 0, blackWin = 0;
};

struct DjkGameRow {
    int vresult = 0;
    std::string red, black;  // GBK, at most 126 bytes
    double vdate = 0;        // days since 1899-12-30
    int vnextmove = 0;
    int vno = 0;
};

class CDjkPositionQuery {
public:
    // Rebuilds the listing for the game's current position with the result filter (0..6, others
    // count as 0) and a GBK player name matched literally anywhere in either name, then counts it
    // and reads the next-move table. False when the file does not hold the game-database tables;
    // counters and table are then left as they were. Rows that `fill` read ahead for the file as
    // it is are taken from it.
    bool Rebuild(SqliteDb& db, const CChessGame& game, int filter, const std::string& gbkName,
                 DjkRowFill* fill = nullptr);
    // Narrows the listing to entry selection - 1 of the next-move table (0 or less: all games)
    // and recounts. False when no rebuild has read a table yet.
    bool SelectMove(int selection);
    // Forgets the listing (the pane is emptied); the next-move table stays.
    void Clear();

    const DjkCounts& Counts() const { return m_counts; }
    const std::vector<DjkMoveStat>& MoveStats() const { return m_moveStats; }
    // The selected next move, 0 when the listing holds every game of the position.
    MOVE SelectedMove() const { return m_selectedMove; }

    // Row r of the listing, read on first use; nothing for a row outside the listing or whose read
    // failed (so a command can never act on a game it did not see).
    std::optional<DjkGameRow> Row(SqliteDb& db, int row);

    // The grid column 1 header: the counts line, with no game the zero line.
    std::string HeaderText() const;
    // The next-move selector's lines: empty with no game, else the all-moves line and one per move.
    std::vector<std::string> SelectorLines() const;
    // Cell text of the grid: column 0 the result word, column 1 "red vs black date [move ]" with
    // the move in Chinese notation on the board of `game`.
    std::string CellText(SqliteDb& db, int row, int column, const CChessGame& game);

private:
    struct ListedGame {
        int vresult = 0;
        int vnextmove = 0;
        std::int64_t vno = 0;
    };

    std::vector<ListedGame> Listing(SqliteDb& db, const CChessGame& game, int filter, const std::string& gbkName,
                                    DjkRowFill* fill);
    // The games of the rows that pass the filter, in the listing's order.
    static std::vector<ListedGame> OrderedListing(const std::vector<DjkPositionRow>& rows,
                                                  const std::vector<DjkGameResult>& games, int filter);
    void Count();
    void CountMoves(const CChessGame& game);

    DjkTableCache m_tables;
    // By result, then next move and game number.
    std::vector<ListedGame> m_listing;
    // The listing's indexes of the selected next move's games.
    std::vector<int> m_selection;
    DjkCounts m_counts;
    std::vector<DjkMoveStat> m_moveStats;
    bool m_hasMoveStats = false;
    bool m_hasListing = false;
    MOVE m_selectedMove = 0;
    std::unordered_map<int, DjkGameRow> m_rows;
};

// "%Y-%m-%d" of an OLE automation date; empty for an undated game, whose date the builder and
// the import store as 0 (30 December 1899 is no game's real date).
std::string DjkDateText(double oleDate);
// The text, then a blank and the game's date when it has one.
std::string WithDjkDate(const std::string& text, double oleDate);
// A GBK name as a LIKE pattern (UTF-8) that matches it anywhere, '\' escaping % _ and itself.
std::string DjkNamePattern(const std::string& gbkName);
