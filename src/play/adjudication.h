#pragma once
// Judging the running game: after a move has been made (Adjudicate), and when the side to move
// cannot or will not move (GiveUpVerdict). Both write their verdict text (GBK, ending in CR LF)
// into `text`, the game flow's shared verdict text, and return a result code (RESULT_NONE while
// the game goes on). Questions go to the user through the installed prompter.
#include <atomic>
#include <optional>
#include <string>

#include "core/chess_types.h"

class CChessGame;

namespace play {

class PlayClock;

struct AdjudicationRules {
    int naturalLimitPlies = 120;  // plies without capture that draw the game
    bool askForBanMove = true;    // ask before a repetition verdict ends the game
    bool autoRule = true;
    bool leagueRunning = false;
    bool gameFromFile = false;   // a game loaded from a file is never lost on time
    int engineSides = 0;         // side bits played by engines
    bool onlineEngaged = false;  // the online platform judges, not we
};

// Judges the game after a move (the mover is the side not to move now). Charges the move to the
// clock first (elapsed gets the charged milliseconds), then in this order: loss on time, king
// taken, own king left attacked, repetition (with a question unless a league runs or the rules
// say not to ask), draw offer and resignation (drawResign: side bits, SIDE_BOTH for both), natural move
// limit, record limit. A repetition verdict's text also becomes the move's comment.
int Adjudicate(CChessGame& game, int captured, PlayClock& clock, const AdjudicationRules& rules,
               std::atomic<int>& drawResign, std::string& text, int& elapsed);

// The verdict when the side to move gives no move, an illegal one, a pending resignation, or
// the record is full; the move is not made. std::nullopt when no verdict may be given here (the
// platform or a linked board is in charge): the game goes on.
std::optional<int> GiveUpVerdict(CChessGame& game, unsigned move, bool platformOrLinkInCharge,
                                 std::atomic<int>& drawResign, std::string& text);

}  // namespace play
