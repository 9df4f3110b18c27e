#include "core/chess_game.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/move_tables.h"
#include "core/zobrist.h"

namespace {

// The four kinds of key of one piece on one square: plain, mirrored, colour-swapped and mirrored
// colour-swapped (the swapped forms use the same piece of the other colour on the square with
// its row reflected).
struct PieceKeys {
    uint64_t key, mirror, swap, mirrorSwap;
};

// The four keys of every key type on every square side by side, so that a piece's keys are read
// from one place: taken from the key table one by one they were four cache lines apart, and the
// key update of a move was a tenth of the time of reading a record.
PieceKeys g_pieceKeys[ZOBRIST_KEY_TYPES][256];

void InitPieceKeys() {
    static std::once_flag once;
    std::call_once(once, [] {
        InitZobristKeys();
        InitMoveTables();  // the mirror squares
        for (int type = 0; type < ZOBRIST_KEY_TYPES; ++type) {
            const int swapped = type < 7 ? type + 7 : type - 7;
            for (int sq = 0; sq < 256; ++sq) {
                const int ms = g_mirrorSquare[sq];
                g_pieceKeys[type][sq] = {g_zobristKeys[type][sq], g_zobristKeys[type][ms],
                                         g_zobristKeys[swapped][sq ^ 0xF0], g_zobristKeys[swapped][ms ^ 0xF0]};
            }
        }
    });
}

const PieceKeys& KeysOf(int piece, int sq) { return g_pieceKeys[g_pieceKeyType[piece]][sq]; }

}  // namespace

CChessGame::CChessGame() {
    InitPieceKeys();
    std::snprintf(m_szStartFen, sizeof(m_szStartFen), "%s", START_FEN);
}

int CChessGame::Clear() {
    std::memset(m_board, 0, sizeof(m_board));
    std::memset(m_pieceSquare, 0, sizeof(m_pieceSquare));
    std::memset(m_rankBits, 0, sizeof(m_rankBits));
    std::memset(m_fileBits, 0, sizeof(m_fileBits));
    m_pieceBits = 0;
    m_key = m_mirrorKey = m_swapKey = m_mirrorSwapKey = 0;
    // Only the entries a game can have written are emptied: wiping all 2,048 took a tenth of the
    // time of reading a PGN game into a reused game. Callers write the entries of the plies the
    // game has stood at, and the one of the move about to be played.
    const int used = std::min(std::max({m_usedPlies, m_nLastPly, m_nPly}) + 1, MAX_PLIES);
    std::fill_n(m_history, used, HISTORY_ENTRY{0});
    std::memset(m_notation, 0, sizeof(m_notation[0]) * used);
    std::fill_n(m_keyHistory, used, 0);
    std::fill_n(m_mirrorKeyHistory, used, 0);
    std::fill_n(m_moveTime, used, 0);
    std::fill_n(m_score, used, 0);
    std::fill_n(m_quietPlies, used, 0);
    std::fill_n(m_loopBase, used, 0);
    for (int ply = 0; ply < used; ++ply) m_comments[ply].clear();
    m_loopBase[0] = 1;
    m_nPly = m_nLastPly = m_usedPlies = 1;
    m_nSide = SIDE_RED;
    m_szStartFen[0] = '\0';
    m_movesPly = 0;
    return 1;
}

void CChessGame::ComputeKeys() {
    m_key = m_mirrorKey = m_swapKey = m_mirrorSwapKey = 0;
    for (int index = 16; index < 48; ++index) {
        int piece = g_keyOrder[index];
        int sq = m_pieceSquare[piece];
        if (sq == 0) continue;
        PieceKeys k = KeysOf(piece, sq);
        m_key ^= k.key;
        m_mirrorKey ^= k.mirror;
        m_swapKey ^= k.swap;
        m_mirrorSwapKey ^= k.mirrorSwap;
    }
    if (m_nSide == SIDE_RED) {
        m_key ^= ZOBRIST_RED_TO_MOVE;
        m_mirrorKey ^= ZOBRIST_RED_TO_MOVE;
    } else {
        m_swapKey ^= ZOBRIST_RED_TO_MOVE;
        m_mirrorSwapKey ^= ZOBRIST_RED_TO_MOVE;
    }
}

// A change of side moves the red-to-move constant between the plain and the swapped keys. Inline:
// the call showed as 3 % of the time of reading a record.
inline void CChessGame::ToggleSideKeys() {
    m_key ^= ZOBRIST_RED_TO_MOVE;
    m_mirrorKey ^= ZOBRIST_RED_TO_MOVE;
    m_swapKey ^= ZOBRIST_RED_TO_MOVE;
    m_mirrorSwapKey ^= ZOBRIST_RED_TO_MOVE;
}

