#include "online/room_events.h"

#include "online/line_text.h"
#include "online/server_texts.h"

namespace online {

void HandleRoomEvent(const OnlineContext& context, std::string_view line) {
    if (HandleChineseRoomEvent(context, line)) return;
    HandleEnglishRoomEvent(context, line);
}

std::optional<int> EventRecord(const SessionTexts& texts, const EventTable& where, int huashanLastRecord) {
    const auto inList = [](int index) -> std::optional<int> {
        if (index < 0 || index >= kTableCount) return std::nullopt;
        return index;
    };
    if (where.stageForm) {
        if (where.stage != g_ytSession.m_nStage) return std::nullopt;
        return inList(where.place - 1);
    }
    const int t = where.table;
    const int first = texts.FirstTable();
    const std::string_view room = texts.m_szRoom;
    if (Contains(room, kRoomJuyi)) {
        if ((t >= first && t <= texts.m_tables[99].m_nTable) || t >= 201) return inList(t - first);
        return std::nullopt;
    }
    if (ContainsAny(room, {kRoomLeisure, kRoomKyoto, kRoomIxpa, kRoomBlackDragon, kRoomBiguiyuan}))
        return inList(t - 1);
    if (Contains(room, kRoomHuashan)) {
        if (t >= first && t <= texts.m_tables[static_cast<std::size_t>(huashanLastRecord)].m_nTable) {
            return inList(t - first);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool EventTable::InRange() const {
    const auto inRange = [](int n) { return n >= 0 && n <= kMostLineTable; };
    return inRange(table) && inRange(stage) && inRange(place);
}

bool ForeignTable(const SessionTexts& texts, const EventTable& where) {
    return !texts.m_szTable.empty() && ReadDecimal(texts.m_szTable) != where.Number();
}

PlayerText CutPlayer(std::string_view text) {
    const std::string player = WithoutTag(text);
    PlayerText cut;
    const auto bracket = player.find('(');
    const auto end = player.find(')');
    if (bracket == std::string::npos) {
        if (end != std::string::npos) cut.level = player.substr(0, end);
        return cut;
    }
    cut.name = player.substr(0, bracket);
    if (end != std::string::npos && end > bracket) cut.level = player.substr(bracket + 1, end - bracket - 1);
    return cut;
}

void AnnounceTableChange(const OnlineContext& context, std::optional<int> autoJoinNumber) {
    SendTableListChanged(context);
    if (autoJoinNumber && context.autoJoin) context.autoJoin(*autoJoinNumber);
}

}  // namespace online
