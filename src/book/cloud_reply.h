#pragma once
// What the control thread reads of the cloud book's last reply for the position on the board:
// the rows' move words (a MOVE with list flags above it; MF_MARKED marks a row the user chose in
// the cloud pane) and whether the service answered from an endgame table. It travels from the
// cloud client's worker to the control thread in a CloudBestMove.
#include <cstdint>
#include <vector>

struct CloudReply {
    static constexpr int kMaxRows = 256;
    std::vector<std::uint32_t> moves;  // first row first, at most kMaxRows
    bool endgameTable = false;         // the service answered from an endgame table

    std::uint32_t FirstRow() const { return moves.empty() ? 0 : moves.front(); }
};
