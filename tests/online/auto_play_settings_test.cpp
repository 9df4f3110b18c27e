// The auto-play options: their defaults and keys in setting.ini, and what saving them does to a
// running session.
#include <gtest/gtest.h>

#include "base/setting_file.h"
#include "online/auto_play_settings.h"
#include "session_fixture.h"

namespace online_test {
namespace {

using online::AutoPlaySettings;
using online::g_ytSession;

class AutoPlaySettingsTest : public SessionFixture {};

TEST_F(AutoPlaySettingsTest, DefaultsAndKeys) {
    const AutoPlaySettings fresh = AutoPlaySettings::Load(SettingFile());
    EXPECT_EQ(fresh.arena, 1);
    EXPECT_EQ(fresh.joinFast, 1);
    EXPECT_EQ(fresh.autoJoin + fresh.autoAgree + fresh.autoLeave + fresh.autoJudge + fresh.keepAutoSend +
                  fresh.enableCount + fresh.numberCount + fresh.ytShutdown,
              0);
    AutoPlaySettings changed{1, 1, 1, 0, 0, 1, 1, 1, 9999999, 1};
    changed.Save(SettingFile());
    const std::string ini = ReadBytes(m_folder / "setting.ini");
    for (const char* line : {"AutoJoin=1", "AutoAgree=1", "AutoLeave=1", "Arena=0", "JoinFast=0", "AutoJudge=1",
                             "EnableCount=1", "NumberCount=9999999", "YtShutdown=1", "[MyConnect]", "KeepAutoSend=1"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    const AutoPlaySettings back = AutoPlaySettings::Load(SettingFile());
    EXPECT_EQ(back.numberCount, 9999999);
    EXPECT_EQ(back.keepAutoSend, 1);
    EXPECT_EQ(back.joinFast, 0);
}

TEST_F(AutoPlaySettingsTest, SavedOptionsReachTheSessionAndAgreeAndJoinAtOnce) {
    StartSession();
    EXPECT_EQ(Play(Concat({GuestLogin(),
                           {S::Run([] {
                                g_ytSession.m_bAtTable = 1;
                                g_ytSession.Texts([](online::SessionTexts& t) { t.m_szTable = "12"; });
                                AutoPlaySettings{1, 1, 0, 1, 0, 1, 0, 1, 3, 0}.Save(SettingFile());
                                online::ApplyAutoPlaySettings(SettingFile());
                            }),
                            S::Expect("a 12"), S::Expect("j")}})),
              "");
    EXPECT_EQ(g_ytSession.m_bAutoJoin, 1);
    EXPECT_EQ(g_ytSession.m_bAutoAgree, 1);
    EXPECT_EQ(g_ytSession.m_bArena, 1);
    EXPECT_EQ(g_ytSession.m_bJoinFast, 0);
    EXPECT_EQ(g_ytSession.m_bAutoJudge, 1);
    EXPECT_EQ(g_ytSession.m_bEnableCount, 1);
    EXPECT_EQ(g_ytSession.m_nNumberCount, 3);
    EXPECT_TRUE(StopSession());
}

}  // namespace
}  // namespace online_test
