#include "online/auto_move_sender.h"

#include <cstdint>
#include <exception>

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "core/notation.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/yt_session.h"
#include "platform/ticks.h"

namespace online {
namespace {

// Failures other than the socket's that a sender puts up with before it gives up.
constexpr int kToleratedFailures = 20;

}  // namespace

std::string PlatformMoveLine(MOVE move, const std::string& table) {
    const std::string iccs = MoveToIccs(move);
    std::string line;
    line += static_cast<char>(iccs[0] - 49);  // "a" .. "i" -> "0" .. "8"
    line += static_cast<char>(iccs[1] + 49);  // "0" .. "9" -> "a" .. "j"
    line += '-';
    line += static_cast<char>(iccs[2] - 49);
    line += static_cast<char>(iccs[3] + 49);
    return line + " " + table;
}

AutoMoveSender::~AutoMoveSender() { Stop(); }

void AutoMoveSender::Restart(MOVE move, int moveNumber) {
    std::lock_guard guard(m_lifecycle);
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this, move, moveNumber] { Run(move, moveNumber); });
}

void AutoMoveSender::Stop() {
    std::lock_guard guard(m_lifecycle);
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

bool AutoMoveSender::MustStop(int moveNumber) const {
    const YTSession& s = g_ytSession;
    return m_stop || g_bQuit || g_nCtrlState == kStateQuit || !g_bOnlineGame || s.m_bThreadEnded ||
           (s.m_nLastMoveNo > 0 && s.m_nLastMoveNo >= moveNumber);
}

void AutoMoveSender::Run(MOVE move, int moveNumber) {
    const OnlineTimings& timings = onlineTimings();
    std::uint32_t lastSend = platform::TickCount();
    int failures = 0;
    while (!MustStop(moveNumber)) {
        platform::SleepMs(static_cast<unsigned>(timings.autoSendPollMs));
        if (MustStop(moveNumber)) break;
        if (platform::TickCount() - lastSend <= static_cast<std::uint32_t>(timings.autoSendRepeatMs)) continue;
        const std::string table = g_ytSession.Texts([](const SessionTexts& t) { return t.m_szTable.str(); });
        try {
            if (g_ytSocket.IsOpen() && SendWhenWritable(PlatformMoveLine(move, table))) ++m_sends;
        } catch (const platform::CWSocketException&) {
            // Retried a second later.
        } catch (const std::exception&) {
            if (++failures > kToleratedFailures) break;
        }
        lastSend = platform::TickCount();
    }
    m_running = false;
}

}  // namespace online
