// The automatic move sender on the wire: the move line repeated until the platform announces the
// move, and no line once the move is known, the game ended or the sender was replaced.
#include <gtest/gtest.h>

#include "core/notation.h"
#include "online/auto_move_sender.h"
#include "session_fixture.h"

namespace online_test {
namespace {

using online::g_ytSession;

TEST(PlatformMoveLine, LowerCaseRanksAndTheTable) {
    EXPECT_EQ(online::PlatformMoveLine(IccsToMove("h0e0"), "12"), "7a-4a 12");
    EXPECT_EQ(online::PlatformMoveLine(IccsToMove("h9g7"), "3"), "7j-6h 3");
}

class AutoSendTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        online::onlineTimings().autoSendPollMs = 5;
        online::onlineTimings().autoSendRepeatMs = 50;
    }
    void TearDown() override {
        m_sender.Stop();
        SessionFixture::TearDown();
    }
    online::AutoMoveSender m_sender;
};

TEST_F(AutoSendTest, RepeatsUntilAnnouncedAndStopsWithTheGame) {
    StartSession();
    const MOVE h0e0 = IccsToMove("h0e0");
    int sendsBefore = 0;
    EXPECT_EQ(Play(Concat({GuestLogin(),
                           {S::SendText("< 12 You Join As Red >\r\n"),
                            S::WaitUntil([] { return g_ytSession.m_bAtTable == 1; }), S::Run([&] {
                                g_bOnlineGame = 1;
                                m_sender.Restart(h0e0, 1);
                            }),
                            S::Expect("7a-4a 12"), S::Expect("7a-4a 12"), S::Run([] { g_ytSession.m_nLastMoveNo = 1; }),
                            S::WaitUntil([&] { return !m_sender.Running(); }),
                            // Announced before the first repeat: nothing goes out.
                            S::Run([&] {
                                g_ytSession.m_nLastMoveNo = 3;
                                sendsBefore = m_sender.Sends();
                                m_sender.Restart(h0e0, 3);
                            }),
                            S::WaitUntil([&] { return !m_sender.Running(); }),
                            S::Run([&] { EXPECT_EQ(m_sender.Sends(), sendsBefore); }),
                            S::Run([&] { m_sender.Restart(h0e0, 5); }), S::Expect("7a-4a 12"),
                            S::Run([] { g_bOnlineGame = 0; }), S::WaitUntil([&] { return !m_sender.Running(); })}})),
              "");
    EXPECT_TRUE(StopSession());
}

}  // namespace
}  // namespace online_test
