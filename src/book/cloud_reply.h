#pragma once
// What the control thread reads of the cloud book's last reply for the position on the board:
// the rows' move words (a MOVE with list flags above it; MF_MARKED marks a row the user chose in
// the cloud pane) and whether the service answered from an endgame table. The cloud pane owns
// the reply and fills it under g_csNetBook; the control thread reads it under the same lock.
#include <cstdint>
#include <mutex>
#include <vector>

extern std::recursive_mutex g_csNetBook;

struct CloudReply {
    static constexpr int kMaxRows = 256;
    std::vector<std::uint32_t> moves;  // first row first, at most kMaxRows
    bool endgameTable = false;         // the service answered from an endgame table

    std::uint32_t FirstRow() const { return moves.empty() ? 0 : moves.front(); }
};
