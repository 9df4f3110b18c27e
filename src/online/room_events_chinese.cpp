#include <array>

#include "online/line_text.h"
#include "online/room_events.h"
#include "online/server_texts.h"

namespace online {
namespace {

enum class ChineseEvent { JoinRed, JoinBlack, LeaveRed, LeaveBlack, JoinWatch, LeaveWatch };

struct EventText {
    std::string_view text;
    ChineseEvent event;
};

const std::array<EventText, 6> kEvents = {{
    {kEventJoinRed, ChineseEvent::JoinRed},
    {kEventJoinBlack, ChineseEvent::JoinBlack},
    {kEventLeaveRed, ChineseEvent::LeaveRed},
    {kEventLeaveBlack, ChineseEvent::LeaveBlack},
    {kEventJoinWatch, ChineseEvent::JoinWatch},
    {kEventLeaveWatch, ChineseEvent::LeaveWatch},
}};

// Stage form "{ * 第 S 关 第 P 台 name(level) ...", table form "{ * 第 T 桌 name(level) ...".
std::optional<EventTable> ReadPlace(std::string_view line) {
    EventTable where;
    if (Contains(line, kEventPlace)) {
        const auto place = After(line, kEventStagePlace);
        if (!place) return std::nullopt;
        where.stageForm = true;
        where.stage = NumberAfter(line, kEventNo);
        where.place = ReadDecimal(*place);
    } else {
        where.table = NumberAfter(line, kEventNo);
    }
    if (!where.InRange()) return std::nullopt;
    return where;
}

}  // namespace

bool HandleChineseRoomEvent(const OnlineContext& context, std::string_view line) {
    if (!Contains(line, kEventNo)) return false;
    const EventText* found = nullptr;
    for (const EventText& candidate : kEvents) {
        if (Contains(line, candidate.text)) {
            found = &candidate;
            break;
        }
    }
    if (!found) return false;
    const std::optional<EventTable> where = ReadPlace(line);
    if (!where) return true;
    const ChineseEvent event = found->event;
    const bool seatEvent = event != ChineseEvent::JoinWatch && event != ChineseEvent::LeaveWatch;

    std::optional<PlayerText> player;
    if (event == ChineseEvent::JoinRed || event == ChineseEvent::JoinBlack) {
        const auto text = After(line, where->stageForm ? kEventPlace : kEventTable);
        if (!text) return true;
        player = CutPlayer(*text);
    }
    const bool counted = g_ytSession.Texts([&](SessionTexts& texts) {
        const std::optional<int> index = EventRecord(texts, *where, seatEvent ? 49 : 39);
        if (!index) return false;
        YTTableInfo& table = texts.m_tables[static_cast<std::size_t>(*index)];
        switch (event) {
            case ChineseEvent::JoinRed:
                table.m_szRed = player->name;
                table.m_szRedLevel = player->level;
                break;
            case ChineseEvent::JoinBlack:
                table.m_szBlack = player->name;
                table.m_szBlackLevel = player->level;
                break;
            case ChineseEvent::LeaveRed:
                table.m_szRed.Clear();
                table.m_szRedLevel.Clear();
                break;
            case ChineseEvent::LeaveBlack:
                table.m_szBlack.Clear();
                table.m_szBlackLevel.Clear();
                break;
            // The user's own table counts its watchers from its own lines.
            case ChineseEvent::JoinWatch:
                if (ForeignTable(texts, *where)) ++table.m_nObservers;
                break;
            case ChineseEvent::LeaveWatch:
                if (ForeignTable(texts, *where)) --table.m_nObservers;
                break;
        }
        return true;
    });
    if (counted) AnnounceTableChange(context, seatEvent ? std::optional<int>(where->JoinNumber()) : std::nullopt);
    return true;
}

}  // namespace online
