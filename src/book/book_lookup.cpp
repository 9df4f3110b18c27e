#include "book/book_lookup.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "book/book_choice.h"

namespace {

constexpr int kMainList = 0;
constexpr int kAuxList = 1;
// The rows of a key and of its mirror key, 128 each.
using RowBuffer = std::array<BookMove, 2 * kMaxBookRows>;

// The pseudo-legal moves of the side to move, captures first: the moves book rows are matched to.
int GeneratedMoves(const CChessGame& game, uint32_t* list) {
    int n = game.GenCaptures(list);
    return n + game.GenQuietMoves(list + n);
}

bool ServesSideToMove(const CBookSlot& slot, int side) {
    return slot.m_nSide == 3 || (slot.m_nSide == 1 && side == SIDE_RED) || (slot.m_nSide == 2 && side == SIDE_BLACK);
}

// The rows a slot holds for the position: those of its key, then those of its mirror key turned
// into rows of the key (a symmetric position is asked once). 0 when the slot does not serve
// the side to move. Every row up to the count is written whole, so the buffer needs no clearing.
int SlotRows(CBookSlot& slot, const CChessGame& game, RowBuffer& rows) {
    if (!slot.IsOpen() || !ServesSideToMove(slot, game.m_nSide)) return 0;
    if (game.m_key == game.m_mirrorKey) return slot.QueryMoves(game.m_key, rows.data());
    int mirrored = 0;
    const int n = slot.QueryMovesWithMirror(game.m_key, game.m_mirrorKey, rows.data(), &mirrored);
    for (int i = n; i < n + mirrored; ++i) {
        rows[static_cast<size_t>(i)].nKey = game.m_key;
        rows[static_cast<size_t>(i)].wMove = MirrorBookMove(rows[static_cast<size_t>(i)].wMove);
    }
    return n + mirrored;
}

// One row per generated move (the first the book holds for it), in list order.
int CompactRows(const RowBuffer& rows, int nRows, const uint32_t* moves, int nMoves, BookMove* out) {
    int n = 0;
    for (int k = 0; k < nMoves; ++k) {
        auto end = rows.begin() + nRows;
        auto found = std::find_if(rows.begin(), end, [&](const BookMove& r) { return r.wMove == (moves[k] & 0xFFFF); });
        if (found != end) out[n++] = *found;
    }
    return n;
}

void SortByScore(uint32_t* moves, BookMove* rows, int lo, int hi) {
    // The order of equal scores is whatever these exact steps give; the panes show it as is.
    while (lo < hi) {
        const int pivot = rows[(lo + hi) / 2].nScore;
        int i = lo, j = hi;
        do {
            while (rows[i].nScore > pivot) ++i;
            while (rows[j].nScore < pivot) --j;
            if (i <= j) {
                std::swap(moves[i], moves[j]);
                std::swap(rows[i], rows[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        SortByScore(moves, rows, lo, j);
        lo = i;
    }
}

void ValidFirst(uint32_t* moves, BookMove* rows, int count) {
    if (count < 2) return;
    std::vector<std::pair<uint32_t, BookMove>> entries;
    for (int pass = 1; pass >= 0; --pass)
        for (int i = 0; i < count; ++i)
            if ((rows[i].sValid == 1) == (pass == 1)) entries.emplace_back(moves[i], rows[i]);
    for (int i = 0; i < count; ++i) std::tie(moves[i], rows[i]) = entries[static_cast<size_t>(i)];
}

// Orders a built list: by score, then allowed rows first among the book rows.
void OrderList(CChessGame& game, int list) {
    const int books = list == kMainList ? game.m_nBookMoves : game.m_nBookMoves2;
    if (game.m_nMoves == 0 || books == 0) return;
    if (list == kMainList) {
        SortBookMoves(game, 0, game.m_nMoves - 1);
        ValidBookMovesFirst(game, books);
    } else {
        SortAuxBookMoves(game, 0, game.m_nMoves - 1);
        ValidAuxBookMovesFirst(game, books);
    }
}

bool MainListRulings(const CChessGame& game) {
    // In a screen-link or platform game the other side's program judges repetitions.
    if (g_bLinkActive || g_bOnlineGame) return false;
    return game.m_bAutoRule || (!game.m_bPauseNetVynMove && (game.m_bookSet.NetVyn || game.m_bookSet.bAutoMove));
}

bool SlotListRulings(const CChessGame& game) {
    return game.m_bAutoRule || game.m_bookSet.NetVyn || game.m_bookSet.bAutoMove;
}

void ClearRows(BookMove* rows) { std::fill_n(rows, kMaxBookRows, EmptyBookRow()); }

}  // namespace

int GetBookMoves(CChessGame& game, std::span<CBookSlot> slots) {
    game.ComputeKeys();
    game.m_nBookMoves = game.m_nBookMoves2 = 0;
    game.m_nLegal = game.m_nLegal2 = game.m_nBanned = game.m_nBanned2 = 0;
    uint32_t generated[MAX_LIST_MOVES] = {};
    const int nGenerated = GeneratedMoves(game, generated);
    g_nMainBookSlot = 0;
    g_nAuxBookSlotUsed = 0;

    int supplier = -1, lastWithRows = -1;
    RowBuffer rows;
    for (int i = 0; nGenerated > 0 && i < static_cast<int>(slots.size()); ++i) {
        const int nRows = SlotRows(slots[static_cast<size_t>(i)], game, rows);
        if (nRows == 0) continue;
        lastWithRows = i;
        game.m_nBookMoves = CompactRows(rows, nRows, generated, nGenerated, game.m_bookMoves);
        const BookUseSettings& set = game.m_bookSet;
        if (game.m_nBookMoves == 0 || game.m_nPly > set.BookPly || set.bOnlyShow) continue;
        if (::ChooseBookMove({game.m_bookMoves, static_cast<size_t>(game.m_nBookMoves)}, set, game.m_nPly)) {
            supplier = i;
            break;
        }
        if (g_bPauseAuxBook) break;
    }
    if (supplier >= 0)
        g_nMainBookSlot = supplier + 1;
    else if (lastWithRows >= 0)
        g_nMainBookSlot = lastWithRows + 1;
    else
        g_nMainBookSlot = !slots.empty() && slots[0].IsOpen() ? 1 : 0;

    // The rows the loop left (those of the supplying slot, else of the last slot with rows).
    const std::vector<BookMove> kept(game.m_bookMoves, game.m_bookMoves + game.m_nBookMoves);
    game.BuildMoveList(kMainList, kept.data(), static_cast<int>(kept.size()), MainListRulings(game));
    OrderList(game, kMainList);
    // The auxiliary list holds the generated moves and no rows until its own build.
    std::copy_n(generated, MAX_LIST_MOVES, game.m_moves2);
    ClearRows(game.m_bookMoves2);
    return game.m_nMoves;
}

int GetSlotBookMoves(CChessGame& game, std::span<CBookSlot> slots, int slot, int aux) {
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return 0;
    const int list = aux ? kAuxList : kMainList;
    if (aux) {
        slot = std::max(slot, 1);
        g_nAuxBookSlot = slot;
    }
    game.ComputeKeys();
    uint32_t generated[MAX_LIST_MOVES] = {};
    const int nGenerated = GeneratedMoves(game, generated);
    CBookSlot& book = slots[static_cast<size_t>(slot)];
    RowBuffer rows;
    const int nRows = nGenerated > 0 ? SlotRows(book, game, rows) : 0;
    if (!aux && book.IsOpen() && nGenerated > 0) g_nMainBookSlot = slot + 1;
    if (aux && g_bPauseAuxBook) {
        // The auxiliary pane is hidden: only the generated moves, its rows stay as they were.
        std::copy_n(generated, MAX_LIST_MOVES, game.m_moves2);
        game.m_nMoves = nGenerated;
        game.m_nBookMoves2 = nRows;
        return game.m_nMoves;
    }
    game.BuildMoveList(list, rows.data(), nRows, SlotListRulings(game));
    OrderList(game, list);
    return game.m_nMoves;
}

void RefreshBookLists(CChessGame& game, std::span<CBookSlot> slots) {
    std::lock_guard lock(g_csBookMoves);
    if (g_nMainBookSel != 0)
        GetSlotBookMoves(game, slots, g_nMainBookSel - 1, 0);
    else
        GetBookMoves(game, slots);
    if (!g_bPauseAuxBook && g_nAuxBookSlot > 0 && g_nAuxBookSlot < static_cast<int>(slots.size()) &&
        slots[static_cast<size_t>(g_nAuxBookSlot)].IsOpen())
        GetSlotBookMoves(game, slots, g_nAuxBookSlot, 1);
}

void SortBookMoves(CChessGame& game, int lo, int hi) { SortByScore(game.m_moves, game.m_bookMoves, lo, hi); }
void SortAuxBookMoves(CChessGame& game, int lo, int hi) { SortByScore(game.m_moves2, game.m_bookMoves2, lo, hi); }
void ValidBookMovesFirst(CChessGame& game, int count) { ValidFirst(game.m_moves, game.m_bookMoves, count); }
void ValidAuxBookMovesFirst(CChessGame& game, int count) { ValidFirst(game.m_moves2, game.m_bookMoves2, count); }

int ChooseBookMove(const CChessGame& game) {
    return ::ChooseBookMove({game.m_bookMoves, static_cast<size_t>(std::max(game.m_nBookMoves, 0))}, game.m_bookSet,
                            game.m_nPly);
}
