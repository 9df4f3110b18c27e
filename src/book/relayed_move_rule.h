#pragma once
// While the program plays for a linked board or the platform in human-machine mode, a position
// before the ply already relayed may only be followed by the move played there: a pane must not
// change a move the other side has already seen.

// 人机模式下不允许修改已走棋步!
inline constexpr const char* kRelayedMoveRefusal =
    "\xC8\xCB\xBB\xFA\xC4\xA3\xCA\xBD\xCF\xC2\xB2\xBB\xD4\xCA\xD0\xED\xD0\xDE\xB8\xC4\xD2\xD1\xD7\xDF\xC6\xE5\xB2\xBD!";

// ply: the shown position's ply; recordedMove: the move the game played there (0 when none).
bool ChangesRelayedMove(int ply, int recordedMove, int move);
