#include "online/move_lines.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "online/game_texts.h"
#include "online/line_text.h"
#include "online/net_game.h"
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
constexpr int kTablesPerStage = 50;
constexpr int kMoveTextSize = 5;
enum Outcome { kRedLost = 0, kDraw = 1, kRedWon = 2 };

void StopSearchTimer(const OnlineContext& context) {
    if (context.stopSearchTimer) context.stopSearchTimer();
}

void StopClocks(const OnlineContext& context) {
    if (context.clocks) context.clocks->StopClock(-1);
}

void SendStatus(const OnlineContext& context) {
    platform::MainBus().SendCommand(context.frame, platform::ID_YT_STATUS);
}

void ResetOverTime(const OnlineContext& context) {
    if (context.clocks) context.clocks->m_bOverRed = context.clocks->m_bOverBlack = 0;
}

// The clocks take the table's step time when the platform clock runs and the user asked for it
// (always, or once the own platform time falls below a threshold).
bool StepTimeRuleHolds(const OnlineContext& context) {
    const CTimeCtrl* clocks = context.clocks;
    if (!clocks || !clocks->m_bOnlineClock) return false;
    if (clocks->m_bAutoYTMode) return true;
    const int seat = g_nOnlineSide;
    if (!clocks->m_bAutoTime || (seat != kSeatRed && seat != kSeatBlack)) return false;
    return clocks->m_nOnlineLeft[seat] < clocks->m_nAutoTime;
}

void ApplyStepTime(const OnlineContext& context) {
    if (StepTimeRuleHolds(context)) context.clocks->m_nStepTime = g_ytSession.m_nStepTime * 60000;
}

void UpdatePlace() {
    const int table = g_ytSession.Texts([](const SessionTexts& t) { return ReadDecimal(t.m_szTable); });
    const int place = table % kTablesPerStage;
    g_ytSession.m_nPlace = place == 0 ? kTablesPerStage : place;
}

// "{ * 第S关 第P台 red vs black 对 局 中 * } - room" or the table form, for players and watchers.
std::string GameTitle(const SessionTexts& t) {
    const YTSession& s = g_ytSession;
    const std::string red = t.m_szRedName.str(), black = t.m_szBlackName.str(), room = t.m_szRoom.str();
    return s.m_bArenaRoom ? platform::FormatText(kStageTitleForm, s.m_nStage.load(), s.m_nPlace.load(), red.c_str(),
                                                 black.c_str(), room.c_str())
                          : platform::FormatText(kTableTitleForm, t.m_szTable.str().c_str(), red.c_str(), black.c_str(),
                                                 room.c_str());
}

void WriteGameTitle() {
    const bool watching = g_bOnlineWatch != 0;
    g_ytSession.Texts([&](SessionTexts& t) { t.m_szStatus = GameTitle(t) + (watching ? kWatchingMark : ""); });
}

void WriteMoveTitle(int number, const std::string& notation) {
    g_ytSession.Texts([&](SessionTexts& t) {
        t.m_szStatus = GameTitle(t) + platform::FormatText(kMoveNumberForm, number) + notation;
    });
}

// ---- Move list ----

void MoveListHeader(const OnlineContext& context) {
    g_bOnlineRules = 1;
    if (context.clocks) context.clocks->m_bOnlineClock = 1;
    ResetOverTime(context);
    g_netGame.Reset();
    g_ytSession.m_nMovesReceived = 0;
    g_bOnlineGame = 0;
    g_ytSession.m_bReadingMoves = 1;
}

// A list line " n 7C-4C ...". The rest of the line after the move text, or nothing when the
// line was no move of the list.
std::optional<std::string_view> MoveListLine(const OnlineContext& context, std::string_view line) {
    const int number = ReadDecimal(line.substr(1));
    if (number != g_ytSession.m_nMovesReceived + 1) return std::nullopt;
    StopSearchTimer(context);
    const std::size_t numberEnd = line.find_first_not_of("0123456789", line.find_first_not_of(' ', 1));
    const std::size_t blank = line.find(' ', numberEnd == std::string_view::npos ? line.size() : numberEnd);
    if (blank == std::string_view::npos || blank + 1 + kMoveTextSize > line.size()) return std::nullopt;
    if (!g_netGame.Play(line.substr(blank + 1, kMoveTextSize))) return std::nullopt;
    ++g_ytSession.m_nMovesReceived;
    return line.substr(blank + 1 + kMoveTextSize);
}

void FirstLiveLine(const OnlineContext& context) {
    StopSearchTimer(context);
    StopClocks(context);
    ApplyStepTime(context);
    OnlinePause(onlineTimings().firstLivePauseMs);
    if (context.manualPlay) *context.manualPlay = SettingFile().ReadSettingInt("MyConnect", "ManualPlay", 0);
    g_ytSession.m_bTimeShowPending = 1;
    g_ytSession.m_bTimeSyncPending = 1;
    UpdatePlace();
    WriteGameTitle();
    SendStatus(context);
}