// Inline in MakeMove: the call was a twentieth of the instructions of playing a record's move.
inline void CChessGame::UpdateKeysForMove(int piece, int from, int to, int captured) {
    PieceKeys a = KeysOf(piece, from), b = KeysOf(piece, to);
    m_key ^= a.key ^ b.key;
    m_mirrorKey ^= a.mirror ^ b.mirror;
    m_swapKey ^= a.swap ^ b.swap;
    m_mirrorSwapKey ^= a.mirrorSwap ^ b.mirrorSwap;
    if (captured) {
        PieceKeys c = KeysOf(captured, to);
        m_key ^= c.key;
        m_mirrorKey ^= c.mirror;
        m_swapKey ^= c.swap;
        m_mirrorSwapKey ^= c.mirrorSwap;
    }
    ToggleSideKeys();
}

void CChessGame::InitFromBoard() {
    RebuildBits();
    ComputeKeys();
    InitFromKnownBoard();
}

void CChessGame::InitFromKnownBoard() {
    m_quietPlies[0] = 0;
    m_loopBase[0] = 1;
    m_nBanned = m_nBanned2 = 0;
    m_nPly = m_nLastPly = 1;
    m_nStartSide = m_nSide;
    m_history[0] = static_cast<HISTORY_ENTRY>(GetChecker(m_nSide)) << 24 | 0xCF0000;
    m_keyHistory[0] = m_key;
    m_mirrorKeyHistory[0] = m_mirrorKey;
    m_movesPly = 0;
}

int CChessGame::MakeMove(MOVE m) {
    const int from = MoveFrom(m), to = MoveTo(m);
    const int piece = m_board[from];
    // A full history cannot take another entry; refusing keeps the arrays in bounds.
    if (piece == 0 || m_nPly >= MAX_PLIES) return 0;
    const int captured = MovePiece(m);
    m_quietPlies[m_nPly] = captured ? 0 : static_cast<int16_t>(m_quietPlies[m_nPly - 1] + 1);
    const int checker = GetChecker(m_nSide);
    m_history[m_nPly] = m | static_cast<HISTORY_ENTRY>(captured) << 16 | static_cast<HISTORY_ENTRY>(checker) << 24;
    UpdateKeysForMove(piece, from, to, captured);
    m_keyHistory[m_nPly] = m_key;
    m_mirrorKeyHistory[m_nPly] = m_mirrorKey;
    ++m_nPly;
    m_usedPlies = std::max(m_usedPlies, m_nPly);
    return captured;
}

void CChessGame::UndoMove() {
    if (m_nPly <= 1) return;
    --m_nPly;
    const HISTORY_ENTRY entry = m_history[m_nPly];
    const MOVE m = static_cast<MOVE>(entry & 0xFFFF);
    const int captured = (entry >> 16) & 0x3F;
    UnmovePiece(m, captured);
    // The key update is its own inverse.
    UpdateKeysForMove(m_board[MoveFrom(m)], MoveFrom(m), MoveTo(m), captured);
    m_keyHistory[m_nPly - 1] = m_key;
    m_mirrorKeyHistory[m_nPly - 1] = m_mirrorKey;
}

bool CChessGame::RulingsWanted() const { return m_bAutoRule || m_bookSet.NetVyn || m_bookSet.bAutoMove; }

// Called with the candidate move just played: its repetition flags under the game's rule set.
uint32_t CChessGame::RepetitionFlags() {
    if (FindLoop() == 0) return 0;
    const int verdict = JudgeLoop();
    const int mover = OpponentOf(m_nSide);
    if (verdict == RESULT_DRAW) return MF_REPEAT;
    const bool moverLoses =
        (mover == SIDE_RED && verdict == RESULT_BLACKWIN) || (mover == SIDE_BLACK && verdict == RESULT_REDWIN);
    if (!moverLoses) return 0;
    uint32_t flags = MF_REPEAT | MF_BANNED;
    if (m_loop.nPlies > 0 && m_loop.szClass[m_loop.nPlies - 1] == '2') flags |= MF_CHASEBAN;
    return flags;
}

