#pragma once
// While the program plays for a linked board or the platform in human-machine mode, a position
// before the ply already relayed may only be followed by the move played there: a pane must not
// change a move the other side has already seen.

// 人机模式下不允许修改已走棋步!
extern const char* const kRelayedMoveRefusal;

// ply: the shown position's ply; recordedMove: the move the game played there (0 when none).
bool ChangesRelayedMove(int ply, int recordedMove, int move);