// ---- Live move line ----

struct ClockSeconds {
    int red = 0;
    int black = 0;
};

// The two clocks of a move line, in seconds; nothing when either would overflow as milliseconds.
std::optional<ClockSeconds> ReadClockSeconds(std::string_view clocks) {
    const auto red = ReadDecimalIn(clocks, INT_MIN, kMostLineSeconds);
    const std::size_t blank = clocks.find(' ', clocks.find_first_not_of(' '));
    const auto black = blank == std::string_view::npos
                           ? std::optional(0)
                           : ReadDecimalIn(clocks.substr(blank + 1), INT_MIN, kMostLineSeconds);
    if (!red || !black) return std::nullopt;
    return ClockSeconds{*red, *black};
}

void ReadClocks(const OnlineContext& context, const ClockSeconds& seconds) {
    YTSession& s = g_ytSession;
    int red = seconds.red;
    int black = seconds.black;
    CTimeCtrl* c = context.clocks;
    const int limit = (c ? c->m_nDelayTime / 1000 : 0) + s.m_nByoTime;
    if (red <= limit) {
        red = 0;
        if (c) c->m_bOverRed = 1;
    }
    if (black <= limit) {
        black = 0;
        if (c) c->m_bOverBlack = 1;
    }
    s.m_nRedClock = red;
    s.m_nBlackClock = black;
    s.Texts([&](SessionTexts& t) {
        const int gameTime = s.m_nLimitTime * 60;
        const std::string names[2] = {t.m_szRedName.str(), t.m_szBlackName.str()};
        const int left[2] = {red, black};
        for (int i = 0; i < 2; ++i) {
            YTPlayerInfo& row = t.m_playerInfo[static_cast<std::size_t>(i)];
            row.m_szTable = t.m_szTable.str();
            row.m_szName = names[i];
            row.m_nGameTime = gameTime;
            row.m_nTimeLeft = left[i];
        }
    });
    g_bOnlineRules = 1;
    if (!c) return;
    c->m_bOnlineClock = 1;
    if (c->m_nTimeMode == TM_BASE) {
        c->SetOnlineClocks(red, black, s.m_nByoTime);
    } else {
        c->m_onlineBase[0] = red;
        c->m_onlineBase[1] = black;
    }
}

void MoveLine(const OnlineContext& context, std::string_view rest) {
    YTSession& s = g_ytSession;
    const int number = ReadDecimal(rest);
    const std::size_t digits = rest.find_first_not_of(' ');
    const std::size_t q = rest.find(' ', digits == std::string_view::npos ? rest.size() : digits);
    std::optional<ClockSeconds> clocks;
    if (q != std::string_view::npos) {
        // The clocks stand after the move text, or right after the number when the game starts.
        if (const std::size_t clocksAt = q + (number == 0 ? 6 : 7); clocksAt <= rest.size()) {
            clocks = ReadClockSeconds(rest.substr(clocksAt));
            if (!clocks) return;
        }
    }
    s.m_nLastMoveNo = number;
    s.m_bGameEnded = 0;
    if (q == std::string_view::npos) return;
    std::string_view moveText;
    if (number == 0) {
        StopSearchTimer(context);
        s.m_nMovesReceived = 0;
        ResetOverTime(context);
        g_netGame.Reset();
        if (context.repaintBoard) context.repaintBoard();
        OnlinePause(onlineTimings().moveZeroPauseMs);
    } else {
        moveText = rest.substr(q + 1, kMoveTextSize);
    }
    if (clocks) ReadClocks(context, *clocks);
    if (number == 0) {
        ApplyStepTime(context);
        UpdatePlace();
        WriteGameTitle();
    }
    if (number == s.m_nMovesReceived) {
        StopClocks(context);
        RequestControl(kOnlineTakeOver);
        return;
    }
    const std::optional<std::string> notation = g_netGame.Play(moveText);
    if (!notation) return;
    if (number >= 1) {
        UpdatePlace();
        WriteMoveTitle(number, *notation);
    }
    SendStatus(context);
}

