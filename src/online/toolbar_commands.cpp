#include "online/toolbar_commands.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "online/fixed_text.h"
#include "online/game_texts.h"
#include "online/line_text.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/window_messages.h"

namespace online {
namespace {

// Asked for when there was no connection to end; the session thread does not act on it.
constexpr int kNoConnectionRequest = 23;

constexpr const char* kNetworkFault = "网络故障,请重试!";
constexpr const char* kLeaveGameFirst = "请先退出对弈!";
constexpr const char* kLeaveWatchFirst = "请先离开观战!";
constexpr const char* kStatusQuit = "退出弈天!";
constexpr const char* kExtraTimeTooEarly = "局时少于5分钟时才能申请!";
constexpr const char* kNotConnected = "未连接弈天服务器，请先登陆！";

enum class Special { None, Join, Leave, Judge, DefendRed, DefendBlack, ExtraTime, Quit };

struct CommandEntry {
    const char* name;      // what the entry contains
    const char* line;      // the platform line
    const char* question;  // asked during a game at a table; null: never asked
    Special special;
};

// Tested in this order; the first entry the chosen text contains decides: 加入, 离开, 同意对局,
// 求和, 仲裁, 换边, 申请加时, 红卫冕分, 黑卫冕分, 投降, 退出 (questions 确定加入吗？ and so on).
constexpr std::array<CommandEntry, 11> kCommandEntries{{
    {"加入", "j", "确定加入吗？", Special::Join},
    {"离开", kLeaveForm, "确定离开吗？", Special::Leave},
    {"同意对局", "a", "同意对局吗？", Special::None},
    {"求和", "pass", "确定求和吗？", Special::None},
    {"仲裁", "judge", "确定仲裁吗？", Special::Judge},
    {"换边", "side", "确定换边吗？", Special::None},
    {"申请加时", "", nullptr, Special::ExtraTime},
    {"红卫冕分", "fg r", nullptr, Special::DefendRed},
    {"黑卫冕分", "fg b", nullptr, Special::DefendBlack},
    {"投降", "res", "确定投降吗？", Special::None},
    {"退出", kQuitLine, nullptr, Special::Quit},
}};

// The rooms of the room list; each entry is the room's name after "去".
const std::array<const char*, 12> kRooms{kRoomLeisure, kRoomJuyi,        kRoomYueyang,   kRoomDali,
                                         kRoomStarSea, kRoomCamel,       kRoomPeach,     kRoomKyoto,
                                         kRoomIxpa,    kRoomBlackDragon, kRoomBiguiyuan, kRoomHuashan};
constexpr const char* kGoTo = "去";

void ShowError(const char* text) { platform::AskUser(text, {}, platform::Buttons::Ok, platform::Icon::Error); }

// The send of one command: socket failures end it with the network notice.
template <class Fn>
void Guarded(Fn&& send) {
    try {
        send();
    } catch (const platform::CWSocketException&) {
        ShowError(kNetworkFault);
    } catch (const std::length_error&) {
        ShowError(kNetworkFault);
    }
}

// Up to `waits` writability waits of waitMs each; the line goes out after the first that succeeds.
bool SendAfterWaits(std::string_view line, int waits, int waitMs) {
    for (int i = 0; i < waits; ++i) {
        if (WaitSocketWritable(waitMs)) {
            SendPlatformLine(line);
            return true;
        }
    }
    return false;
}

bool Confirmed(const char* question) {
    return platform::AskUser(question, {}, platform::Buttons::YesNo, platform::Icon::Question) == platform::Answer::Yes;
}

void SendJudgeLines(const std::string& table) {
    for (const char* form : {"judge %s 6 bpi", "judge %s 4 opa", "judge %s 3 bpa"})
        SendWhenWritable(platform::FormatText(form, table.c_str()), 2);
    SendWhenWritable("judgegame", 2);
}

// The player's name as the platform knows it: the level in parentheses after it is the list's.
void SendDefendScore(const std::string& player, const char* line) {
    const std::string name = player.substr(0, player.find('('));
    SendWhenWritable(FixedText<50>("fg " + name).str(), 1);
    SendWhenWritable(line, 1);
}

void QuitPlatform(const OnlineContext& context) {
    if ((g_bOnlineGame && !g_bOnlineWatch) || g_ytSession.m_bAtTable) {
        ShowError(kLeaveGameFirst);
        return;
    }
    if (g_bOnlineWatch) {
        ShowError(kLeaveWatchFirst);
        return;
    }
    SendWhenWritable(kQuitLine, 1);
    if (g_ytSocket.IsOpen()) {
        g_ytSession.m_nConnectRequest = kDisconnectRequest;
        const OnlineTimings& timings = onlineTimings();
        for (int waited = 0; !g_ytSession.m_bThreadEnded && waited < timings.quitWaitMs; waited += timings.quitPollMs)
            OnlinePause(timings.quitPollMs);
        g_ytSocket.Close();
    } else {
        g_ytSession.m_nConnectRequest = kNoConnectionRequest;
    }
    if (context.clocks) context.clocks->m_bOnlineClock = 0;
    g_bOnlineRules = 0;
    g_ytSession.Texts([](SessionTexts& texts) { texts.m_szStatus = kStatusQuit; });
    platform::MainBus().PostCommand(context.frame, platform::ID_YT_STATUS);
}

// Extra time is granted only in the last five minutes of the user's own clock.
void RequestExtraTime() {
    const int seat = g_nOnlineSide;
    const int left = seat == 0 ? g_ytSession.m_nRedClock.load() : g_ytSession.m_nBlackClock.load();
    if (seat > 1 || left < 1 || left > 299) {
        platform::AskUser(kExtraTimeTooEarly, {}, platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    if (!g_ytSocket.IsOpen()) return;
    const OnlineTimings& timings = onlineTimings();
    // A failure of one step does not stop the next.
    try {
        SendAfterWaits("state", 2, timings.writableWaitMs);
    } catch (const platform::CWSocketException&) {
    }
    OnlinePause(timings.extraTimeStatePauseMs);
    try {
        SendAfterWaits("addmytime", 2, timings.extraTimeWaitMs);
    } catch (const platform::CWSocketException&) {
    }
    OnlinePause(timings.answerPauseMs);
}

const CommandEntry* EntryOf(std::string_view text) {
    for (const CommandEntry& entry : kCommandEntries)
        if (Contains(text, entry.name)) return &entry;
    return nullptr;
}

}  // namespace

void OnYTCommandCombo(const OnlineContext& context, std::string_view chosen) {
    if (!context.frame || !g_ytSocket.IsOpen()) return;
    const SessionTexts texts = g_ytSession.Snapshot();
    const std::string table = texts.m_szTable.str();
    const CommandEntry* entry = EntryOf(chosen);
    const Special special = entry ? entry->special : Special::None;
    if (special == Special::ExtraTime) {
        RequestExtraTime();
        return;
    }
    if (special == Special::Join && Contains(texts.m_szRoom, kRoomBlackDragon)) return;
    const std::string line = !entry ? std::string(chosen)
                             : special == Special::Leave
                                 ? FixedText<64>(platform::FormatText(kLeaveForm, table.c_str())).str()
                                 : std::string(entry->line);
    const bool atTableInGame = g_bOnlineGame && !table.empty();
    if (entry && entry->question && atTableInGame && !Confirmed(entry->question)) return;
    Guarded([&] {
        if (special == Special::Judge && atTableInGame) return SendJudgeLines(table);
        if (special == Special::DefendRed) return SendDefendScore(texts.m_szRedName.str(), entry->line);
        if (special == Special::DefendBlack) return SendDefendScore(texts.m_szBlackName.str(), entry->line);
        if (special == Special::Quit) return QuitPlatform(context);
        SendWhenWritable(line, 1);
    });
}

void OnYTRoomCombo(std::string_view chosen) {
    std::string line(chosen);
    for (const char* room : kRooms) {
        if (Contains(chosen, std::string(kGoTo) + room)) {
            line = std::string("flyto ") + room;
            break;
        }
    }
    if (!g_ytSocket.IsOpen()) return;
    Guarded([&] { SendWhenWritable(line, 1); });
}

void OnYTCommandInput(std::string_view typed) {
    const FixedText<50> line(typed);
    if (!g_ytSocket.IsOpen()) {
        ShowError(kNotConnected);
        return;
    }
    Guarded([&] { SendWhenWritable(line.str(), 1); });
}

}  // namespace online
