#include "online/game_start_lines.h"

#include <string>

#include "base/setting_file.h"
#include "base/shared_words.h"
#include "online/game_texts.h"
#include "online/line_text.h"
#include "online/net_game.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"

namespace online {
namespace {

constexpr int kSeatRed = 0;
constexpr int kSeatBlack = 1;
constexpr int kSeatNeither = -1;
constexpr int kTablesPerStage = 50;
constexpr int kLargestTable = 9999;  // the table text holds four digits

std::string AgreementLine() {
    const std::string table = g_ytSession.Texts([](const SessionTexts& t) { return t.m_szTable.str(); });
    return platform::FormatText(kAgreeForm, table.c_str());
}

bool InChattingRoom() {
    return g_ytSession.Texts([](const SessionTexts& t) { return ContainsAny(t.m_szRoom, {kRoomJuyi, kRoomLeisure}); });
}

// The other side has agreed. True when the line was the agreement for the user's seat.
bool AnswerAgreement(std::string_view line) {
    if (g_bOnlineWatch || g_bOnlineGame) return false;
    const int seat = g_nOnlineSide;
    if (seat != kSeatRed && seat != kSeatBlack) return false;
    const bool ours = g_ytSession.Texts([&](const SessionTexts& t) {
        return !t.m_szTable.empty() && Contains(line, t.m_szTableMsgPrefix) &&
               Contains(line, seat == kSeatBlack ? kRedAgrees : kBlackAgrees);
    });
    if (!ours) return false;
    const bool autoAgree = g_ytSession.m_bAutoAgree != 0;
    const int pause = onlineTimings().answerPauseMs;
    if (!InChattingRoom()) return true;
    // Red waits a moment even without answering; black answers only with the option on.
    if (seat == kSeatRed || autoAgree) OnlinePause(pause);
    if (autoAgree) {
        SendWhenWritable(AgreementLine());
        OnlinePause(pause);
    }
    return true;
}

// The platform asks whether the seated players start now. True when the line was the prompt.
bool AnswerStartPrompt(std::string_view line) {
    if (g_bOnlineWatch || !Contains(line, kStartPrompt)) return false;
    if (g_ytSession.m_bAutoAgree) {
        SendWhenWritable(AgreementLine(), 1);
        OnlinePause(onlineTimings().answerPauseMs);
    }
    return true;
}

void RecordStart(int isObserving) {
    YTSession& s = g_ytSession;
    s.m_bGameEnded = 0;
    s.m_bTimeShowPending = 1;
    s.m_bTimeSyncPending = 1;
    const SessionTexts t = s.Snapshot();
    const SettingFile settings;
    constexpr std::string_view kSection = "YTConn";
    settings.WriteSettingInt(kSection, "gamestarted", g_bOnlineGame);
    settings.WriteSettingInt(kSection, "istage", s.m_bArenaRoom);
    settings.WriteSettingInt(kSection, "side", g_nOnlineSide);
    settings.WriteSettingString(kSection, "place", t.m_szRoom.str());
    settings.WriteSettingString(kSection, "table", t.m_szTable.str());
    settings.WriteSettingString(kSection, "red", t.m_szRedName.str());
    settings.WriteSettingString(kSection, "blk", t.m_szBlackName.str());
    settings.WriteSettingInt(kSection, "limittime", s.m_nLimitTime);
    settings.WriteSettingInt(kSection, "steptime", s.m_nStepTime);
    settings.WriteSettingInt(kSection, "byotime", s.m_nByoTime);
    settings.WriteSettingInt(kSection, "isobs", isObserving);
    g_netGame.Reset();
}

// The number that ends right before `at`: read from the last blank before it.
int NumberBefore(std::string_view line, std::size_t at) {
    const std::size_t blank = line.rfind(' ', at == 0 ? 0 : at - 1);
    if (blank == std::string_view::npos) return 0;
    return ReadDecimal(line.substr(blank + 1, at - blank - 1));
}

// The text from `from` up to the next blank (or the line's end).
std::string_view WordAt(std::string_view line, std::size_t from) {
    if (from >= line.size()) return {};
    const std::size_t blank = line.find(' ', from);
    return line.substr(from, blank == std::string_view::npos ? std::string_view::npos : blank - from);
}

// The Chinese start line "{ ... S 关 P 台 red X black ... 对 局 开 始 }" (or "P 桌" outside the
// arena stages) for the user named `name`. True when it was read.
bool ReadChineseStart(std::string_view line, std::string_view name) {
    const std::size_t nameAt = line.find(name);
    if (name.empty() || nameAt == std::string_view::npos) return false;
    const std::size_t open = line.rfind('{', nameAt);
    if (open == std::string_view::npos) return false;
    const std::string_view game = line.substr(open);
    int stage = 0;
    std::size_t placeWordAt = std::string_view::npos;
    std::size_t placeWordSize = 0;
    if (const std::size_t stageAt = game.find(kCnStageWord); stageAt != std::string_view::npos) {
        stage = NumberBefore(game, stageAt);
        placeWordAt = game.find(kCnPlaceWord);
        placeWordSize = std::string_view(kCnPlaceWord).size();
    } else {
        placeWordAt = game.find(kCnTableWord);
        placeWordSize = std::string_view(kCnTableWord).size();
    }
    if (placeWordAt == std::string_view::npos) return false;
    const int place = NumberBefore(game, placeWordAt);
    if (stage < 0 || stage > kMostLineTable || place < 0 || place > kMostLineTable) return false;
    const int table = g_ytSession.m_bArenaRoom ? (stage - 1) * kTablesPerStage + place : place;
    if (table < 1 || table > kLargestTable) return false;

    // Red's name follows the place word; one blank, one character and a blank separate it from
    // black's.
    const std::size_t redAt = placeWordAt + placeWordSize;
    const std::string_view red = WordAt(game, redAt);
    const std::string_view black = WordAt(game, redAt + red.size() + 4);
    const std::string number = std::to_string(table);
    g_ytSession.m_nPlace = place;
    g_ytSession.Texts([&](SessionTexts& t) {
        t.m_szTable = number;
        t.m_szMovePrefix = platform::FormatText(kMovePrefixForm, number.c_str());
        t.m_szRedName = red;
        t.m_szBlackName = black;
    });
    // The whole name decides the seat: a player whose name only begins with the user's is
    // someone else.
    g_nOnlineSide = red == name ? kSeatRed : black == name ? kSeatBlack : kSeatNeither;
    return true;
}

void ChineseStart(std::string_view line) {
    if (!Contains(line, "{ ") || !Contains(line, kCnGameStart)) return;
    const SessionTexts t = g_ytSession.Snapshot();
    if (ReadChineseStart(line, t.m_szMyName) || ReadChineseStart(line, t.m_szMyArenaName)) RecordStart(0);
}

bool OursWith(std::string_view line, std::string_view text) {
    return g_ytSession.Texts([&](const SessionTexts& t) {
        return !t.m_szTableMsgPrefix.empty() && Contains(line, t.m_szTableMsgPrefix) && Contains(line, text);
    });
}

}  // namespace

bool HandleGameStartLines(const OnlineContext&, std::string_view line) {
    const bool answered = AnswerAgreement(line) || AnswerStartPrompt(line);
    if (g_bOnlineGame || !g_ytSession.m_bAtTable) return false;
    if (!answered) ChineseStart(line);
    if (OursWith(line, kGameStart)) {
        RecordStart(g_bOnlineWatch);
        g_ytSession.m_bReadingMoves = 0;
        return true;
    }
    if (OursWith(line, kMoveZero) && OursWith(line, kLineClose)) {
        RecordStart(g_bOnlineWatch);
        return true;
    }
    return false;
}

}  // namespace online
