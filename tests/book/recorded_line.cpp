#include "recorded_line.h"

#include "core/fen.h"

RecordedLine RecordedLine::Play(CChessGame& game, const std::vector<std::uint16_t>& moves) {
  game.Clear();
  SetPosition(START_FEN, &game);
  for (std::uint16_t m : moves) {
    const std::uint32_t flags = game.GetMoveFlags(m);
    if (flags & (MF_ILLEGAL | MF_SUICIDE)) break;  // a record's broken tail is not played
    game.MakeMove(m);
  }
  game.m_nLastPly = game.m_nPly;
  RecordedLine line;
  line.startSide = game.m_nStartSide;
  line.lastPly = game.m_nLastPly;
  line.history.assign(game.m_history, game.m_history + game.m_nLastPly + 1);
  line.keys.assign(game.m_keyHistory, game.m_keyHistory + game.m_nLastPly);
  line.mirrorKeys.assign(game.m_mirrorKeyHistory, game.m_mirrorKeyHistory + game.m_nLastPly);
  return line;
}