// Plays every generated move of the side to move once: a move that leaves the mover's king
// attacked goes (the last entry takes its place), the others get their flags. Beside each entry
// `listRows` (when given) gets the first of `rows` with its move, or a row scored -32768.
int CChessGame::ListLegalMoves(uint32_t* list, BookMove* listRows, const BookMove* rows, int nRows, bool rulings,
                               MoveListCounts& counts) {
    const int mover = m_nSide;
    // The entry of the last move (or the start entry) names a piece giving check to the mover.
    const bool inCheckBefore = (m_history[m_nPly - 1] >> 24) != 0;
    int n = GenCaptures(list);
    n += GenQuietMoves(list + n);
    bool rowFound[MAX_LIST_MOVES] = {};
    if (listRows) std::fill_n(listRows, MAX_LIST_MOVES, BookMove{.nScore = -32768});
    counts = {};

    // Trying a candidate writes history entry m_nPly; keep the recorded line ahead intact.
    const int ply = m_nPly < MAX_PLIES ? m_nPly : MAX_PLIES - 1;
    const HISTORY_ENTRY savedEntry = m_history[ply];
    const uint64_t savedKey = m_keyHistory[ply], savedMirror = m_mirrorKeyHistory[ply];
    const int16_t savedQuiet = m_quietPlies[ply];

    for (int k = 0; k < n;) {
        const MOVE m = static_cast<MOVE>(list[k]);
        if (listRows) {
            listRows[k] = BookMove{.wMove = m, .nScore = -32768};
            const BookMove* end = rows + nRows;
            const BookMove* row = rows ? std::find_if(rows, end, [m](const BookMove& r) { return r.wMove == m; }) : end;
            rowFound[k] = row != end;
            if (rowFound[k]) listRows[k] = *row;
        }
        uint32_t flags = 0;
        if (m_nPly >= MAX_PLIES) {
            // No room to play it as a game move: judge it on the board alone.
            const int captured = MovePiece(m);
            const bool legal = GetChecker(mover) == 0;
            flags = (captured ? MF_CAPTURE : 0) | (legal && !inCheckBefore && GetChecker(m_nSide) ? MF_CHECK : 0);
            UnmovePiece(m, captured);
            if (!legal) {
                list[k] = list[--n];
                continue;
            }
        } else {
            const int captured = MakeMove(m);
            if (captured != 0 && captured == m_nSide + KIND_KING) {
                // Taking the other king ends the game: listed as it is, not counted as a legal move.
                UndoMove();
                list[k++] = m;
                continue;
            }
            if (GetChecker(mover) != 0) {
                UndoMove();
                list[k] = list[--n];
                continue;
            }
            if (captured) flags |= MF_CAPTURE;
            if (!inCheckBefore && (m_history[m_nPly - 1] >> 24)) flags |= MF_CHECK;
            if (!captured && rulings) flags |= RepetitionFlags();
            UndoMove();
        }
        if (flags & MF_BANNED) ++counts.banned;
        ++counts.legal;
        list[k++] = m | flags;
    }
    for (int k = 0; k < n; ++k) counts.bookRows += rowFound[k];

    m_history[ply] = savedEntry;
    m_keyHistory[ply] = savedKey;
    m_mirrorKeyHistory[ply] = savedMirror;
    m_quietPlies[ply] = savedQuiet;

    // A start position with the kings facing each other: the king capture ends the game at once.
    // After a move that opened the file the capture is no legal move: the mover's own king was
    // left attacked, which the game's judge or the engine's side deals with.
    const bool startFacing =
        m_nPly == 1 && inCheckBefore && static_cast<int>(m_history[0] >> 24) == m_pieceSquare[OpponentOf(mover)];
    const MOVE flyingKing = startFacing && n < MAX_LIST_MOVES ? GetKingCapture() : 0;
    if (flyingKing) {
        if (listRows) listRows[n] = BookMove{.wMove = flyingKing, .nScore = -32768};
        list[n++] = flyingKing | MF_FLYINGKING;
        ++counts.legal;
    }
    return n;
}

int CChessGame::BuildMoveList(int list, const BookMove* rows, int nRows, bool rulings) {
    MoveListCounts counts;
    if (list == 0) {
        m_nMoves = ListLegalMoves(m_moves, m_bookMoves, rows, nRows, rulings, counts);
        m_nLegal = counts.legal;
        m_nBanned = counts.banned;
        m_nBookMoves = counts.bookRows;
        m_movesPly = m_nPly;
        m_movesKey = m_key;
    } else {
        m_nMoves = ListLegalMoves(m_moves2, m_bookMoves2, rows, nRows, rulings, counts);
        m_nLegal2 = counts.legal;
        m_nBanned2 = counts.banned;
        m_nBookMoves2 = counts.bookRows;
    }
    return m_nMoves;
}

void CChessGame::RefreshMoveList() { BuildMoveList(0, nullptr, 0, RulingsWanted()); }

uint32_t CChessGame::GetMoveFlags(MOVE m) {
    if (!IsPseudoLegal(m)) return MF_ILLEGAL;
    // The list stays valid (with the marks the panes put on it) while the game stands at the
    // position it was built for, even if the game was stepped back and forth meanwhile.
    if (m_movesPly != m_nPly || m_movesKey != m_key) RefreshMoveList();
    for (int i = 0; i < m_nMoves; ++i)
        if ((m_moves[i] & 0xFFFF) == m) return m_moves[i] & 0xFFFF0000u;
    return ExposesKing(m) ? MF_SUICIDE : MF_ILLEGAL;
}

std::string CChessGame::NotationAt(int ply) const {
    if (ply < 0 || ply >= MAX_PLIES || m_notation[ply][0] == '\0') return {};
    return std::string(m_notation[ply], 8);
}
