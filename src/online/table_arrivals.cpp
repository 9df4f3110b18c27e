#include "online/table_arrivals.h"

#include <string>
#include <utility>
#include <vector>

#include "online/game_texts.h"
#include "online/line_text.h"
#include "online/room_events.h"
#include "online/user_table_record.h"
#include "online/yt_session.h"
#include "platform/window_messages.h"

namespace online {
namespace {

constexpr std::string_view kTableMarker = "< ";

bool TableEvent(std::string_view line, std::string_view event) {
    return Contains(line, kTableMarker) && Contains(line, event);
}

// The table number right after the first "< ".
int EventTable(std::string_view line) { return NumberAfter(line, kTableMarker); }

void ChangeRecordAndTell(const OnlineContext& context, int t, auto&& change) {
    if (ChangeUserTableRecord(t, change)) SendTableListChanged(context);
}

void JoinedAsWatcher(const OnlineContext& context, std::string_view line) {
    const int t = EventTable(line);
    if (t != UserTableNumber()) return;
    platform::MainBus().SendCommand(context.frame, platform::ID_YT_STATUS);
    // The user counts among the watchers of his own table.
    ChangeRecordAndTell(context, t, [](YTTableInfo& record) { ++record.m_nObservers; });
}

// The players' rows are exchanged only for the user's own table: another table's reset must not
// put the opponent's rating beside the user's name.
void SidesExchanged(const OnlineContext& context, std::string_view line) {
    const int t = EventTable(line);
    if (t != UserTableNumber()) return;
    g_ytSession.Texts([](SessionTexts& texts) {
        YTPlayerInfo& red = texts.m_playerInfo[0];
        YTPlayerInfo& black = texts.m_playerInfo[1];
        std::swap(red.m_szName, black.m_szName);
        std::swap(red.m_nRating, black.m_nRating);
        std::swap(red.m_nDefendScore, black.m_nDefendScore);
    });
    ChangeRecordAndTell(context, t, [](YTTableInfo& record) {
        std::swap(record.m_szRed, record.m_szBlack);
        std::swap(record.m_szRedLevel, record.m_szBlackLevel);
    });
}

// The type is the word after " BuJuType "; a word that ends the line is no type.
void TypeChanged(const OnlineContext& context, std::string_view line) {
    const std::string_view rest = *After(line, kTableType);
    const std::size_t blank = rest.find(' ');
    const std::string_view type = blank == std::string_view::npos ? std::string_view() : rest.substr(0, blank);
    const int t = EventTable(line);
    if (t != UserTableNumber()) return;
    ChangeRecordAndTell(context, t, [&](YTTableInfo& record) { record.m_szType = type; });
}

void WatchersChanged(const OnlineContext& context, std::string_view line, int by) {
    const int t = EventTable(line);
    if (t != UserTableNumber()) return;
    ChangeRecordAndTell(context, t, [by](YTTableInfo& record) { record.m_nObservers += by; });
}

// "< t name(level) rating x defend 加 入 红 方 >": the seat's player, rating and defending score.
// Only the user's table counts, so that another table's news never changes the names and
// ratings shown for the user's game.
void SeatTaken(const OnlineContext& context, std::string_view line, bool red) {
    const std::vector<std::string_view> words = SplitAtBlanks(line);
    const int t = words.size() > 1 ? ReadDecimal(words[1]) : 0;
    if (t != UserTableNumber()) return;
    const auto word = [&](std::size_t i) { return i < words.size() ? std::optional(words[i]) : std::nullopt; };
    // The player as the table's names are kept (name(level)), and cut into name and level.
    const std::optional<std::string> text = word(2) ? std::optional(WithoutTag(*word(2))) : std::nullopt;
    const PlayerText player = word(2) ? CutPlayer(*word(2)) : PlayerText{};
    g_ytSession.Texts([&](SessionTexts& texts) {
        YTPlayerInfo& row = texts.m_playerInfo[red ? 0 : 1];
        if (text) (red ? texts.m_szRedName : texts.m_szBlackName) = *text;
        if (word(3)) row.m_nRating = ReadDecimal(*word(3));
        if (word(5)) row.m_nDefendScore = ReadDecimal(*word(5));
    });
    ChangeRecordAndTell(context, t, [&](YTTableInfo& record) {
        (red ? record.m_szRed : record.m_szBlack) = player.name;
        (red ? record.m_szRedLevel : record.m_szBlackLevel) = player.level;
    });
}

}  // namespace

bool HandleTableArrivals(const OnlineContext& context, std::string_view line) {
    if (TableEvent(line, kYouJoinAsObs)) {
        JoinedAsWatcher(context, line);
    } else if (TableEvent(line, kSideReset)) {
        SidesExchanged(context, line);
    } else if (TableEvent(line, kTableType)) {
        TypeChanged(context, line);
    } else if (TableEvent(line, kWatcherLeaves)) {
        WatchersChanged(context, line, -1);
    } else if (TableEvent(line, kWatcherJoins)) {
        WatchersChanged(context, line, 1);
    } else if (TableEvent(line, kSeatRedTaken)) {
        SeatTaken(context, line, true);
    } else if (TableEvent(line, kSeatBlackTaken)) {
        SeatTaken(context, line, false);
    } else {
        return false;
    }
    return true;
}

}  // namespace online
