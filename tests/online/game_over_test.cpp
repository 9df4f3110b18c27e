// The end of a platform game: the clocks and words at rest, then the table left, the next game
// agreed, or the platform quit once the set number of games is reached, on the wire.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/ctrl_states.h"
#include "base/setting_file.h"
#include "clock/time_ctrl.h"
#include "common/gbk_text.h"
#include "online/game_over.h"
#include "session_fixture.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace game_over_cases {

using online::g_ytSession;

const std::string kJuyi = Gbk("聚义堂");
const std::string kGameLimit = Gbk("已达到挂机局数限制，自动退出弈天!");

class GameOverTest : public SessionFixture {
protected:
    // Logged in, seated at table 12 in a game of 20 minutes that just ended.
    std::vector<Step> SeatedAfterAGame(const char* seat = "Red") {
        return Concat({GuestLogin("Welcome\r\n" + kJuyi),
                       {S::SendText(std::string("< 12 You Join As ") + seat + " >\r\n"),
                        S::SendText("< 12 1 12 List 1 tester 2D 1500 0 rival 4D 1400 0 20-3-60 3\r\n"),
                        S::WaitUntil([] { return g_ytSession.m_nLimitTime == 20; }), S::Run([this] {
                            g_bOnlineGame = 1;
                            g_ytSession.m_bGameEnded = 1;
                            m_clocks.m_bOverRed = 1;
                            m_clocks.m_bOnlineClock = 1;
                            m_requestGameOver = true;
                        })}});
    }
    // Plays the transcript; the game-over command runs on this thread, as on the interface's.
    std::string PlayWithGameOver(std::vector<Step> steps) {
        m_server.Play(std::move(steps));
        PumpUntil([&] {
            if (m_requestGameOver.exchange(false)) online::OnYTGameOver(m_context, m_hooks);
            return m_server.Finished();
        });
        return m_server.Finish();
    }

    CTimeCtrl m_clocks;
    std::atomic<bool> m_requestGameOver{false};
    int m_enginesOff = 0;
    std::vector<std::string> m_shutdowns;
    online::GameOverHooks m_hooks{[this] { ++m_enginesOff; },
                                  [this](const std::string& comment) { m_shutdowns.push_back(comment); }};
};

TEST_F(GameOverTest, AutoLeaveLeavesTheTableAndTheGameWordsRest) {
    m_context.clocks = &m_clocks;
    WriteSettings(1, "AutoLeave=1\r\nAutoAgree=1\r\n");
    StartSession();
    EXPECT_EQ(PlayWithGameOver(Concat({SeatedAfterAGame(), {S::Expect("l 12"), S::ExpectSilence(200ms)}})), "");
    EXPECT_EQ(g_bOnlineGame, 0);
    EXPECT_EQ(g_ytSession.m_bGameEnded, 0);
    EXPECT_EQ(g_ytSession.m_nGameCount, 1);
    EXPECT_EQ(g_ytSession.m_nRedClock, 1200);
    EXPECT_EQ(g_nCtrlState, kStateIdle);
    EXPECT_EQ(m_enginesOff, 1);
    EXPECT_EQ(m_clocks.m_bOverRed, 0);
    EXPECT_EQ(m_clocks.m_bOnlineClock, 0);
    EXPECT_EQ(m_clocks.m_nOnlineLeft[0], 1200000);
    EXPECT_EQ(SettingFile().ReadSettingInt("YTConn", "gamestarted", 9), 0);
    EXPECT_TRUE(StopSession());
}

TEST_F(GameOverTest, AutoAgreeAgreesToTheNextGameButNotForAWatcher) {
    WriteSettings(1, "AutoAgree=1\r\n");
    StartSession();
    EXPECT_EQ(PlayWithGameOver(Concat({SeatedAfterAGame(), {S::Expect("a 12")}})), "");
    EXPECT_EQ(PlayWithGameOver(
                  Concat({{S::SendText("< 12 You Join As Obs >\r\n"), S::WaitUntil([] { return g_bOnlineWatch == 1; }),
                           S::Run([this] { m_requestGameOver = true; }),
                           S::WaitUntil([] { return g_ytSession.m_nGameCount == 2; }), S::ExpectSilence(200ms)}})),
              "");
    EXPECT_TRUE(StopSession());
}

TEST_F(GameOverTest, TheLastCountedGameQuitsAndShutsDownOnlyWhenAsked) {
    for (int shutdown : {0, 1}) {
        SCOPED_TRACE(shutdown);
        m_shutdowns.clear();
        WriteSettings(
            1, "EnableCount=1\r\nNumberCount=1\r\nAutoLeave=1\r\nYtShutdown=" + std::to_string(shutdown) + "\r\n");
        StartSession();
        EXPECT_EQ(PlayWithGameOver(Concat({SeatedAfterAGame(), {S::Expect("quit")}})), "");
        EXPECT_EQ(g_ytSession.m_nConnectRequest, 20);
        EXPECT_TRUE(PumpUntil([&] {
            const auto statuses = m_frame.Statuses();
            return std::find(statuses.begin(), statuses.end(), kGameLimit) != statuses.end();
        }));
        EXPECT_EQ(m_shutdowns.size(), static_cast<std::size_t>(shutdown));
        EXPECT_TRUE(StopSession());
        g_bQuit = 0;
        g_ytSession.Reset();
    }
}

}  // namespace game_over_cases
}  // namespace
}  // namespace online_test
