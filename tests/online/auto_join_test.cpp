// Finding games by itself: the join line each room and option gives, the refill of used-up hit
// points, and the leave line before it, on the wire.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "online/auto_join.h"
#include "session_fixture.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace auto_join_cases {

using online::g_ytSession;

const std::string kJuyi = Gbk("聚义堂");
const std::string kYueyang = Gbk("岳阳楼");
const std::string kHuashan = Gbk("华山");

class AutoJoinTest : public SessionFixture {
protected:
    // Logged in with AutoJoin on, in the room given, not at a table.
    std::vector<Step> InRoom(const std::string& room) {
        return Concat({GuestLogin("Welcome\r\n"), {S::Run([room] {
                           g_ytSession.Texts([&](online::SessionTexts& t) {
                               t.m_szRoom = room;
                               t.m_szStatus.Clear();
                           });
                       })}});
    }
    Step Join(int table) {
        return S::Run([this, table] { online::OnlineAutoJoin(m_context, table); });
    }
};

TEST_F(AutoJoinTest, TheRoomAndTheOptionsChooseTheJoinLine) {
    WriteSettings(1, "AutoJoin=1\r\nJoinFast=0\r\n");
    StartSession();
    EXPECT_EQ(Play(Concat({InRoom(kJuyi),
                           {Join(12),
                            S::Expect("j 12"),
                            Join(150),
                            S::ExpectSilence(200ms),
                            S::Run([] { g_ytSession.m_bJoinFast = 1; }),
                            Join(150),
                            S::Expect("j 150"),
                            S::Run([] { g_ytSession.Texts([](online::SessionTexts& t) { t.m_szRoom = kYueyang; }); }),
                            Join(7),
                            S::Expect("j"),
                            S::Run([] {
                                g_ytSession.Texts([](online::SessionTexts& t) { t.m_szRoom = kHuashan; });
                                g_ytSession.m_bArena = 1;
                            }),
                            Join(2),
                            S::Expect("j 2"),
                            Join(4),
                            S::ExpectSilence(200ms),
                            S::Run([] { g_ytSession.m_nHitPoints = 0; }),
                            Join(2),
                            S::Expect("j blood"),
                            S::Run([] { g_bOnlineGame = 1; }),
                            Join(2),
                            S::ExpectSilence(200ms)}})),
              "");
    EXPECT_TRUE(StopSession());
}

TEST_F(AutoJoinTest, AWatcherLeavesFirstAndAWaitingClientJoinsNothing) {
    WriteSettings(1, "AutoJoin=1\r\nAutoLeave=1\r\n");
    StartSession();
    EXPECT_EQ(Play(Concat(
                  {InRoom(kJuyi),
                   {S::SendText("< 12 You Join As Obs >\r\n"), S::WaitUntil([] { return g_ytSession.m_bAtTable == 1; }),
                    Join(12), S::Expect("l 12"), S::ExpectSilence(200ms)}})),
              "");
    EXPECT_TRUE(StopSession());
}

}  // namespace auto_join_cases
}  // namespace
}  // namespace online_test
