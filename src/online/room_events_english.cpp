#include <array>
#include <utility>

#include "online/line_text.h"
#include "online/room_events.h"
#include "online/server_texts.h"

namespace online {
namespace {

enum class EnglishEvent { RedToObs, BlackToObs, ObsToRed, ObsToBlack, LevelReset, TypeReset, SideReset };

constexpr std::string_view kTable = " Table ";
constexpr std::string_view kStage = "{ Stage ";
constexpr std::string_view kResetTable = " ResetTable ";
constexpr std::string_view kBlackRank = " ResetTable BRank ";
constexpr std::string_view kRedRank = " ResetTable RRank ";
constexpr std::string_view kTypeReset = " ResetTable Type ";

std::optional<EnglishEvent> FindEvent(std::string_view line) {
    if (Contains(line, " Leave Red To Obs }")) return EnglishEvent::RedToObs;
    if (Contains(line, " Leave Black To Obs }")) return EnglishEvent::BlackToObs;
    if (Contains(line, " Join Red From Obs }")) return EnglishEvent::ObsToRed;
    if (Contains(line, " Join Black From Obs }")) return EnglishEvent::ObsToBlack;
    if (ContainsAny(line, {kBlackRank, kRedRank})) return EnglishEvent::LevelReset;
    if (Contains(line, kTypeReset)) return EnglishEvent::TypeReset;
    if (Contains(line, " Side Reset }")) return EnglishEvent::SideReset;
    return std::nullopt;
}

std::optional<EventTable> ReadPlace(std::string_view line) {
    EventTable where;
    if (Contains(line, kStage)) {
        where.stageForm = true;
        where.stage = NumberAfter(line, kStage);
        where.place = NumberAfter(line, kTable);
    } else {
        where.table = NumberAfter(line, kTable);
    }
    if (!where.InRange()) return std::nullopt;
    return where;
}

// The text after its start up to the next blank; empty when no blank follows.
std::string_view Word(std::string_view text) {
    const auto blank = text.find(' ');
    return blank == std::string_view::npos ? std::string_view() : text.substr(0, blank);
}

// The player of " Table 12 name[suffix](level) ...": the number and its blank go first.
PlayerText SeatedPlayer(std::string_view line) {
    std::string_view text = *After(line, kTable);
    const auto blank = text.find(' ');
    if (blank != std::string_view::npos) text.remove_prefix(blank + 1);
    return CutPlayer(text);
}

std::string_view NewLevel(std::string_view line) {
    const std::string_view rest = line.substr(line.find(kResetTable));
    return rest.size() > kBlackRank.size() ? Word(rest.substr(kBlackRank.size())) : std::string_view();
}

// The record of a level reset: the stage form as usual, the table form in 黑龙潭 alone.
std::optional<int> LevelRecord(const SessionTexts& texts, const EventTable& where) {
    if (where.stageForm) return EventRecord(texts, where, 49);
    if (!Contains(texts.m_szRoom, kRoomBlackDragon)) return std::nullopt;
    if (where.table < 1 || where.table > kTableCount) return std::nullopt;
    return where.table - 1;
}

void SwapSides(YTTableInfo& table) {
    std::swap(table.m_szRed, table.m_szBlack);
    std::swap(table.m_szRedLevel, table.m_szBlackLevel);
}

}  // namespace

bool HandleEnglishRoomEvent(const OnlineContext& context, std::string_view line) {
    if (!Contains(line, kTable)) return false;
    const std::optional<EnglishEvent> event = FindEvent(line);
    if (!event) return false;
    const std::optional<EventTable> found = ReadPlace(line);
    if (!found) return true;
    const EventTable& where = *found;
    if (*event == EnglishEvent::SideReset && where.stageForm) return true;
    const bool seatEvent = *event == EnglishEvent::RedToObs || *event == EnglishEvent::BlackToObs ||
                           *event == EnglishEvent::ObsToRed || *event == EnglishEvent::ObsToBlack;

    const bool counted = g_ytSession.Texts([&](SessionTexts& texts) {
        std::optional<int> index;
        if (*event == EnglishEvent::LevelReset) {
            index = LevelRecord(texts, where);
        } else if (*event == EnglishEvent::SideReset) {
            // The user's own table changes sides through its own lines.
            if (ForeignTable(texts, where)) index = EventRecord(texts, where, 49);
        } else {
            index = EventRecord(texts, where, *event == EnglishEvent::TypeReset ? 39 : 49);
        }
        if (!index) return false;
        YTTableInfo& table = texts.m_tables[static_cast<std::size_t>(*index)];
        const bool foreign = ForeignTable(texts, where);
        switch (*event) {
            case EnglishEvent::RedToObs:
                table.m_szRed.Clear();
                table.m_szRedLevel.Clear();
                if (foreign) ++table.m_nObservers;
                break;
            case EnglishEvent::BlackToObs:
                table.m_szBlack.Clear();
                table.m_szBlackLevel.Clear();
                if (foreign) ++table.m_nObservers;
                break;
            case EnglishEvent::ObsToRed: {
                const PlayerText player = SeatedPlayer(line);
                table.m_szRed = player.name;
                table.m_szRedLevel = player.level;
                if (foreign) --table.m_nObservers;
                break;
            }
            case EnglishEvent::ObsToBlack: {
                const PlayerText player = SeatedPlayer(line);
                table.m_szBlack = player.name;
                table.m_szBlackLevel = player.level;
                if (foreign) --table.m_nObservers;
                break;
            }
            case EnglishEvent::LevelReset:
                if (Contains(line, kBlackRank)) {
                    table.m_szBlackLevel = NewLevel(line);
                } else {
                    table.m_szRedLevel = NewLevel(line);
                }
                break;
            case EnglishEvent::TypeReset:
                table.m_szType = Word(*After(line, kTypeReset));
                break;
            case EnglishEvent::SideReset:
                SwapSides(table);
                break;
        }
        return true;
    });
    if (counted) AnnounceTableChange(context, seatEvent ? std::optional<int>(where.JoinNumber()) : std::nullopt);
    return true;
}

}  // namespace online
