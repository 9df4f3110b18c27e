#pragma once
// What the move-history pane shows, as plain text: its six columns, the cells of a row of the
// main game's record, and the game text of the box under the grid. Row r stands for history entry
// r; row 0 is the start of the game. All texts are GBK.
#include <span>
#include <string>

class CChessGame;

struct HistoryColumn {
    const char* header;
    int width;  // pixels
};

inline constexpr int kHistoryColumns = 6;
inline constexpr int kHistoryFirstRows = 2048;  // virtual rows at first; the grid grows by 64
inline constexpr int kHistoryRowStep = 64;

std::span<const HistoryColumn> HistoryColumnsTable();

// How a row was filled: read on demand from the record, or written once as its move came in (a
// missing notation then reads "err", and the number cell of a black move holds one blank).
enum class HistoryCellSource { Record, AddedMove };

struct HistoryRowCells {
    std::string cells[kHistoryColumns];
    bool redCaptured = false;  // the captured piece's name is drawn in orange-red
};

// Whether row r holds a move: 1 <= r <= the game's last ply and its history entry is nonzero.
bool HistoryRowFilled(const CChessGame& game, int row);
// The cells of row r; all empty for a row without a move (row 0 shows the start and its key).
HistoryRowCells HistoryRow(const CChessGame& game, int row, HistoryCellSource source = HistoryCellSource::Record);

// The box's text when row r is chosen: the ply's comment in braces, the start FEN, then the moves
// up to ply r two to a line (a game that black began opens with a line for black's move alone).
std::string HistoryGameText(const CChessGame& game, int row);

// The comment a user meant by editing the game text `shown` of a row into `edited` (both with
// CR LF lines): what was typed around the generated lines, out of its braces when the comment was
// shown in them, else added to `oldComment`, which the box did not show. When the generated lines
// themselves were changed, the whole edited text is kept, so nothing typed is lost.
std::string CommentFromEditedGameText(const std::string& edited, const std::string& shown,
                                      const std::string& oldComment);

// The virtual row count after a move at history index i came in: it grows by 64 once the rows
// run out.
int HistoryRowsAfterAdd(int rows, int addedIndex);
