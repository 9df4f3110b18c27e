#include "online/seat_lines.h"

#include <optional>
#include <string>
#include <vector>

#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "online/line_text.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"
#include "platform/window_messages.h"

namespace online {
namespace {

constexpr int kSeatRed = 0;
constexpr int kSeatBlack = 1;
constexpr int kSeatObserver = 2;
constexpr int kTablesPerStage = 50;
constexpr int kLargestTable = 9999;  // the table text holds four digits

// Token numbers of the player-list line (token 0 is the line's "<").
constexpr std::size_t kRedNameToken = 6;
constexpr std::size_t kRedLevelToken = 7;
constexpr std::size_t kBlackNameToken = 10;
constexpr std::size_t kBlackLevelToken = 11;
constexpr std::size_t kTimeControlToken = 14;

void SendAfterWritable(std::string_view text) {
    if (WaitSocketWritable(onlineTimings().writableWaitMs)) SendPlatformLine(text);
}

void AnswerArenaInvitations(std::string_view line) {
    if (Contains(line, kFinalArenaInvitation)) {
        SendAfterWritable(kFlytoFinalCliff);
        OnlinePause(onlineTimings().answerPauseMs);
    }
    if (Contains(line, kQualifyFirst) && WaitSocketWritable(onlineTimings().writableWaitMs)) {
        SendPlatformLine(g_ytSession.m_bJoinFast ? kFlytoPeach : kFlytoYueyang);
        OnlinePause(onlineTimings().answerPauseMs);
    }
}

// The table number stands after the nearest "<" before the join phrase; 0 when there is none.
int TableBefore(std::string_view line, std::size_t phraseAt) {
    const std::size_t open = line.rfind('<', phraseAt);
    if (open == std::string_view::npos || open + 2 > line.size()) return 0;
    return ReadDecimal(line.substr(open + 2));
}

void BuildTableTexts(SessionTexts& t, int table, bool arenaRoom, bool rejoin) {
    const std::string number = std::to_string(table);
    const char* n = number.c_str();
    const int stage = table % kTablesPerStage == 0 ? table / kTablesPerStage : table / kTablesPerStage + 1;
    const int place = table % kTablesPerStage == 0 ? kTablesPerStage : table % kTablesPerStage;
    t.m_szTable = number;
    t.m_szCnTablePrefix = platform::FormatText(kCnTablePrefixForm, n);
    t.m_szCnStagePrefix = place == kTablesPerStage ? platform::FormatText(kCnStagePrefix50Form, stage)
                                                   : platform::FormatText(kCnStagePrefixForm, stage, place);
    // A re-join keeps the table form even in arena rooms, as the server names the list then.
    t.m_szListPrefix = arenaRoom && !rejoin ? platform::FormatText(kListPrefixStageForm, n, stage, place)
                                            : platform::FormatText(kListPrefixTableForm, n, n);
    t.m_szTableMsgPrefix = platform::FormatText(kTableMsgPrefixForm, n);
    t.m_szNoticePrefix = platform::FormatText(kNoticePrefixForm, n);
    t.m_szSideResetPrefix = platform::FormatText(kSideResetPrefixForm, n);
    t.m_szMovePrefix = platform::FormatText(kMovePrefixForm, n);
    t.m_szLeavePrefix = platform::FormatText(kLeavePrefixForm, n);
    g_ytSession.m_nStage = stage;
}

void HandleJoin(const OnlineContext& context, std::string_view line) {
    std::size_t phraseAt = line.find(kYouJoinAs);
    const bool rejoin = phraseAt == std::string_view::npos;
    if (rejoin) phraseAt = line.find(kYouRejoinAs);
    if (phraseAt == std::string_view::npos) return;
    // A number the table text cannot hold would make every later line of the table look like
    // another table's; such a line is left alone.
    const int table = TableBefore(line, phraseAt);
    if (table < 1 || table > kLargestTable) return;

    YTSession& s = g_ytSession;
    s.m_bAtTable = 1;
    s.m_bGameEnded = 0;
    if (!rejoin) s.m_bReadingMoves = 0;
    g_bOnlineWatch = 0;
    s.m_bShowRoomGreeting = 0;
    if (Contains(line, kJoinBlack)) {
        g_nOnlineSide = kSeatBlack;
    } else if (Contains(line, kJoinRed)) {
        g_nOnlineSide = kSeatRed;
    } else if (Contains(line, kJoinObserver)) {
        g_nOnlineSide = kSeatObserver;
        g_bOnlineWatch = 1;
    }
    const bool arenaRoom = s.m_bArenaRoom != 0;
    const std::string status = s.Texts([&](SessionTexts& t) {
        BuildTableTexts(t, table, arenaRoom, rejoin);
        const std::string& title = arenaRoom ? t.m_szCnStagePrefix.str() : t.m_szCnTablePrefix.str();
        return platform::FormatText(kStatusWaitingForm, title.c_str(), t.m_szRoom.str().c_str());
    });
    if (context.clocks) context.clocks->StopClock(-1);
    ShowStatus(context, status);
}

// Only the opponent's offer shows the countdown, and a shown countdown is left running.
void HandleDrawOffer(const OnlineContext& context, std::string_view line) {
    if (!g_ytSession.m_bAtTable) return;
    const bool notice = g_ytSession.Texts(
        [&](const SessionTexts& t) { return !t.m_szNoticePrefix.empty() && Contains(line, t.m_szNoticePrefix); });
    if (!notice) return;
    const int seat = g_nOnlineSide;
    const bool fromOpponent = (seat == kSeatRed && Contains(line, kBlackOffersDraw)) ||
                              (seat == kSeatBlack && Contains(line, kRedOffersDraw));
    if (!fromOpponent || g_bCountdownShown) return;
    g_nCountdownReason = 1;
    platform::MainBus().SendCommand(context.frame, platform::ID_TOGGLE_COUNTDOWN);
}

void HandleSideReset(const OnlineContext& context, std::string_view line) {
    YTSession& s = g_ytSession;
    if (!s.m_bAtTable) return;
    const bool reset = s.Texts([&](SessionTexts& t) {
        if (t.m_szSideResetPrefix.empty() || !Contains(line, t.m_szSideResetPrefix)) return false;
        std::swap(t.m_szRedName, t.m_szBlackName);
        return true;
    });
    if (!reset) return;
    if (g_nOnlineSide != kSeatObserver) g_nOnlineSide = 1 - g_nOnlineSide;
    platform::MainBus().SendCommand(context.frame, platform::ID_YT_STATUS);
}

// The name with its level in parentheses; empty for a free seat ("NO").
std::string PlayerText(const std::vector<std::string_view>& tokens, std::size_t nameToken, std::size_t levelToken) {
    if (tokens.size() <= levelToken) return {};
    std::string text = WithoutTag(tokens[nameToken]) + "(" + std::string(tokens[levelToken]) + ")";
    return text.rfind("NO(", 0) == 0 ? std::string() : text;
}

struct TimeControl {
    int limit = 0;  // minutes
    int step = 0;   // minutes
    int byo = 0;    // seconds
};

// "20-3-60": base minutes, step minutes, byo-yomi seconds. Nothing when the token lacks either
// separator, which leaves the time control as it was; refused when a value is out of range.
struct TimeControlToken {
    std::optional<TimeControl> value;
    bool refused = false;
};

TimeControlToken ReadTimeControl(std::string_view token) {
    const std::size_t first = token.find('-');
    if (first == std::string_view::npos) return {};
    const std::size_t second = token.find('-', first + 1);
    if (second == std::string_view::npos) return {};
    const auto limit = ReadDecimalIn(token, 0, kMostLineMinutes);
    const auto step = ReadDecimalIn(token.substr(first + 1), 0, kMostLineMinutes);
    const auto byo = ReadDecimalIn(token.substr(second + 1), 0, kMostLineSeconds);
    if (!limit || !step || !byo) return {std::nullopt, true};
    return {TimeControl{*limit, *step, *byo}, false};
}

void ApplyTimeControl(const OnlineContext& context, const TimeControl& control) {
    YTSession& s = g_ytSession;
    s.m_nLimitTime = control.limit;
    s.m_nStepTime = control.step;
    s.m_nByoTime = control.byo;
    s.m_nRedClock = 60 * control.limit;
    s.m_nBlackClock = 60 * control.limit;
    if (context.clocks) {
        context.clocks->m_onlineBase[0] = 60 * control.limit;
        context.clocks->m_onlineBase[1] = 60 * control.limit;
    }
}

void HandlePlayerList(const OnlineContext& context, std::string_view line) {
    YTSession& s = g_ytSession;
    if (!s.m_bAtTable) return;
    const bool ours =
        s.Texts([&](const SessionTexts& t) { return !t.m_szListPrefix.empty() && Contains(line, t.m_szListPrefix); });
    if (!ours) return;
    const std::vector<std::string_view> tokens = SplitAtBlanks(line);
    const TimeControlToken control =
        tokens.size() > kTimeControlToken ? ReadTimeControl(tokens[kTimeControlToken]) : TimeControlToken{};
    if (control.refused) return;
    s.Texts([&](SessionTexts& t) {
        if (tokens.size() > kRedNameToken) t.m_szRedName = PlayerText(tokens, kRedNameToken, kRedLevelToken);
        if (tokens.size() > kBlackNameToken) t.m_szBlackName = PlayerText(tokens, kBlackNameToken, kBlackLevelToken);
    });
    if (control.value) ApplyTimeControl(context, *control.value);
    s.m_bTimeShowPending = 1;
    s.m_bTimeSyncPending = 1;
    platform::MainBus().SendCommand(context.frame, platform::ID_YT_STATUS);
}

}  // namespace

void HandleSeatLines(const OnlineContext& context, std::string_view line) {
    AnswerArenaInvitations(line);
    HandleJoin(context, line);
    HandleDrawOffer(context, line);
    HandleSideReset(context, line);
    HandlePlayerList(context, line);
}

}  // namespace online
