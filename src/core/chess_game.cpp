#include "core/chess_game.h"

#include <cstdio>
#include <cstring>

#include "core/move_tables.h"
#include "core/zobrist.h"

namespace {

// The four kinds of key of one piece on one square: plain, mirrored, colour-swapped and mirrored
// colour-swapped (the swapped forms use the same piece of the other colour on the square with
// its row reflected).
struct PieceKeys {
  uint64_t key, mirror, swap, mirrorSwap;
};

PieceKeys KeysOf(int piece, int sq) {
  int type = g_pieceKeyType[piece];
  int swapped = type < 7 ? type + 7 : type - 7;
  int ms = g_mirrorSquare[sq];
  return {g_zobristKeys[type][sq], g_zobristKeys[type][ms], g_zobristKeys[swapped][sq ^ 0xF0],
          g_zobristKeys[swapped][ms ^ 0xF0]};
}

}  // namespace

CChessGame::CChessGame() {
  InitZobristKeys();
  std::snprintf(m_szStartFen, sizeof(m_szStartFen), "%s", START_FEN);
}

int CChessGame::Clear() {
  std::memset(m_board, 0, sizeof(m_board));
  std::memset(m_pieceSquare, 0, sizeof(m_pieceSquare));
  std::memset(m_rankBits, 0, sizeof(m_rankBits));
  std::memset(m_fileBits, 0, sizeof(m_fileBits));
  m_pieceBits = 0;
  m_key = m_mirrorKey = m_swapKey = m_mirrorSwapKey = 0;
  std::memset(m_history, 0, sizeof(m_history));
  std::memset(m_notation, 0, sizeof(m_notation));
  std::memset(m_keyHistory, 0, sizeof(m_keyHistory));
  std::memset(m_mirrorKeyHistory, 0, sizeof(m_mirrorKeyHistory));
  std::memset(m_moveTime, 0, sizeof(m_moveTime));
  std::memset(m_score, 0, sizeof(m_score));
  std::memset(m_quietPlies, 0, sizeof(m_quietPlies));
  std::memset(m_loopBase, 0, sizeof(m_loopBase));
  for (std::string& comment : m_comments) comment.clear();
  m_loopBase[0] = 1;
  m_nPly = m_nLastPly = 1;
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

// A change of side moves the red-to-move constant between the plain and the swapped keys.
void CChessGame::ToggleSideKeys() {
  m_key ^= ZOBRIST_RED_TO_MOVE;
  m_mirrorKey ^= ZOBRIST_RED_TO_MOVE;
  m_swapKey ^= ZOBRIST_RED_TO_MOVE;
  m_mirrorSwapKey ^= ZOBRIST_RED_TO_MOVE;
}

void CChessGame::UpdateKeysForMove(int piece, int from, int to, int captured) {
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

bool CChessGame::RulingsWanted() const {
  return m_bAutoRule || m_bookSet.NetVyn || m_bookSet.bAutoMove;
}

// Called with the candidate move just played: its repetition flags under the game's rule set.
uint32_t CChessGame::RepetitionFlags() {
  if (FindLoop() == 0) return 0;
  const int verdict = JudgeLoop();
  const int mover = OpponentOf(m_nSide);
  if (verdict == RESULT_DRAW) return MF_REPEAT;
  const bool moverLoses = (mover == SIDE_RED && verdict == RESULT_BLACKWIN) ||
                          (mover == SIDE_BLACK && verdict == RESULT_REDWIN);
  if (!moverLoses) return 0;
  uint32_t flags = MF_REPEAT | MF_BANNED;
  if (m_loop.nPlies > 0 && m_loop.szClass[m_loop.nPlies - 1] == '2') flags |= MF_CHASEBAN;
  return flags;
}

int CChessGame::GenLegalMoves(uint32_t* list, int* banned) {
  uint32_t candidates[MAX_LIST_MOVES];
  int n = GenCaptures(candidates);
  n += GenQuietMoves(candidates + n);
  const int mover = m_nSide;
  const bool rulings = RulingsWanted();
  int kept = 0, bannedCount = 0;

  // Trying a candidate writes history entry m_nPly; keep the recorded line ahead intact.
  const int ply = m_nPly < MAX_PLIES ? m_nPly : MAX_PLIES - 1;
  const HISTORY_ENTRY savedEntry = m_history[ply];
  const uint64_t savedKey = m_keyHistory[ply], savedMirror = m_mirrorKeyHistory[ply];
  const int16_t savedQuiet = m_quietPlies[ply];

  for (int i = 0; i < n; ++i) {
    const MOVE m = static_cast<MOVE>(candidates[i]);
    if (m_nPly >= MAX_PLIES) {
      // No room to play it as a game move: judge it on the board alone.
      int captured = MovePiece(m);
      bool legal = GetChecker(mover) == 0;
      uint32_t flags = (captured ? MF_CAPTURE : 0) | (legal && GetChecker(m_nSide) ? MF_CHECK : 0);
      UnmovePiece(m, captured);
      if (legal) list[kept++] = m | flags;
      continue;
    }
    const int captured = MakeMove(m);
    if (GetChecker(mover) != 0) {
      UndoMove();
      continue;
    }
    uint32_t flags = captured ? MF_CAPTURE : 0;
    if (m_history[m_nPly - 1] >> 24) flags |= MF_CHECK;
    if (!captured && rulings) flags |= RepetitionFlags();
    if (flags & MF_BANNED) ++bannedCount;
    UndoMove();
    list[kept++] = m | flags;
  }

  m_history[ply] = savedEntry;
  m_keyHistory[ply] = savedKey;
  m_mirrorKeyHistory[ply] = savedMirror;
  m_quietPlies[ply] = savedQuiet;
  if (banned) *banned = bannedCount;
  return kept;
}

void CChessGame::RefreshMoveList() {
  m_nMoves = GenLegalMoves(m_moves, &m_nBanned);
  m_nLegal = m_nMoves;
  m_movesPly = m_nPly;
  m_movesKey = m_key;
}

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
