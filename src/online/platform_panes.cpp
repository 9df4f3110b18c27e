#include "online/platform_panes.h"

#include "online/line_text.h"
#include "online/server_texts.h"
#include "platform/format_text.h"

namespace online {
namespace {

constexpr int kSecondServer = 2;

constexpr std::string_view kPlatformTable = "弈天对阵表 =>";
constexpr std::string_view kSecondServerTable = "云天对阵表 =>";
constexpr const char* kStageTitleForm = "弈天对阵表 =>%s 第 %d 关";
// 聚义堂 慢棋, 快棋, 超快: the three lists of the room, by their first table.
constexpr std::string_view kJuyiSlow = "聚义堂 慢棋";
constexpr std::string_view kJuyiFast = "聚义堂 快棋";
constexpr std::string_view kJuyiBlitz = "聚义堂 超快";

std::string Title(std::string_view head, std::string_view room) { return std::string(head) + std::string(room); }

std::optional<std::string> JuyiTitle(int firstTable) {
    switch (firstTable) {
        case 1:
            return Title(kPlatformTable, kJuyiSlow);
        case 101:
            return Title(kPlatformTable, kJuyiFast);
        case 201:
            return Title(kPlatformTable, kJuyiBlitz);
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string InfoPaneTitle(int serverId) { return serverId == kSecondServer ? "云天信息" : "弈天信息"; }

std::optional<std::string> MatchTableTitle(std::string_view room, int firstTable, int serverId, int stage) {
    const std::string_view head = serverId == kSecondServer ? kSecondServerTable : kPlatformTable;
    if (Contains(room, kRoomJuyi)) return JuyiTitle(firstTable);
    if (Contains(room, kRoomLeisure)) return Title(head, kRoomLeisure);
    for (const char* plain : {kRoomKyoto, kRoomIxpa, kRoomBlackDragon, kRoomBiguiyuan, kRoomStarSea})
        if (Contains(room, plain)) return Title(kPlatformTable, plain);
    if (Contains(room, kRoomHuashan)) return Title(head, kRoomHuashan);
    if (ContainsAny(room, {kRoomYueyang, kRoomDali, kRoomCamel, kRoomPeach}))
        return platform::FormatText(kStageTitleForm, std::string(room).c_str(), stage);
    return std::nullopt;
}

}  // namespace online
