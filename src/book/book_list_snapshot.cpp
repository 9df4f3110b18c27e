#include "book/book_list_snapshot.h"

#include "book/book_slots.h"
#include "core/notation.h"
#include "platform/format_text.h"

using platform::FormatText;

int BookListSnapshot::FindMove(unsigned move) const {
    for (int i = 0; i < moves; ++i)
        if (MoveAt(i) == (move & 0xFFFF)) return i;
    return -1;
}

BookListSnapshot TakeBookListSnapshot(const CChessGame& game, BookListKind kind, bool turned) {
    BookListSnapshot copy;
    const bool aux = kind == BookListKind::Aux;
    std::lock_guard lock(g_csBookMoves);
    copy.moves = std::clamp(game.m_nMoves, 0, MAX_LIST_MOVES);
    copy.bookRows = aux ? game.m_nBookMoves2 : game.m_nBookMoves;
    copy.ply = game.m_nPly;
    copy.key = game.m_key;
    if (game.m_nPly >= 1 && game.m_nPly < MAX_PLIES)
        copy.recordedMove = static_cast<MOVE>(game.m_history[game.m_nPly] & 0xFFFF);
    copy.turned = turned;
    const std::uint32_t* entries = aux ? game.m_moves2 : game.m_moves;
    const BookMove* rows = aux ? game.m_bookMoves2 : game.m_bookMoves;
    for (int i = 0; i < copy.moves; ++i) {
        copy.entries[static_cast<size_t>(i)] = entries[i];
        copy.rows[static_cast<size_t>(i)] = rows[i];
        copy.chinese[static_cast<size_t>(i)] = MoveToChinese(static_cast<MOVE>(entries[i] & 0xFFFF), game.m_board);
    }
    return copy;
}

std::string BookListHeader(int column) {
    static const char* const kHeaders[kBookListColumns] = {
        "No.", "着法", "分数", "胜率", "胜", "和", "负", "允许", "注释", "坐标",
    };
    return column >= 0 && column < kBookListColumns ? kHeaders[column] : "";
}

std::string BookListCell(const BookListSnapshot& snapshot, int row, int column) {
    if (row < 0 || row >= snapshot.moves) return {};
    const BookMove& b = snapshot.rows[static_cast<size_t>(row)];
    const MOVE move = snapshot.MoveAt(row);
    if (column >= 2 && column <= 8 && b.nScore == kNoBookScore) return {};
    switch (column) {
        case 0:
            return FormatText("%d", row + 1);
        case 1: {
            const std::string& text = snapshot.chinese[static_cast<size_t>(row)];
            return text.substr(0, strnlen(text.data(), std::min<size_t>(text.size(), 8)));
        }
        case 2:
            return FormatText("%d", b.nScore);
        case 3:
            if (b.nTotal == 0) return "?";
            return FormatText("%.1f%%", (b.nWin + DrawsOf(b) * 0.5) * 100.0 / b.nTotal);
        case 4:
            return FormatText("%d", b.nWin);
        case 5:
            return FormatText("%d", DrawsOf(b));
        case 6:
            return FormatText("%d", b.nLost);
        case 7:
            return b.sValid ? "√" : "×";
        case 8:
            return std::string(MemoOf(b));
        case 9:
            return MoveToIccs(snapshot.turned ? static_cast<MOVE>(0xFEFE - move) : move).substr(0, 4);
        default:
            return {};
    }
}
