#pragma once
// The rule settings of section "ChessRule" as the rules page reads them, and where they go:
// the controller's clocks, the main game's rulings and the move handler's verdicts.
#include "clock/time_ctrl.h"
#include "core/chess_game.h"
#include "play/play_state.h"

struct RuleSettings {
    int ruleSet = 1;            // 0 Chinese rules, 1 Asian rules, 2 the cloud book's Asian rules
    int naturalLimitIndex = 1;  // 0: 50 moves, 1: 60 moves
    int autoRule = 0;           // automatic adjudication
    int hintHumanBanMove = 0;
    int hintComputerBanMove = 0;
    int askForBanMove = 0;
    int askForTimeOut = 0;
    int timeAutoPlayMs = 1000;  // "OTHER" "TimeAutoPlay": the auto-replay interval

    // The keys with the rules page's defaults (a negative limit index reads as 1).
    static RuleSettings Load();
    // Writes every key back; false when the settings file refused one.
    bool Save() const;
};

// A first start: the rules and the clocks judge every game (mate, repetition, the natural move
// limit, time loss), so that a newcomer's first engine game ends; the user may switch them off.
// Keys the settings file holds already stay as they are.
void SwitchOnAdjudicationAtFirstStart();

// Puts the settings into the clocks, the game and the move handler's rules. While the online
// platform's rules apply the natural limit is 120 plies whatever the index says.
void ApplyRuleSettings(const RuleSettings& rules, CTimeCtrl& clocks, CChessGame& game,
                       play::ControllerState& controller);
