#pragma once
// Cutting the record after the shown ply: the user plays another move at an earlier ply of a
// game of the program's own, and the later moves and their comments go.
#include "clock/time_ctrl.h"
#include "core/chess_game.h"
#include "platform/messages.h"
#include "view/view_shared_state.h"

struct RecordCut {
    CChessGame& game;
    ViewSharedState& view;
    int boardFlip = 0;
    platform::MessageTarget* history = nullptr;  // the move-history pane
    CTimeCtrl* recountClocks = nullptr;          // set: both sides' used time counted again
};

// Cuts the game's record after its current ply; nothing when the record ends where the linked
// or online game has been relayed to.
void CutRecordAfterPly(const RecordCut& cut);
