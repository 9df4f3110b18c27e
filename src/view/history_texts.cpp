#include "view/history_texts.h"

#include <cstdio>
#include <cstring>

#include "core/chess_game.h"
#include "view/view_copy.h"

namespace {

constexpr HistoryColumn kColumns[kHistoryColumns] = {
    {"No.", 32}, {"着法", 72}, {"属性", 48}, {"时间", 72}, {"估值", 72}, {"局面", 128},
};

// 将车炮马象士卒 / 帅车炮马相仕兵, in the order of the piece pictures.
const char* const kPieceNames[2][7] = {{"将", "车", "炮", "马", "象", "士", "卒"},
                                       {"帅", "车", "炮", "马", "相", "仕", "兵"}};

constexpr const char* kStartRow = "==开始==";

// The game text is built in a buffer of 102400 bytes: the comment fits up to 102376 bytes, and a
// move line is added while the text is at most 102380 bytes long.
constexpr std::size_t kLongestComment = 102376;
constexpr std::size_t kLongestTextBeforeLine = 102380;

// The stored notation of a ply up to its first zero byte, at most 8 bytes ("%.8s").
std::string StoredNotation(const CChessGame& game, int ply) {
    if (ply < 0 || ply >= MAX_PLIES) return {};
    return std::string(game.m_notation[ply], strnlen(game.m_notation[ply], 8));
}

std::string Number(long long value) { return std::to_string(value); }

std::string KeyText(uint64_t key) {
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(key >> 32), static_cast<unsigned>(key));
    return text;
}

}  // namespace

std::span<const HistoryColumn> HistoryColumnsTable() { return kColumns; }

bool HistoryRowFilled(const CChessGame& game, int row) {
    return row >= 1 && row < game.m_nLastPly && row < MAX_PLIES && game.m_history[row] != 0;
}

HistoryRowCells HistoryRow(const CChessGame& game, int row, HistoryCellSource source) {
    HistoryRowCells out;
    if (row == 0) {
        out.cells[1] = kStartRow;
        out.cells[5] = KeyText(game.m_keyHistory[0]);
        return out;
    }
    const bool added = source == HistoryCellSource::AddedMove;
    if (!added && !HistoryRowFilled(game, row)) return out;
    if (row < 0 || row >= MAX_PLIES) return out;
    const HISTORY_ENTRY entry = game.m_history[row];
    out.cells[0] = row % 2 ? Number((row + 1) / 2) : (added ? " " : "");
    const std::string notation = StoredNotation(game, row);
    out.cells[1] = notation.size() < 8 ? (added ? "err" : "??") : notation;
    const int captured = static_cast<int>(entry >> 16 & 0x3F);
    if (const int slot = PieceImageIndex(captured); slot >= 0) {
        out.redCaptured = captured >= 32;
        out.cells[2] = kPieceNames[captured >= 32][slot % 7];
    }
    if (entry >> 24 != 0) out.cells[2] += "!!";
    out.cells[3] = Number(game.m_moveTime[row]);
    out.cells[4] = Number(game.m_score[row]);
    out.cells[5] = KeyText(game.m_keyHistory[row]);
    return out;
}

std::string HistoryGameText(const CChessGame& game, int row) {
    std::string text;
    if (row >= 1 && row < MAX_PLIES && !game.m_comments[row].empty() && game.m_comments[row].size() <= kLongestComment)
        text += "{" + game.m_comments[row] + "}\r\n";
    text +=
        "[FEN \"" + std::string(game.m_szStartFen, strnlen(game.m_szStartFen, sizeof game.m_szStartFen)) + "\"]\r\n";
    if (row <= 0) return text;
    auto addLine = [&](int number, int first, int second) {
        if (text.size() > kLongestTextBeforeLine) return;
        text += Number(number) + "." + StoredNotation(game, first);
        if (second <= row) text += " " + StoredNotation(game, second);
        text += "\r\n";
    };
    int j = 0;
    if (game.m_nStartSide == SIDE_BLACK) {
        if (text.size() <= kLongestTextBeforeLine) text += "1.         " + StoredNotation(game, 1) + "\r\n";
        for (j = 2; j <= row; j += 2) addLine(j / 2 + 1, j, j + 1);
    } else {
        for (j = 0; j + 1 <= row; j += 2) addLine(j / 2 + 1, j + 1, j + 2);
    }
    return text;
}

namespace {

std::string TrimmedLines(std::string text) {
    const std::size_t first = text.find_first_not_of(" \r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \r\n") - first + 1);
}

std::string JoinedLines(const std::string& first, const std::string& second) {
    if (first.empty()) return second;
    if (second.empty()) return first;
    return first + "\r\n" + second;
}

// "{old} and more" is the shown comment edited: its braces go, whatever was typed inside stays.
std::string OutOfBraces(std::string text) {
    const std::size_t close = text.rfind('}');
    if (text.empty() || text.front() != '{' || close == std::string::npos) return text;
    text.erase(close, 1);
    return TrimmedLines(text.substr(1));
}

}  // namespace

std::string CommentFromEditedGameText(const std::string& edited, const std::string& shown,
                                      const std::string& oldComment) {
    const bool commentShown = !shown.empty() && shown.front() == '{';
    const std::size_t generatedAt = shown.find("[FEN \"");
    const std::string generated = generatedAt == std::string::npos ? shown : shown.substr(generatedAt);
    const std::size_t at = edited.find(generated);
    if (at == std::string::npos) return commentShown ? edited : JoinedLines(oldComment, edited);
    std::string typed =
        JoinedLines(TrimmedLines(edited.substr(0, at)), TrimmedLines(edited.substr(at + generated.size())));
    return commentShown ? OutOfBraces(std::move(typed)) : JoinedLines(oldComment, typed);
}

int HistoryRowsAfterAdd(int rows, int addedIndex) { return addedIndex + 2 >= rows ? rows + kHistoryRowStep : rows; }
