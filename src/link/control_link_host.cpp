#include "link/control_link_host.h"

#include "base/shared_words.h"
#include "platform/window_messages.h"

MainGameView ControlLinkHost::Game() {
    play::GameCopy copy = flags_.publishedGame.Get();
    MainGameView view;
    view.position = copy.position;
    view.ply = copy.ply;
    view.lastPly = copy.lastPly;
    view.history = std::move(copy.history);
    return view;
}

ControllerView ControlLinkHost::Controller() {
    return {g_nCtrlState, g_bEngineShift, ctrl_.m_bPonder, ctrl_.m_nPonderMove, g_bPonderGoSent};
}

void ControlLinkHost::PostFrameCommand(unsigned command) { platform::MainBus().PostCommand(frame_, command); }