// The first of the moves tests: the list, the first live line after it, the move line.
void MoveTests(const OnlineContext& context, std::string_view line) {
    YTSession& s = g_ytSession;
    if (!s.m_bAtTable) return;
    if (Contains(line, kMoveListHeader)) MoveListHeader(context);
    std::string_view rest = line;
    if (s.m_bReadingMoves && !g_bOnlineGame) {
        if (!line.empty() && line[0] == ' ' && Contains(line, "-") && !Contains(line, kLineClose)) {
            if (const auto after = MoveListLine(context, line)) {
                if (after->empty()) return;
                rest = *after;
            }
        } else if (!line.empty() && line[0] == '<' && Contains(line, kLiveMove) && Contains(line, "-") &&
                   Contains(line, kLineClose)) {
            FirstLiveLine(context);
        }
    }
    const std::string prefix = s.Texts([](const SessionTexts& t) { return t.m_szMovePrefix.str(); });
    if (prefix.empty()) return;
    if (const auto after = After(rest, prefix)) MoveLine(context, *after);
}

// ---- Results ----

// Which side a result line of the user's table names as the loser, or a draw. A line that names
// both sides is one result: the loser is the side named last before the losing word.
std::optional<Outcome> ResultOf(std::string_view line) {
    std::size_t lossAt = std::string_view::npos;
    for (const char* word : kLossWords) lossAt = std::min(lossAt, line.find(word));
    if (lossAt != std::string_view::npos) {
        const std::string_view before = line.substr(0, lossAt);
        const std::size_t red = before.rfind(kRedSide), black = before.rfind(kBlackSide);
        if (red != std::string_view::npos || black != std::string_view::npos) {
            const bool redLost = black == std::string_view::npos || (red != std::string_view::npos && red > black);
            return redLost ? kRedLost : kRedWon;
        }
        if (Contains(line, kRedSide)) return kRedLost;
        if (Contains(line, kBlackSide)) return kRedWon;
    }
    for (const char* word : kDrawWords)
        if (Contains(line, word)) return kDraw;
    return std::nullopt;
}

const char* ResultWord(Outcome outcome) {
    if (outcome == kDraw) return kDrawWord;
    if (g_bOnlineWatch) return outcome == kRedLost ? kRedLostWord : kRedWonWord;
    const bool redSeat = g_nOnlineSide == kSeatRed;
    return (outcome == kRedWon) == redSeat ? kWonWord : kLostWord;
}

void Results(const OnlineContext& context, std::string_view line) {
    if (!g_bOnlineGame) return;
    // The table's own prefix, so that table 12's result is never taken for table 1's game.
    const SessionTexts t = g_ytSession.Snapshot();
    if (t.m_szTable.empty() || !Contains(line, t.m_szTableMsgPrefix)) return;
    const std::optional<Outcome> outcome = ResultOf(line);
    if (!outcome) return;
    const YTSession& s = g_ytSession;
    const std::string room = t.m_szRoom.str();
    const std::string where =
        s.m_bArenaRoom ? platform::FormatText(kStageResultForm, room.c_str(), s.m_nStage.load(), s.m_nPlace.load())
                       : platform::FormatText(kTableResultForm, room.c_str(), t.m_szTable.str().c_str());
    g_ytSession.Texts([&](SessionTexts& texts) { texts.m_szStatus = where + ResultWord(*outcome); });
    g_nOnlineResult = *outcome;
    g_ytSession.m_bGameEnded = 1;
    if (context.saveGame) context.saveGame(*outcome);
}

// ---- Promotions and ratings ----

void Promotions(std::string_view line) {
    if (Contains(line, kStagePromotion) && Contains(line, kStagePromotionEnd)) {
        const int stage = NumberAfter(line, kStagePromotion);
        g_ytSession.m_nStage = stage;
        SendWhenWritable(platform::FormatText(kListTablesForm, stage));
        OnlinePause(onlineTimings().answerPauseMs);
    } else if (Contains(line, kCongratulations) && Contains(line, kFinalQualified)) {
        SendWhenWritable(kFlytoFinalCliff);
        OnlinePause(onlineTimings().answerPauseMs);
    }
}

void FinalRatings(std::string_view line) {
    YTSession& s = g_ytSession;
    if (!s.m_bGameEnded) return;
    const bool ours = s.Texts([&](const SessionTexts& t) {
        return !t.m_szTable.empty() && Contains(line, t.m_szTableMsgPrefix) && Contains(line, kRedRating) &&
               Contains(line, kBlackRating);
    });
    if (!ours) return;
    auto ratingAfter = [&](std::string_view word) {
        const std::string_view rest = *After(line, word);
        return rest.empty() ? 0 : ReadDecimal(rest.substr(1));
    };
    const int red = ratingAfter(kRedRating), black = ratingAfter(kBlackRating);
    s.Texts([&](SessionTexts& t) {
        t.m_playerInfo[0].m_nRating = red;
        t.m_playerInfo[1].m_nRating = black;
    });
    RequestControl(kOnlineGameOver);
}

}  // namespace

void HandleMoveLines(const OnlineContext& context, std::string_view line) {
    MoveTests(context, line);
    Results(context, line);
    Promotions(line);
    FinalRatings(line);
}

}  // namespace online
