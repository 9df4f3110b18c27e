#include "online/player_lines.h"

#include <optional>
#include <string>
#include <vector>

#include "online/game_texts.h"
#include "online/line_text.h"
#include "online/server_texts.h"
#include "online/yt_session.h"

namespace online {
namespace {

constexpr int kTablesPerStage = 50;
constexpr int kListIdle = 0;
constexpr int kRedRowNext = 1;
constexpr int kBlackRowNext = 2;
constexpr int kBlackRowRead = -1;
constexpr std::size_t kShortestRow = 6;

// ---- Profile ----

bool ProfileHead(std::string_view line) {
    return (Contains(line, "~ ") && Contains(line, kProfileTitle)) || Contains(line, kProfileEnglishName);
}

// The name before the level in parentheses.
std::string ShortName(std::string_view text) { return std::string(text.substr(0, text.find('('))); }

// The profile's last line names the player it was about: the score read from the profile goes to
// that player's row.
void ProfileEnd(const OnlineContext& context, std::string_view line) {
    YTSession& s = g_ytSession;
    const int score = s.m_nDefendScore;
    const bool changed = s.Texts([&](SessionTexts& t) {
        const std::string red = ShortName(t.m_szRedName), black = ShortName(t.m_szBlackName);
        for (const auto& [name, row] : {std::pair{red, 0}, std::pair{black, 1}}) {
            if (name.empty() || !Contains(line, name)) continue;
            t.m_playerInfo[static_cast<std::size_t>(row)].m_nDefendScore = score;
            return true;
        }
        return false;
    });
    if (changed) SendTableListChanged(context);
    s.m_bProfilePending = 0;
}

// ---- Player list ----

// The record of the user's table: in the arena rooms the list counts places within the stage.
YTTableInfo* UserTableRow(SessionTexts& t) {
    const YTSession& s = g_ytSession;
    const int table = ReadDecimal(t.m_szTable);
    const int offset = s.m_bArenaRoom ? kTablesPerStage * (s.m_nStage - 1) : 0;
    for (YTTableInfo& record : t.m_tables)
        if (record.m_nTable + offset == table) return &record;
    return nullptr;
}

void EndListIfPastBlack(const OnlineContext& context, int state) {
    if (state > kBlackRowNext) {
        g_ytSession.m_nPlayerListState = kListIdle;
        SendTableListChanged(context);
    } else {
        g_ytSession.m_nPlayerListState = state;
    }
}

void WriteSeat(bool red, const std::string& name, std::string_view level) {
    g_ytSession.Texts([&](SessionTexts& t) {
        if (YTTableInfo* record = UserTableRow(t)) {
            (red ? record->m_szRed : record->m_szBlack) = name;
            // 黑龙潭's list shows hit points where the levels stand: the table list keeps its own.
            if (!Contains(t.m_szRoom, kRoomBlackDragon)) (red ? record->m_szRedLevel : record->m_szBlackLevel) = level;
        }
        (red ? t.m_szRedName : t.m_szBlackName) = name + "(" + std::string(level) + ")";
    });
}

// "n name level rating x defend ...": the seat whose row the list expects now.
bool PlayerRow(const OnlineContext& context, std::string_view line, int state) {
    YTSession& s = g_ytSession;
    const std::vector<std::string_view> fields = SplitAtBlanks(line);
    const bool red = state == kRedRowNext;
    const std::size_t row = red ? 0 : 1;
    const std::string name = fields.size() > 1 ? WithoutTag(fields[1]) : std::string();
    if (fields.size() > 2) WriteSeat(red, name, fields[2]);
    if (fields.size() > 3) {
        const int rating = ReadDecimal(fields[3]);
        s.Texts([&](SessionTexts& t) { t.m_playerInfo[row].m_nRating = rating; });
    }
    if (fields.size() > 5) {
        const int score = ReadDecimal(fields[5]);
        s.Texts([&](SessionTexts& t) { t.m_playerInfo[row].m_nDefendScore = score; });
        if (!red) state = kBlackRowRead;
        SendTableListChanged(context);
    }
    if (name.empty()) {
        s.m_nPlayerListState = kListIdle;
        SendTableListChanged(context);
        return true;
    }
    EndListIfPastBlack(context, state + 1);
    return false;
}

bool EmptySeatRow(std::string_view line) { return line.substr(0, 3) == "NO " || line.substr(0, 3) == " NO"; }

}  // namespace

void HandleProfileLines(const OnlineContext& context, std::string_view line) {
    YTSession& s = g_ytSession;
    if (ProfileHead(line)) {
        s.m_bProfilePending = 1;
        return;
    }
    if (!s.m_bProfilePending) return;
    for (const char* scoreText : {kFastDefendScore, kSlowDefendScore}) {
        if (const auto rest = After(line, scoreText)) {
            s.m_nDefendScore = ReadDecimal(*rest);
            return;
        }
    }
    if (Contains(line, kProfileRelated) && Contains(line, kProfileRecords)) ProfileEnd(context, line);
}

bool HandlePlayerListLines(const OnlineContext& context, std::string_view line) {
    YTSession& s = g_ytSession;
    if (!s.m_bAtTable) return false;
    if (Contains(line, kPlayerListHeader)) {
        s.m_nPlayerListState = kRedRowNext;
        return false;
    }
    const int state = s.m_nPlayerListState;
    if (state != kRedRowNext && state != kBlackRowNext) {
        // Any other line at the table refreshes the table pane.
        s.m_nPlayerListState = kListIdle;
        SendTableListChanged(context);
        return false;
    }
    if (EmptySeatRow(line)) {
        EndListIfPastBlack(context, state + 1);
        return false;
    }
    if (line.size() < kShortestRow) return false;
    return PlayerRow(context, line, state);
}

}  // namespace online
