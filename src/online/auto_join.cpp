#include "online/auto_join.h"

#include <optional>
#include <string>

#include "base/shared_words.h"
#include "online/game_texts.h"
#include "online/line_text.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"

namespace online {
namespace {

constexpr const char* kWaitingForGame = "等待对局中";
constexpr const char* kJoinAny = "j";
constexpr const char* kJoinTableForm = "j %d";

void LeaveOrAgree() {
    const YTSession& s = g_ytSession;
    const std::string table = s.Texts([](const SessionTexts& t) { return t.m_szTable.str(); });
    if (!s.m_bAtTable || table.empty()) return;
    const char* form = s.m_bAutoLeave && g_bOnlineWatch ? kLeaveForm : s.m_bAutoAgree ? kAgreeForm : nullptr;
    if (!form) return;
    WaitSocketWritable(onlineTimings().writableWaitMs);
    SendPlatformLine(platform::FormatText(form, table.c_str()));
    OnlinePause(onlineTimings().autoJoinLeavePauseMs);
}

bool AlreadyWaiting() {
    const bool waiting =
        g_ytSession.Texts([](const SessionTexts& t) { return Contains(t.m_szStatus, kWaitingForGame); });
    return waiting || g_ytSession.m_bLibraryListing || !g_ytSocket.IsOpen();
}

void RefillHitPoints(const OnlineContext& context) {
    ShowStatus(context, kStatusRefilling);
    if (g_ytSocket.IsOpen() && !g_bOnlineGame) GuardedSend(kRefillLine);
    OnlinePause(onlineTimings().autoJoinPauseMs);
}

std::string JoinTable(int table) { return platform::FormatText(kJoinTableForm, table); }

// The join line for the room, nothing when none is due; pause: whether the join pause follows.
std::optional<std::string> JoinLine(std::string_view room, int table, bool& pause) {
    const YTSession& s = g_ytSession;
    pause = true;
    if (ContainsAny(room, {kRoomYueyang, kRoomDali, kRoomStarSea, kRoomCamel, kRoomPeach})) {
        pause = false;
        return kJoinAny;
    }
    if (Contains(room, kRoomHuashan)) {
        const bool finals = table == 4 || table == 5;
        if (s.m_bArena && s.m_bJoinFast)
            return table >= 1 && table <= 3 ? std::optional(JoinTable(table)) : std::nullopt;
        if (!s.m_bArena && s.m_bJoinFast)
            return table >= 1 && table <= 50 && !finals ? std::optional<std::string>(kJoinAny) : std::nullopt;
        return finals ? std::optional(JoinTable(table)) : std::nullopt;
    }
    if (Contains(room, kRoomJuyi)) {
        const bool inRange = s.m_bJoinFast ? table >= 101 && table <= 200 : table >= 1 && table <= 100;
        pause = inRange;
        return inRange ? std::optional(JoinTable(table)) : std::nullopt;
    }
    return table >= 1 ? JoinTable(table) : std::string(kJoinAny);
}

}  // namespace

void OnlineAutoJoin(const OnlineContext& context, int table) {
    const YTSession& s = g_ytSession;
    if (!s.m_bAutoJoin || g_bOnlineGame) return;
    LeaveOrAgree();
    if (AlreadyWaiting()) return;
    if (s.m_nHitPoints < 1) {
        RefillHitPoints(context);
        return;
    }
    OnlinePause(onlineTimings().autoJoinPauseMs);
    if (!WaitSocketWritable(onlineTimings().autoJoinWritableMs)) return;
    const std::string room = s.Texts([](const SessionTexts& t) { return t.m_szRoom.str(); });
    bool pause = true;
    const std::optional<std::string> line = JoinLine(room, table, pause);
    if (line) SendPlatformLine(*line);
    if (pause) OnlinePause(onlineTimings().joinPauseMs);
}

}  // namespace online
