#include "online/departure_lines.h"

#include <optional>
#include <string>

#include "base/request_codes.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "online/game_texts.h"
#include "online/line_text.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"
#include "platform/window_messages.h"

namespace online {
namespace {

constexpr int kSeatObserver = 2;
constexpr int kTablesPerStage = 50;
constexpr std::size_t kLastOfHundred = 99;
constexpr std::size_t kLastOfFifty = 49;
constexpr int kOpenTablesFrom = 201;

// The record of the user's table t in the room's list, by the room's numbering.
std::optional<std::size_t> UserTableRecord(const SessionTexts& texts, int t) {
    const std::string_view room = texts.m_szRoom;
    const int first = texts.FirstTable();
    std::optional<int> index;
    if (Contains(room, kRoomJuyi)) {
        if ((t >= first && t <= texts.m_tables[kLastOfHundred].m_nTable) || t >= kOpenTablesFrom) index = t - first;
    } else if (ContainsAny(room,
                           {kRoomLeisure, kRoomStarSea, kRoomKyoto, kRoomIxpa, kRoomBlackDragon, kRoomBiguiyuan})) {
        index = t - 1;
    } else if (Contains(room, kRoomHuashan)) {
        if (t >= first && t <= texts.m_tables[kLastOfFifty].m_nTable) index = t - first;
    } else if (ContainsAny(room, {kRoomYueyang, kRoomDali, kRoomCamel, kRoomPeach})) {
        index = t % kTablesPerStage == 0 ? kTablesPerStage - 1 : t % kTablesPerStage - 1;
    }
    if (!index || *index < 0 || *index >= kTableCount) return std::nullopt;
    return static_cast<std::size_t>(*index);
}

void SendStatus(const OnlineContext& context) {
    platform::MainBus().SendCommand(context.frame, platform::ID_YT_STATUS);
}

std::string TableText() {
    return g_ytSession.Texts([](const SessionTexts& t) { return t.m_szTable.str(); });
}

// "l <table>": sent whether or not the socket said it was ready.
void SendLeave() {
    WaitSocketWritable(onlineTimings().writableWaitMs);
    SendPlatformLine(platform::FormatText(kLeaveForm, TableText().c_str()));
    OnlinePause(onlineTimings().answerPauseMs);
}

void AutoJoin(const OnlineContext& context) {
    if (context.autoJoin) context.autoJoin(ReadDecimal(TableText()));
}

void ToWatchers(const OnlineContext& context) {
    YTSession& s = g_ytSession;
    if (s.m_bAutoLeave) {
        SendLeave();
    } else if (s.m_bAutoJoin) {
        s.m_bAtTable = 1;
        AutoJoin(context);
    } else {
        s.Texts([](SessionTexts& t) { t.m_szStatus = kStatusNowWatching; });
        SendStatus(context);
        s.m_bAtTable = 1;
        g_bOnlineWatch = 1;
    }
}

// The record of the table the user left: the seat emptied, or one watcher fewer.
void UpdateLeftRecord(const OnlineContext& context, std::string_view line) {
    enum class From { Red, Black, Obs };
    std::optional<From> from;
    if (Contains(line, "< ") && Contains(line, kLeaveFromRed)) {
        from = From::Red;
    } else if (Contains(line, "< ") && Contains(line, kLeaveFromBlack)) {
        from = From::Black;
    } else if (Contains(line, "< ") && Contains(line, kLeaveFromObs)) {
        from = From::Obs;
    }
    if (!from) return;
    const int t = NumberAfter(line, "< ");
    if (t != ReadDecimal(TableText())) return;
    SendStatus(context);
    const bool changed = g_ytSession.Texts([&](SessionTexts& texts) {
        const std::optional<std::size_t> record = UserTableRecord(texts, t);
        if (!record) return false;
        YTTableInfo& info = texts.m_tables[*record];
        if (*from == From::Red) {
            info.m_szRed.Clear();
            info.m_szRedLevel.Clear();
        } else if (*from == From::Black) {
            info.m_szBlack.Clear();
            info.m_szBlackLevel.Clear();
        } else {
            --info.m_nObservers;
        }
        return true;
    });
    if (changed) SendTableListChanged(context);
}

void LeftTable(const OnlineContext& context, std::string_view line) {
    YTSession& s = g_ytSession;
    if (s.m_bAutoLeave) SendLeave();
    const char* status = Contains(line, kFromObs) ? kStatusLeftWatching : kStatusLeftPlaying;
    s.Texts([&](SessionTexts& t) { t.m_szStatus = status; });
    s.m_bShowRoomGreeting = 1;
    s.m_bAtTable = 0;
    g_bOnlineWatch = 0;
    SendStatus(context);
    UpdateLeftRecord(context, line);
    s.m_bAtTable = 0;
    g_bOnlineWatch = 0;
    g_bOnlineGame = 0;
    if (context.manualPlay) *context.manualPlay = 0;
    if (context.clocks) context.clocks->StopClock(-1);
    if (s.m_bAutoJoin) {
        AutoJoin(context);
    } else {
        s.Texts([](SessionTexts& t) { t.m_szTable.Clear(); });
    }
    RequestControl(kOnlineReset);
}

}  // namespace

bool HandleDepartureLines(const OnlineContext& context, std::string_view line) {
    if (!Contains(line, kYouLeave)) return false;
    g_nOnlineSide = kSeatObserver;
    g_bOnlineGame = 0;
    g_ytSession.m_nMovesReceived = 0;
    if (Contains(line, kToObs)) {
        ToWatchers(context);
    } else {
        LeftTable(context, line);
    }
    return true;
}

}  // namespace online
