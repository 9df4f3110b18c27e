#include "online/platform_send.h"

#include <chrono>
#include <stdexcept>

#include "online/online_timings.h"
#include "online/yt_session.h"

namespace online {

platform::CWSocket g_ytSocket;

bool IsSocketReadable() { return g_ytSocket.IsReadable(std::chrono::milliseconds(onlineTimings().readableWaitMs)); }

bool WaitSocketWritable(int milliseconds) { return g_ytSocket.WaitWritable(std::chrono::milliseconds(milliseconds)); }

int SendPlatformLine(std::string_view line) {
    const std::string scrambled = g_ytSession.Texts(
        [&](const SessionTexts& texts) { return ScrambleLine(line, texts.m_scrambleKey, texts.m_scrambleTable); });
    return g_ytSocket.Send(scrambled.data(), static_cast<int>(scrambled.size()));
}

bool SendWhenWritable(std::string_view line, int waits) {
    for (int i = 0; i < waits; ++i) {
        if (WaitSocketWritable(onlineTimings().writableWaitMs)) {
            SendPlatformLine(line);
            return true;
        }
    }
    return false;
}

bool GuardedSend(std::string_view line, int waits) {
    if (!g_ytSocket.IsOpen()) return false;
    try {
        return SendWhenWritable(line, waits);
    } catch (const platform::CWSocketException&) {
    } catch (const std::length_error&) {
    }
    return false;
}

}  // namespace online
