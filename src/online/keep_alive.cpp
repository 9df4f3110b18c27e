#include "online/keep_alive.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/messages.h"

namespace online {

void OnKeepAlive() {
    if (g_ytSocket.IsOpen() && g_nCtrlState != kStateQuit && g_ytSession.m_nConnectRequest != kDisconnectRequest) {
        SendWhenWritable(kKeepAlive, 2);
        OnlinePause(onlineTimings().answerPauseMs);
    }
    platform::PumpMessagesWait(1);
}

}  // namespace online
