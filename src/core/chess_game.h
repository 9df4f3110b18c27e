// CChessGame: one xiangqi position with the game that led to it: history of up to 2048 plies with
// notation, keys, times, scores and comments, the move lists and book rows of the side to move,
// the book-use and rule settings that travel with a game, and the repetition analysis.
// A value type with no thread or lock of its own; whoever shares a game serialises access.
// It is large (a few hundred kilobytes): keep long-lived games on the heap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/book_move.h"
#include "core/chess_position.h"
#include "core/chess_types.h"
#include "core/repetition.h"

constexpr int MAX_PLIES = 2048;
constexpr int MAX_LIST_MOVES = 128;

// Standard start position as the game and the record files write it.
inline constexpr const char* START_FEN = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

class CChessGame : public ChessPosition {
public:
    CChessGame();

    // --- Position and history ---------------------------------------------------------------
    // Empties board, keys and the whole history (notation, times, scores, comments); side red;
    // m_szStartFen empty. Settings, move lists and book lists stay. Returns 1.
    int Clear();
    // Makes the pieces now in m_board / m_pieceSquare (filled consistently) the start of a new
    // history with m_nSide to move. Notation, times, scores and comments are kept.
    void InitFromBoard();
    // The same for a board whose bit sets and four keys are set already (copied from a game that
    // InitFromBoard set up at the same board and side).
    void InitFromKnownBoard();
    // Plays m without any rule test and returns the captured id (0 none). An empty from-square
    // changes nothing and returns 0. Precondition: m_nPly < MAX_PLIES.
    int MakeMove(MOVE m);
    // Takes back m_history[m_nPly - 1]; the entry stays so the move can be replayed.
    // Precondition: m_nPly > 1.
    void UndoMove();
    // Recomputes the four keys from all pieces (the incremental update must always agree).
    void ComputeKeys();

    // --- Legality ---------------------------------------------------------------------------
    // The legality answer: MF_ILLEGAL when m breaks the movement rules; the list entry's flags
    // (bits 16..31, 0 for a plain legal move) when m is a legal move; else MF_SUICIDE when m opens
    // an attack on the own king, otherwise MF_ILLEGAL. Rebuilds the move list when the game no
    // longer stands at the position it was built for (after a change of rule settings callers
    // rebuild it themselves).
    uint32_t GetMoveFlags(MOVE m);
    // The one builder of the move lists, run after every position change: list 0 is m_moves with
    // m_bookMoves, m_nLegal, m_nBanned, m_nBookMoves; list 1 the members ending in 2. Every legal
    // move of the side to move (captures first) with its flags, and beside it the first of the
    // nRows book rows with its move, or a row scored -32768 when there is none; the king capture
    // of facing kings is listed too. `rulings` adds the repetition flags. Sets and returns m_nMoves.
    int BuildMoveList(int list, const BookMove* rows, int nRows, bool rulings);
    // Rebuilds the main list without book rows for the current position.
    void RefreshMoveList();
    // The main list was built for the position the game stands at (marks and book rows valid).
    bool MoveListCurrent() const { return m_movesPly == m_nPly && m_movesKey == m_key; }

    // --- Notation ---------------------------------------------------------------------------
    // The move written by first (four bytes: piece or position word, and file) and last (four
    // bytes: direction and target) in Chinese notation (GBK, Big5 or traditional forms), for the
    // side to move; 0 when it cannot be resolved. Callers check the answer with GetMoveFlags.
    MOVE ChineseToMove(const char* first, const char* last) const;
    // Same; `ownForm` tells whether the eight bytes are exactly those WriteMoveToChinese gives
    // the move, so that a reader may keep them.
    MOVE ChineseToMove(const char* first, const char* last, bool& ownForm) const;
    // Same, from an eight-byte notation text (shorter text gives 0).
    MOVE ChineseToMove(std::string_view notation) const;
    // Notation of move k as text (the eight stored bytes, empty when none stored).
    std::string NotationAt(int ply) const;

