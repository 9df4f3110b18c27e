#include "engine/analysis_cells.h"

#include <algorithm>
#include <cstring>

#include "core/chess_game.h"
#include "platform/format_text.h"

namespace {

constexpr const char* kHeaders[AC_COUNT] = {
    "类型", "深度", "时间", "红方分数", "主要变例",
};

constexpr const char* kAnalysing = "分析";
constexpr const char* kPondering = "后台";
constexpr const char* kSearching = "前台";

}  // namespace

const char* AnalysisHeader(int column) { return column >= 0 && column < AC_COUNT ? kHeaders[column] : ""; }

int AnalysisLineWidth(int paneWidth) {
    int width = paneWidth - kAnalysisLineMargin;
    for (int fixed : kAnalysisColumnWidths) width -= fixed;
    return std::max(width, 0);
}

AnalysisCell AnalysisKindCell(const ENGINE_INFO& record) {
    AnalysisCell cell;
    cell.text = record.kind == 7 ? kAnalysing : record.kind == 4 || record.kind == 21 ? kPondering : kSearching;
    static constexpr const char* kBounds[] = {"", "(L)", "(U)", "(E)"};
    if (record.bound >= 1 && record.bound <= 3) {
        cell.text += kBounds[record.bound];
        cell.bold = true;
    }
    return cell;
}

int AnalysisRows::Update(std::vector<ENGINE_INFO> records, int count) {
    m_records = std::move(records);
    count = std::clamp(count, 0, static_cast<int>(m_records.size()));
    m_shown = count;
    if (count < EngineInfoTable::kMaxRecords && count < static_cast<int>(m_records.size()) &&
        m_records[count].depthText[0] != '\0')
        ++m_shown;
    m_records.resize(static_cast<std::size_t>(m_shown));
    return m_shown;
}

void AnalysisRows::Clear() {
    m_records.clear();
    m_shown = -1;
}

int AnalysisRows::RowCount() const { return std::max(m_shown, kAnalysisMinRows - 1); }

const ENGINE_INFO* AnalysisRows::RecordAt(int row) const {
    if (row < 1 || row > m_shown) return nullptr;
    const ENGINE_INFO& record = m_records[static_cast<std::size_t>(m_shown - row)];
    return record.line.empty() ? nullptr : &record;
}

AnalysisCell AnalysisRows::Cell(int row, int column) const {
    const ENGINE_INFO* record = RecordAt(row);
    if (!record) return {};
    switch (column) {
        case AC_KIND:
            return AnalysisKindCell(*record);
        case AC_DEPTH:
            return {std::string(record->depthText, strnlen(record->depthText, sizeof record->depthText)), false};
        case AC_TIME:
            return {platform::FormatText("%.1f", static_cast<double>(record->time)), false};
        case AC_SCORE:
            return {platform::FormatText("%d", record->score), false};
        case AC_LINE:
            return {record->line, false};
        default:
            return {};
    }
}

std::vector<unsigned short> ReplayAnalysisLine(CChessGame& game, const std::string& line) {
    constexpr std::size_t kMaxMoves = 255;
    std::vector<unsigned short> moves;
    for (std::size_t at = 0; at + 8 <= line.size() && line[at] != '\0' && moves.size() < kMaxMoves; at += 9) {
        const MOVE move = game.ChineseToMove(std::string_view(line).substr(at, 8));
        if (move == 0 || !game.IsPseudoLegal(move)) continue;
        game.MakeMove(move);
        moves.push_back(move);
    }
    return moves;
}
