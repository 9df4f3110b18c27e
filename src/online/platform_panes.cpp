#include "online/platform_panes.h"

#include "online/line_text.h"
#include "online/server_texts.h"
#include "platform/format_text.h"

namespace online {
namespace {

constexpr int kSecondServer = 2;

// 弈天对阵表 =>
constexpr std::string_view kPlatformTable = "\xDE\xC4\xCC\xEC\xB6\xD4\xD5\xF3\xB1\xED =>";
// 云天对阵表 =>
constexpr std::string_view kSecondServerTable = "\xD4\xC6\xCC\xEC\xB6\xD4\xD5\xF3\xB1\xED =>";
// 弈天对阵表 =>%s 第 %d 关
constexpr const char* kStageTitleForm = "\xDE\xC4\xCC\xEC\xB6\xD4\xD5\xF3\xB1\xED =>%s \xB5\xDA %d \xB9\xD8";
// 聚义堂 慢棋, 快棋, 超快: the three lists of the room, by their first table.
constexpr std::string_view kJuyiSlow = "\xBE\xDB\xD2\xE5\xCC\xC3 \xC2\xFD\xC6\xE5";
constexpr std::string_view kJuyiFast = "\xBE\xDB\xD2\xE5\xCC\xC3 \xBF\xEC\xC6\xE5";
constexpr std::string_view kJuyiBlitz = "\xBE\xDB\xD2\xE5\xCC\xC3 \xB3\xAC\xBF\xEC";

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

std::string InfoPaneTitle(int serverId) {
    // 云天信息 / 弈天信息
    return serverId == kSecondServer ? "\xD4\xC6\xCC\xEC\xD0\xC5\xCF\xA2" : "\xDE\xC4\xCC\xEC\xD0\xC5\xCF\xA2";
}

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
