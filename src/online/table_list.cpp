#include "online/table_list.h"

#include <optional>
#include <string>
#include <vector>

#include "online/line_text.h"
#include "online/server_texts.h"

namespace online {
namespace {

// Only the front of a row is read.
constexpr std::size_t kRowReadBytes = 200;

std::vector<std::string_view> Columns(std::string_view text) {
    std::vector<std::string_view> columns;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) columns.push_back(text.substr(at, end - at));
        at = end;
    }
    return columns;
}

bool FreeMark(std::string_view column) { return column.substr(0, 2) == "NO"; }

std::string_view NameColumn(std::string_view column) {
    if (FreeMark(column)) return {};
    return column.substr(0, column.find('['));
}

std::string_view LevelColumn(std::string_view column) { return FreeMark(column) ? std::string_view() : column; }

// How many rows complete the list in the current room; nothing when the room's list has no end.
std::optional<int> RoomRowLimit(std::string_view room, std::string_view line, int firstTable) {
    if (ContainsAny(room, {kRoomLeisure, kRoomStarSea})) return 100;
    if (ContainsAny(room, {kRoomKyoto, kRoomIxpa}) || Contains(line, kRoomIxpa)) return 120;
    if (Contains(room, kRoomJuyi)) {
        if (firstTable < 201) return 100;
        if (firstTable == 201) return 102;
        return std::nullopt;
    }
    if (ContainsAny(room, {kRoomHuashan, kRoomYueyang, kRoomDali, kRoomCamel, kRoomPeach})) return 50;
    return std::nullopt;
}

}  // namespace

std::optional<YTTableInfo> ParseTableRow(std::string_view line) {
    if (line.empty() || line[0] != ' ') return std::nullopt;
    const std::string_view rest = line.substr(1);
    const bool bracketed = Contains(rest, "[") && Contains(rest, "]");
    if (!bracketed && !Contains(rest, " NO ")) return std::nullopt;
    if (ReadDecimal(rest) <= 0) return std::nullopt;

    const std::vector<std::string_view> columns = Columns(line.substr(0, kRowReadBytes));
    const auto column = [&](std::size_t i) { return i < columns.size() ? columns[i] : std::string_view(); };
    YTTableInfo table;
    table.m_nTable = ReadDecimal(column(0));
    table.m_szRed = NameColumn(column(1));
    table.m_szRedLevel = LevelColumn(column(2));
    table.m_szBlack = NameColumn(column(3));
    table.m_szBlackLevel = LevelColumn(column(4));
    table.m_szType = column(5);
    table.m_nObservers = ReadDecimal(column(6));
    return table;
}

void CollectTableList(const OnlineContext& context, std::string_view line) {
    YTSession& s = g_ytSession;
    if (ContainsAny(line, {kHeaderLevel, kHeaderPeak, kHeaderBlood})) {
        s.Texts([](SessionTexts& texts) { texts.m_tables = {}; });
        s.m_nTableRow = 1;
        return;
    }
    const int row = s.m_nTableRow;
    if (row == 0) return;
    const std::optional<int> limit =
        s.Texts([&](const SessionTexts& texts) { return RoomRowLimit(texts.m_szRoom, line, texts.FirstTable()); });
    // The line after the last expected row completes the list, whatever it holds.
    if (limit && row > *limit) {
        s.m_nTableRow = 0;
        SendTableListChanged(context);
        return;
    }
    std::optional<YTTableInfo> table = ParseTableRow(line);
    // Rows beyond the list's 120 records have no place to go.
    if (!table || row > kTableCount) return;
    s.Texts([&](SessionTexts& texts) { texts.m_tables[static_cast<std::size_t>(row - 1)] = std::move(*table); });
    s.m_nTableRow = row + 1;
}

}  // namespace online
