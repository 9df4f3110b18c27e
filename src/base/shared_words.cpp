#include "base/shared_words.h"

// Each word with its start value, once: the definitions and the reset are both made from this list.
#define QORVEL_SHARED_WORDS(WORD) \
    WORD(g_bQuit, 0)              \
    WORD(g_nCtrlState, 0)         \
    WORD(g_bCtrlBusy, 1)          \
    WORD(g_nBestMoveSide, 0)      \
    WORD(g_bPlayFlaggedMove, 0)   \
    WORD(g_bOnlyVynMove, 0)       \
    WORD(g_bAppReady, 0)          \
    WORD(g_nCtrlEvent, 0)         \
    WORD(g_nLinkRequest, 0)       \
    WORD(g_bNewDocument, 0)       \
    WORD(g_nAnalysisRequest, 0)   \
    WORD(g_nEngineSideRequest, 0) \
    WORD(g_bDocOpened, 0)         \
    WORD(g_nSettingsRequest, 0)   \
    WORD(g_bUserNavigate, 0)      \
    WORD(g_bMoveNow, 0)           \
    WORD(g_bHumanMachine, 0)      \
    WORD(g_bEngineShift, 0)       \
    WORD(g_nEngineShiftIndex, 0)  \
    WORD(g_bTimeUp, 0)            \
    WORD(g_bWaitIdle, 0)          \
    WORD(g_bPonderGoSent, 0)      \
    WORD(g_bEngineThinking, 0)    \
    WORD(g_nEngineScore, 0)       \
    WORD(g_nClickResult, 0)       \
    WORD(g_bManualPlay, 0)        \
    WORD(g_bBlackEngineLost, 0)   \
    WORD(g_bRedEngineLost, 0)     \
    WORD(g_bPauseEngineText, 0)   \
    WORD(g_nGameResult, 0)        \
    WORD(g_nDrawResign, 0)        \
    WORD(g_bLeagueRunning, 0)     \
    WORD(g_bDrawArrow, 0)         \
    WORD(g_bLinkActive, 0)        \
    WORD(g_bLinkWatch, 0)         \
    WORD(g_nLinkSide, 2)          \
    WORD(g_bRelayMoves, 0)        \
    WORD(g_nSyncPly, 1)           \
    WORD(g_bLinkMovePending, 0)   \
    WORD(g_nLinkPollRate, 3)      \
    WORD(g_bNewChessAsk, 0)       \
    WORD(g_bLinkBlockOffers, 0)   \
    WORD(g_bOnlineGame, 0)        \
    WORD(g_bOnlineWatch, 0)       \
    WORD(g_nOnlineSide, 2)        \
    WORD(g_bOnlineRules, 0)       \
    WORD(g_nOnlineRequest, 0)     \
    WORD(g_nOnlineResult, 3)      \
    WORD(g_nCountdownReason, 0)   \
    WORD(g_bCountdownShown, 0)

#define QORVEL_DEFINE_WORD(name, start) std::atomic<int> name{start};
QORVEL_SHARED_WORDS(QORVEL_DEFINE_WORD)
#undef QORVEL_DEFINE_WORD

std::recursive_mutex g_csRequest;
std::recursive_mutex g_csMoveNow;
std::recursive_mutex g_csHumanMachine;
std::recursive_mutex g_csEngineShift;
std::recursive_mutex g_csPendingMove;
platform::Event g_ctrlWake(platform::EventReset::Auto);

void ResetSharedWords() {
#define QORVEL_RESET_WORD(name, start) name = start;
    QORVEL_SHARED_WORDS(QORVEL_RESET_WORD)
#undef QORVEL_RESET_WORD
    g_ctrlWake.Reset();
}
