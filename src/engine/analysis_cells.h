#pragma once
// What the analysis pane shows of the engine's analysis records: the rows newest first, the kind
// word with its bound mark, and the texts of the depth, time, score and line cells. No window
// here: the pane asks for a cell and paints what it gets.
#include <string>
#include <vector>

#include "engine/engine_output.h"

// Columns of the analysis grid.
enum AnalysisColumn { AC_KIND = 0, AC_DEPTH, AC_TIME, AC_SCORE, AC_LINE, AC_COUNT };

// The header texts (GBK): "类型", "深度", "时间", "红方分数", "主要变例".
const char* AnalysisHeader(int column);

// Widths in pixels of the first four columns; the line column takes the rest less a margin.
inline constexpr int kAnalysisColumnWidths[4] = {58, 41, 43, 64};
inline constexpr int kAnalysisLineMargin = 27;
inline constexpr int kAnalysisRowHeight = 28;
// Rows of the grid without records, the header row included.
inline constexpr int kAnalysisMinRows = 4;
// The width of the line column in a pane this wide; never below 0.
int AnalysisLineWidth(int paneWidth);

struct AnalysisCell {
    std::string text;  // GBK
    bool bold = false;
};

// The records one update shows: what the control thread had written when it posted.
class AnalysisRows {
public:
    // Takes the records (oldest first) and the count the update named; a record just past the
    // count that already has its depth counts too. Returns the number shown.
    int Update(std::vector<ENGINE_INFO> records, int count);
    // No records shown (reset and clear).
    void Clear();
    int Shown() const { return m_shown; }
    // Grid rows under the header: one per shown record, at least three.
    int RowCount() const;
    // Row r (from 1, under the header) shows record Shown() - r; empty past the last one and for
    // an empty record.
    AnalysisCell Cell(int row, int column) const;
    const ENGINE_INFO* RecordAt(int row) const;

private:
    std::vector<ENGINE_INFO> m_records;
    int m_shown = -1;
};

// The kind word of a record and its bound mark: kind 7 "分析", 4 or 21 "后台", others "前台";
// bound 1 "(L)", 2 "(U)", 3 "(E)" in bold, an exact score the bare word.
AnalysisCell AnalysisKindCell(const ENGINE_INFO& record);

class CChessGame;

// The moves of a principal variation (Chinese notation, each move 8 bytes and a blank) played on
// `game` from where it stands: a move that cannot be read or that the piece cannot make is
// skipped, the rest are played. At most 255 moves; reading stops at a zero byte or the end.
std::vector<unsigned short> ReplayAnalysisLine(CChessGame& game, const std::string& line);
