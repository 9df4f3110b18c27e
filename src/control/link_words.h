#pragma once
// The screen link's own settings that the control thread and the document read: how often the
// link looks at the other program's board, and how the end of a linked game is handled.
#include <atomic>

class CEngineCtrl;
namespace play {
struct PlayFlags;
}
struct LinkServices;

#include "base/shared_words.h"  // g_nLinkPollRate, g_bNewChessAsk, g_bLinkBlockOffers

namespace control {

// The rate of a frequency choice: 1 gives 5, 2 gives 10, 3 gives 20, anything else 3.
int LinkPollRate(int frequencyIndex);
// The poll timer's interval at the current rate.
int LinkPollInterval();

// The link ends: its poll timer stops, nothing is relayed or analysed for it any more, no engine
// plays and the margin against losing on time is dropped.
void EndLinkPlay(CEngineCtrl& ctrl, const LinkServices& link, play::PlayFlags& flags);

}  // namespace control
