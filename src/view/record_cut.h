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
    platform::MessageTarget* verdict = nullptr;  // shows how the game ended: told that it goes on
};

// Cuts the game's record after its current ply, and with it the game's result (an empty verdict
// goes to the verdict's window); nothing when the record ends where the linked or online game
// has been relayed to.
void CutRecordAfterPly(const RecordCut& cut);