    // --- FEN and engine lines ---------------------------------------------------------------
    // FEN of the current position: placement, side letter, " - - 0 " and ply / 2 (1 for ply <= 1).
    std::string GetFen(int ply) const;
    // Appends " searchmoves" and the moves not yet offered to cmd, marking them MF_SEARCHED;
    // returns the number of characters appended (0: nothing appended).
    int AppendSearchMoves(MOVE m, std::string& cmd);
    // "banmoves ..." with the banned moves (or, while only marked moves are allowed, the unmarked
    // ones); empty when there is none.
    std::string BuildBanMoves() const;

    // --- Repetition rulings -----------------------------------------------------------------
    // Length in plies of a repetition ending at the current position (0 none), under m_nRuleSet.
    int FindLoop();
    // Verdict (RESULT_*) of the repetition FindLoop found; 0 when none or odd length.
    int JudgeLoop();
    // The verdict text (GBK) after JudgeLoop; empty when there is no verdict.
    std::string GetLoopText() const;
    // Steps of a ruling, public for the play flow's own traces and for tests.
    void ClearLoopInfo();
    void ClassifyLoop();
    int JudgeLoopAsian();
    // Piece chased by m, the move just played (0 none), under the Chinese / Asian rules.
    int GetChasedPiece(MOVE m);
    int GetChasedPieceAsian(MOVE m, int* actor);
    // Analysis state of the last ruling (read by the play flow and tests).
    LoopInfo m_loop;

    // --- Members ----------------------------------------------------------------------------
    int m_nStartSide = SIDE_RED;
    char m_szStartFen[256] = {};

    uint64_t m_key = 0;            // Zobrist key of the position
    uint64_t m_mirrorKey = 0;      // key of the left-right mirrored position
    uint64_t m_swapKey = 0;        // key of the colour-swapped position
    uint64_t m_mirrorSwapKey = 0;  // key of the mirrored colour-swapped position

    int m_nMoves = 0;
    int m_nLegal = 0, m_nLegal2 = 0;
    int m_bOnlyMarked = 0;
    int m_nBanned = 0, m_nBanned2 = 0;
    int m_nBookMoves = 0, m_nBookMoves2 = 0;
    uint32_t m_moves[MAX_LIST_MOVES] = {};
    uint32_t m_moves2[MAX_LIST_MOVES] = {};
    BookMove m_bookMoves[MAX_LIST_MOVES];
    BookMove m_bookMoves2[MAX_LIST_MOVES];

    int m_nPly = 1;      // moves played + 1; index of the next history entry
    int m_nLastPly = 1;  // recorded moves + 1
    HISTORY_ENTRY m_history[MAX_PLIES] = {};
    char m_notation[MAX_PLIES][8] = {};  // four GBK characters, no terminator; set by the caller
    uint64_t m_keyHistory[MAX_PLIES] = {};
    int m_moveTime[MAX_PLIES] = {};
    int m_score[MAX_PLIES] = {};
    int16_t m_quietPlies[MAX_PLIES] = {};
    int16_t m_loopBase[MAX_PLIES] = {};
    uint64_t m_mirrorKeyHistory[MAX_PLIES] = {};
    std::string m_comments[MAX_PLIES];

    BookUseSettings m_bookSet;
    int m_nRuleSet = 0;  // 0 Chinese, 1 Asian, 2 cloud-library Asian, 3 custom rules
    int m_bAutoRule = 0;
    uint8_t m_bPauseVynMove = 0;
    uint8_t m_bPauseNetVynMove = 0;

private:
    void UpdateKeysForMove(int piece, int from, int to, int captured);
    void ToggleSideKeys();
    bool RulingsWanted() const;
    struct MoveListCounts {
        int legal = 0, banned = 0, bookRows = 0;
    };
    int ListLegalMoves(uint32_t* list, BookMove* listRows, const BookMove* rows, int nRows, bool rulings,
                       MoveListCounts& counts);
    int CheckingPieces(int plies, bool* allChecks);
    void StepForward(int plies);
    bool ChaseAccepted(int attackerSq, int targetSq);
    uint32_t RepetitionFlags();
    // Highest m_nPly reached since the last Clear: later entries are still as Clear left them.
    int m_usedPlies = 1;
    int m_movesPly = 0;  // ply and key the move list was built for (ply 0: not built)
    uint64_t m_movesKey = 0;
};
