#include "link/control_link_host.h"

#include "base/shared_words.h"
#include "platform/window_messages.h"

MainGameView ControlLinkHost::Game() {
    play::GameCopy copy = m_flags.publishedGame.Get();
    MainGameView view;
    view.position = copy.position;
    view.ply = copy.ply;
    view.lastPly = copy.lastPly;
    view.history = std::move(copy.history);
    return view;
}

ControllerView ControlLinkHost::Controller() {
    return {g_nCtrlState, g_bEngineShift, m_ctrl.m_bPonder, m_ctrl.m_nPonderMove, g_bPonderGoSent};
}

void ControlLinkHost::PostFrameCommand(unsigned command) { platform::MainBus().PostCommand(m_frame, command); }
