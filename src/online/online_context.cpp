#include "online/online_context.h"

#include <string>

#include "base/shared_words.h"
#include "online/line_scrambler.h"
#include "online/yt_session.h"
#include "platform/codepage.h"
#include "platform/window_messages.h"

namespace online {

void ShowStatus(const OnlineContext& context, std::string_view text) {
    g_ytSession.Texts([&](SessionTexts& texts) { texts.m_szStatus = text; });
    platform::MainBus().SendCommand(context.frame, platform::ID_YT_STATUS);
}

void PostInfoLine(const OnlineContext& context, std::string_view line) {
    std::string info(line.substr(0, platform::GbkPrefixLength(line, kMaxPlatformLine)));
    info += "\r\n";
    platform::MainBus().Post(context.frame, platform::WM_COMMAND, platform::ID_YT_STATUS, 0, std::move(info));
}

void SendTableListChanged(const OnlineContext& context) {
    platform::MainBus().SendCommand(context.frame, platform::ID_YT_MATCHTABLE);
}

void RequestControl(int request) {
    std::lock_guard guard(g_csRequest);
    g_nOnlineRequest = request;
}

}  // namespace online
