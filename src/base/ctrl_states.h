#pragma once
// Values of the control thread's state word g_nCtrlState. A few values carry two names: the
// same number means one thing to the wait loop and another to the turn that set it.

inline constexpr int kStateIdle = 0;
inline constexpr int kStateQuit = 1;
inline constexpr int kStateQuitting = 1;
inline constexpr int kStatePonderShift = 2;
inline constexpr int kStateUserMove = 3;
inline constexpr int kStatePondering = 4;
inline constexpr int kStatePonderHit = 5;
inline constexpr int kStatePonderMiss = 6;
inline constexpr int kStateThinkOnly = 7;
inline constexpr int kStateEngineMoved = 9;
inline constexpr int kStateEvaluate = 10;
inline constexpr int kStateAnalysisDepth0 = 10;
inline constexpr int kStateEditing = 11;
inline constexpr int kStateReplay = 12;
inline constexpr int kStateFlaggedInSearch = 15;
inline constexpr int kStateStopMoveBook = 15;
inline constexpr int kStateStopForBook = 16;
inline constexpr int kStateStopMoveCloud = 16;
inline constexpr int kStateFlaggedInThought = 18;
inline constexpr int kStateEngineReload = 18;
inline constexpr int kStateChangeMove = 19;
inline constexpr int kStateWaitOpponent = 21;
inline constexpr int kStateStopping = 22;
