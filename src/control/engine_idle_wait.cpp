// The wait until the control thread has left its engine turn (before an engine is unloaded).
#include "control/control_thread.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"

namespace control {

// The platform sleeps whole milliseconds: the short waits between the checks of the busy word
// are 1 ms, the later ones 2 ms.
int ControlThread::WaitEngineThreadIdle() {
    CEngineCtrl& ctrl = m_p.ctrl;
    for (;;) {
        g_bWaitIdle = 1;
        Sleep(1);
        bool busy = g_bCtrlBusy != 0;
        for (int check = 0; busy && check < 5; ++check) {
            Sleep(check == 0 ? 1 : 2);
            busy = g_bCtrlBusy != 0;
        }
        if (busy) {
            if (g_nBestMoveSide) continue;
            break;
        }
        // The thread is in its engine loop: no side is played any more, so the loop ends.
        platform::PumpMessagesWait(1);
        ctrl.m_nEngineSides = 0;
        if ((ctrl.m_bPendingFlag && (g_bLinkActive || g_bOnlineGame)) || g_bRedEngineLost || g_bBlackEngineLost ||
            g_bQuit || g_nCtrlState == kStateQuit) {
            return 1;
        }
    }
    g_bWaitIdle = 0;
    return 1;
}

}  // namespace control
