#include "online/auto_play_settings.h"

#include <string>

#include "base/setting_file.h"
#include "online/game_texts.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/yt_session.h"
#include "platform/format_text.h"

namespace online {
namespace {

constexpr const char* kSection = "YTConn";

// The line goes out after the wait whatever became of it, as the platform's client sends it.
void SendAfterWait(const std::string& line) {
    WaitSocketWritable(onlineTimings().writableWaitMs);
    SendPlatformLine(line);
}

}  // namespace

AutoPlaySettings AutoPlaySettings::Load(const SettingFile& settings) {
    AutoPlaySettings s;
    s.autoJoin = settings.ReadSettingInt(kSection, "AutoJoin", 0);
    s.autoAgree = settings.ReadSettingInt(kSection, "AutoAgree", 0);
    s.autoLeave = settings.ReadSettingInt(kSection, "AutoLeave", 0);
    s.arena = settings.ReadSettingInt(kSection, "Arena", 1);
    s.joinFast = settings.ReadSettingInt(kSection, "JoinFast", 1);
    s.autoJudge = settings.ReadSettingInt(kSection, "AutoJudge", 0);
    s.keepAutoSend = settings.ReadSettingInt("MyConnect", "KeepAutoSend", 0);
    s.enableCount = settings.ReadSettingInt(kSection, "EnableCount", 0);
    s.numberCount = settings.ReadSettingInt(kSection, "NumberCount", 0);
    s.ytShutdown = settings.ReadSettingInt(kSection, "YtShutdown", 0);
    return s;
}

void AutoPlaySettings::Save(const SettingFile& settings) const {
    settings.WriteSettingInt(kSection, "AutoJoin", autoJoin);
    settings.WriteSettingInt(kSection, "AutoAgree", autoAgree);
    settings.WriteSettingInt(kSection, "AutoLeave", autoLeave);
    settings.WriteSettingInt(kSection, "Arena", arena);
    settings.WriteSettingInt(kSection, "JoinFast", joinFast);
    settings.WriteSettingInt(kSection, "AutoJudge", autoJudge);
    settings.WriteSettingInt("MyConnect", "KeepAutoSend", keepAutoSend);
    settings.WriteSettingInt(kSection, "EnableCount", enableCount);
    settings.WriteSettingInt(kSection, "NumberCount", numberCount);
    settings.WriteSettingInt(kSection, "YtShutdown", ytShutdown);
}

// The session's own defaults (Arena 0) differ from the dialog's (Arena 1): each reader keeps its own.
void ReadAutoPlayWords(const SettingFile& settings, YTSession& s) {
    s.m_bAutoJoin = settings.ReadSettingInt(kSection, "AutoJoin", 0);
    s.m_bAutoAgree = settings.ReadSettingInt(kSection, "AutoAgree", 0);
    s.m_bAutoLeave = settings.ReadSettingInt(kSection, "AutoLeave", 0);
    s.m_bArena = settings.ReadSettingInt(kSection, "Arena", 0);
    s.m_bJoinFast = settings.ReadSettingInt(kSection, "JoinFast", 1);
    s.m_bAutoJudge = settings.ReadSettingInt(kSection, "AutoJudge", 0);
    s.m_bEnableCount = settings.ReadSettingInt(kSection, "EnableCount", 0);
    s.m_nNumberCount = settings.ReadSettingInt(kSection, "NumberCount", 0);
}

void ApplyAutoPlaySettings(const SettingFile& settings) {
    YTSession& s = g_ytSession;
    ReadAutoPlayWords(settings, s);
    const std::string table = s.Texts([](const SessionTexts& t) { return t.m_szTable.str(); });
    if (s.m_bAutoAgree && s.m_bAtTable && !table.empty()) SendAfterWait(platform::FormatText("a %s", table.c_str()));
    if (s.m_bAutoJoin && g_ytSocket.IsOpen()) SendAfterWait("j");
}

}  // namespace online
