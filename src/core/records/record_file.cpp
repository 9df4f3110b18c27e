#include "core/records/record_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/records/record_play.h"

namespace records {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

std::string CurrentFenText(const CChessGame& game) {
  std::string fen = BoardFenText(game.m_board, game.m_nSide);
  fen.resize(fen.size() - 1);  // the move number follows
  const int ply = game.m_nPly;
  fen += std::to_string(ply > 1 ? ply / 2 : 1);
  return fen;
}

}  // namespace records
