#pragma once
// The link's poll served by the program's control thread: the main game as the thread published
// it last, the controller's words, the pending move the thread plays on its next pass, and the
// commands posted to the main frame.
#include "control/control_thread.h"
#include "link/link_host.h"
#include "platform/messages.h"

class ControlLinkHost : public LinkHost {
public:
    ControlLinkHost(control::ControlThread& control, const CEngineCtrl& ctrl, const play::PlayFlags& flags,
                    platform::MessageTarget* frame)
        : m_control(control), m_ctrl(ctrl), m_flags(flags), m_frame(frame) {}

    MainGameView Game() override;
    ControllerView Controller() override;
    void SetPendingMove(int move, int flag) override { m_control.SetPendingMove(move, flag); }
    void PostFrameCommand(unsigned command) override;

private:
    control::ControlThread& m_control;
    const CEngineCtrl& m_ctrl;
    const play::PlayFlags& m_flags;
    platform::MessageTarget* m_frame;
};
