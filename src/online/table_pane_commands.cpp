#include "online/table_pane_commands.h"

#include "online/line_text.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"
#include "platform/prompter.h"

#include <algorithm>

namespace online {
namespace {

constexpr int kStagePlaces = 50;
constexpr int kLastStage = 10;

constexpr const char* kSeatedObserve = "您已就座，提醒您先离座再观战本桌！\n还要继续旁观吗？";
constexpr const char* kSeatedJoin = "您已就座，提醒您先离座再加入本桌！\n还要继续加入吗？";

int RoomTable(const TableRoom& where, int table) {
    return IsArenaRoom(where.room) ? table + where.stage * kStagePlaces - kStagePlaces : table;
}

std::string Page(int page) { return platform::FormatText("lt %d", page); }

std::string JuyiPage(int position, bool next) {
    if (next) return position == 1 ? Page(1) : position == 101 || position == 201 ? Page(2) : std::string();
    return position == 1 || position == 101 ? Page(0) : position == 201 ? Page(1) : std::string();
}

TableRoom CurrentRoom() {
    TableRoom where;
    g_ytSession.Texts([&](const SessionTexts& texts) {
        where.room = texts.m_szRoom.str();
        where.listPosition = texts.FirstTable();
    });
    where.stage = g_ytSession.m_nStage;
    return where;
}

void Send(const std::string& line) { GuardedSend(line, 1); }

bool Confirmed(const char* question) {
    return platform::AskUser(question, {}, platform::Buttons::YesNo, platform::Icon::Question) == platform::Answer::Yes;
}

}  // namespace

bool IsArenaRoom(std::string_view room) { return ContainsAny(room, {kRoomYueyang, kRoomDali, kRoomCamel, kRoomPeach}); }

std::string ObserveLine(const TableRoom& where, int table) {
    if (IsArenaRoom(where.room)) return platform::FormatText("obs %d %d", where.stage, table);
    if (Contains(where.room, kRoomStarSea)) return platform::FormatText("obs 1 %d", table);
    return platform::FormatText("obs %d", table);
}

std::optional<std::string> JoinLine(const TableRoom& where, int table) {
    if (IsArenaRoom(where.room)) return platform::FormatText("j %d %d", where.stage, table);
    if (Contains(where.room, kRoomStarSea)) return platform::FormatText("j %d", table);
    if (Contains(where.room, kRoomBlackDragon)) return std::nullopt;
    return platform::FormatText("j %d", table);
}

std::string LeaveLine(const TableRoom& where, int table) {
    return platform::FormatText("l %d", RoomTable(where, table));
}

PageRequest ListPageRequest(const TableRoom& where, bool next) {
    const int p = where.listPosition;
    if (Contains(where.room, kRoomJuyi)) return {JuyiPage(p, next), 0};
    if (ContainsAny(where.room, {kRoomLeisure, kRoomKyoto, kRoomIxpa, kRoomBlackDragon, kRoomBiguiyuan, kRoomStarSea}))
        return {Page(p - 1), 0};
    if (Contains(where.room, kRoomHuashan)) return {p == 1 || p == 51 ? Page(next ? 1 : 0) : std::string(), 0};
    if (IsArenaRoom(where.room)) {
        const int stage = next ? std::min(where.stage + 1, kLastStage) : std::max(where.stage - 1, 1);
        return {Page(stage), stage};
    }
    return {std::string(), where.stage};
}

void ObserveTable(int table) {
    const TableRoom where = CurrentRoom();
    if (g_ytSession.m_bAtTable) {
        if (!Confirmed(kSeatedObserve)) return;
        const int current = ReadDecimal(g_ytSession.Texts([](const SessionTexts& t) { return t.m_szTable.str(); }));
        Send(LeaveLine(where, current));
        OnlinePause(onlineTimings().observeLeavePauseMs);
    }
    Send(ObserveLine(where, table));
}

void JoinTable(int table) {
    if (g_ytSession.m_bAtTable && !Confirmed(kSeatedJoin)) return;
    if (const std::optional<std::string> line = JoinLine(CurrentRoom(), table)) Send(*line);
}

void LeaveTable(int table) { Send(LeaveLine(CurrentRoom(), table)); }

void ListTables(bool next) {
    const PageRequest request = ListPageRequest(CurrentRoom(), next);
    Send(request.line);
    g_ytSession.m_nStage = request.stage;
}

}  // namespace online
