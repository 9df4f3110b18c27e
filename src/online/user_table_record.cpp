#include "online/user_table_record.h"

#include "online/line_text.h"
#include "online/server_texts.h"

namespace online {
namespace {

constexpr int kTablesPerStage = 50;
constexpr std::size_t kLastOfHundred = 99;
constexpr std::size_t kLastOfFifty = 49;
constexpr int kOpenTablesFrom = 201;

}  // namespace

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
    // A table the list has no record for (a late 聚义堂 table while an earlier list is shown, a
    // number past the list) is left alone.
    if (!index || *index < 0 || *index >= kTableCount) return std::nullopt;
    return static_cast<std::size_t>(*index);
}

int UserTableNumber() {
    return g_ytSession.Texts([](const SessionTexts& t) { return ReadDecimal(t.m_szTable); });
}

}  // namespace online
