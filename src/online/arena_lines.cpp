#include "online/arena_lines.h"

#include <string>

#include "base/shared_words.h"
#include "online/line_text.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"

namespace online {
namespace {

// The direction names its table 17 bytes after "对不起" ("对不起:你应该去第").
constexpr std::size_t kChallengeTableOffset = 17;

bool HasFreeSeat(const YTTableInfo& table) { return table.m_szRed.empty() || table.m_szBlack.empty(); }

void SendJoin(const std::string& line) {
    SendPlatformLine(line);
    OnlinePause(onlineTimings().answerPauseMs);
}

// The server names the table to challenge at. With Arena on the user challenges only at the
// first five tables (and falls back to the fifth); otherwise any free table among the first 50.
void AnswerChallengeTable(std::string_view line) {
    const std::string_view rest = line.substr(line.find(kSorry));
    const int n = rest.size() > kChallengeTableOffset ? ReadDecimal(rest.substr(kChallengeTableOffset)) : 0;
    const bool arena = g_ytSession.m_bArena != 0;
    struct Seats {
        bool known = false;
        bool named = false;
        bool fifth = false;
        bool anyOfFifty = false;
    };
    const Seats seats = g_ytSession.Texts([&](SessionTexts& texts) {
        Seats found;
        // A table outside the list cannot be looked up: the direction is ignored.
        const YTTableInfo* named = texts.TableAt(n - texts.FirstTable());
        if (!named) return found;
        found.known = true;
        found.named = HasFreeSeat(*named);
        found.fifth = HasFreeSeat(texts.m_tables[4]);
        for (int i = 0; i < 50; ++i) found.anyOfFifty = found.anyOfFifty || HasFreeSeat(texts.m_tables[i]);
        return found;
    });
    if (!seats.known) return;
    if (seats.named) {
        if (arena && n >= 1 && n <= 5) SendJoin(platform::FormatText("j %d", n));
        if (!arena && n >= 1 && n <= 50) SendJoin("j");
    } else {
        if (arena && n != 5 && seats.fifth) SendJoin("j 5");
        if (!arena && seats.anyOfFifty) SendJoin("j");
    }
}

bool InArenaRooms() {
    return g_ytSession.Texts([](const SessionTexts& texts) {
        return ContainsAny(texts.m_szRoom, {kRoomHuashan, kRoomYueyang, kRoomDali, kRoomPeach, kRoomCamel});
    });
}

}  // namespace

void ReadArenaName(std::string_view line) {
    const auto bracket = line.find('(');
    if (bracket == std::string_view::npos) return;
    g_ytSession.Texts([&](SessionTexts& texts) {
        const std::string pattern = ") " + texts.m_szMyName.str() + " ";
        if (Contains(line, pattern)) texts.m_szMyArenaName = line.substr(0, bracket);
    });
}

bool HandleHitPoints(const OnlineContext& context, std::string_view line) {
    if (!Contains(line, kHitPointsLeft)) return false;
    const int hitPoints = NumberAfter(line, kHitPointsLeft);
    g_ytSession.m_nHitPoints = hitPoints;
    if (hitPoints >= 1) return true;
    ShowStatus(context, kStatusRefilling);
    if (g_ytSocket.IsOpen() && !g_bOnlineGame) {
        GuardedSend(kRefillLine);
        OnlinePause(onlineTimings().answerPauseMs);
    }
    return true;
}

void HandleDefendScoreAndDirections(std::string_view line) {
    YTSession& s = g_ytSession;
    if (Contains(line, kDefendScoreChanged)) s.m_nDefendScore = NumberAfter(line, kDefendScoreChanged);
    if (!s.m_bAutoJoin || g_bOnlineGame || !InArenaRooms()) return;
    if (ContainsAny(line, {kDefendScoreZero, kGoToArena})) {
        GuardedSend(s.m_bJoinFast ? kFlytoPeach : kFlytoYueyang);
    } else if (Contains(line, kRegionEast)) {
        GuardedSend(kFlytoPeach);
    } else if (Contains(line, kRegionWest)) {
        GuardedSend(kFlytoCamel);
    } else if (Contains(line, kRegionNorth)) {
        GuardedSend(kFlytoYueyang);
    } else if (Contains(line, kRegionSouth)) {
        GuardedSend(kFlytoDali);
    } else if (Contains(line, kSorry) && Contains(line, kGoToTable) && Contains(line, kTableChallenge)) {
        AnswerChallengeTable(line);
    }
}

}  // namespace online
