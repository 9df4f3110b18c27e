#pragma once
// The pauses of the input the link gives the other program (clicks, presses, answers to its
// dialogs): each sequence's own lengths, scaled by the link timings' inputPausePercent so tests
// shorten them all at once.

// Sleeps ms scaled by inputPausePercent; nothing when that comes to 0.
void InputPause(int ms);
