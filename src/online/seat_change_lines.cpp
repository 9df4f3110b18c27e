#include "online/seat_change_lines.h"

#include <optional>
#include <string>
#include <vector>

#include "base/request_codes.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "online/game_texts.h"
#include "online/line_text.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/room_events.h"
#include "online/server_texts.h"
#include "online/table_arrivals.h"
#include "online/user_table_record.h"
#include "online/yt_session.h"
#include "platform/format_text.h"
#include "platform/window_messages.h"

namespace online {
namespace {

constexpr int kSeatObserver = 2;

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
    const bool changed = ChangeUserTableRecord(t, [&](YTTableInfo& info) {
        if (*from == From::Red) {
            info.m_szRed.Clear();
            info.m_szRedLevel.Clear();
        } else if (*from == From::Black) {
            info.m_szBlack.Clear();
            info.m_szBlackLevel.Clear();
        } else {
            --info.m_nObservers;
        }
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

void Departure(const OnlineContext& context, std::string_view line) {
    g_nOnlineSide = kSeatObserver;
    g_bOnlineGame = 0;
    g_ytSession.m_nMovesReceived = 0;
    if (Contains(line, kToObs)) {
        ToWatchers(context);
    } else {
        LeftTable(context, line);
    }
}

bool AtUsersTable(int t) { return t == ReadDecimal(TableText()); }

// A player left the red (or black) seat for the watchers.
void LeftSeat(const OnlineContext& context, std::string_view line, bool red) {
    const int t = NumberAfter(line, "< ");
    if (!AtUsersTable(t)) return;
    SendStatus(context);
    const bool changed = ChangeUserTableRecord(t, [&](YTTableInfo& info) {
        (red ? info.m_szRed : info.m_szBlack).Clear();
        (red ? info.m_szRedLevel : info.m_szBlackLevel).Clear();
        ++info.m_nObservers;
    });
    if (changed) SendTableListChanged(context);
}

// A watcher took the red (or black) seat: "< t You name(level) rating ..." for the user,
// "< t name(level) rating ..." for another player. Only the user's table counts, so another
// table's news never touches the user's seat, names or ratings.
void TookSeat(const OnlineContext& context, std::string_view line, bool red) {
    const std::vector<std::string_view> fields = SplitAtBlanks(line);
    if (fields.size() < 3 || !AtUsersTable(ReadDecimal(fields[1]))) return;
    if (context.manualPlay) *context.manualPlay = 0;
    if (context.analysis) *context.analysis = 0;
    YTSession& s = g_ytSession;
    const bool user = fields[2] == "You";
    const std::size_t playerField = user ? 3 : 2;
    if (fields.size() <= playerField) return;
    const PlayerText player = CutPlayer(fields[playerField]);
    const bool hasRating = fields.size() > playerField + 1;
    const int rating = hasRating ? ReadDecimal(fields[playerField + 1]) : 0;
    if (user) {
        s.m_bAtTable = 1;
        g_bOnlineWatch = 0;
        g_nOnlineSide = red ? 0 : 1;
        s.m_bShowRoomGreeting = 0;
    }
    const int t = ReadDecimal(fields[1]);
    s.Texts([&](SessionTexts& texts) {
        if (hasRating) texts.m_playerInfo[red ? 0 : 1].m_nRating = rating;
        if (user) texts.m_szMyName = player.name;
        (red ? texts.m_szRedName : texts.m_szBlackName) = player.name + "(" + player.level + ")";
    });
    SendStatus(context);
    const bool changed = ChangeUserTableRecord(t, [&](YTTableInfo& info) {
        (red ? info.m_szRed : info.m_szBlack) = player.name;
        (red ? info.m_szRedLevel : info.m_szBlackLevel) = player.level;
        --info.m_nObservers;
    });
    if (changed) SendTableListChanged(context);
}

}  // namespace

void HandleSeatChangeLines(const OnlineContext& context, std::string_view line) {
    if (Contains(line, kYouLeave)) {
        Departure(context, line);
        return;
    }
    if (HandleTableArrivals(context, line) || !Contains(line, "< ")) return;
    if (Contains(line, kLeaveRedToObs)) {
        LeftSeat(context, line, true);
    } else if (Contains(line, kLeaveBlackToObs)) {
        LeftSeat(context, line, false);
    } else if (Contains(line, kJoinRedFromObs)) {
        TookSeat(context, line, true);
    } else if (Contains(line, kJoinBlackFromObs)) {
        TookSeat(context, line, false);
    }
}

}  // namespace online
