// The dispatcher's own handlers: the reset on the player list, the log-in and room greetings,
// the match table's stage, the dropped error replies, the information pane, the lines shown but
// not examined, the time extension; and the splitting of a text into lines.
#include <gtest/gtest.h>

#include "clock/time_ctrl.h"
#include "common/gbk_text.h"
#include "online/server_dispatcher.h"
#include "online/server_texts.h"
#include "online_fixture.h"

namespace online_test {
namespace {

using online::g_ytSession;

const std::string kLeisureRoom = Gbk("休闲厅");

class DispatcherTest : public OnlineFixture {
protected:
    void Parse(const std::string& text) { m_dispatcher.ParseServerText(text); }
    std::string Status() const {
        return g_ytSession.Texts([](const online::SessionTexts& t) { return t.m_szStatus.str(); });
    }

    CTimeCtrl m_clocks;
    online::OnlineContext m_context = FrameContext(&m_frame, &m_clocks);
    online::ServerLineDispatcher m_dispatcher{m_context};
};

TEST_F(DispatcherTest, EveryLineReachesTheInformationPaneAsACopy) {
    Parse("first\r\nsecond");
    Parse("\r\nleading");
    platform::MainBus().DispatchPending();
    EXPECT_EQ(m_frame.InfoLines(), (std::vector<std::string>{"first\r\n", "second\r\n", "\r\nleading\r\n"}));
}

TEST_F(DispatcherTest, LongLinesAreShownCutTo253BytesBetweenCharacters) {
    Parse(std::string(300, 'a'));
    Parse(std::string(252, 'b') + Gbk("休闲"));  // the character across byte 253 goes whole
    platform::MainBus().DispatchPending();
    const auto info = m_frame.InfoLines();
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0], std::string(253, 'a') + "\r\n");
    EXPECT_EQ(info[1], std::string(252, 'b') + "\r\n");
}

TEST_F(DispatcherTest, ErrorRepliesAreDroppedAndSomeLinesShownOnly) {
    Parse(online::kErrorBadMove);
    Parse(std::string("x") + online::kErrorNotYourTurn);
    Parse(online::kErrorBadArgument);
    // Shown, but not examined further: the room prompt in it changes nothing.
    Parse(std::string(online::kFlyingKnifeArena) + " " + kLeisureRoom + "%");
    Parse(std::string(" # ") + kLeisureRoom + "%");
    platform::MainBus().DispatchPending();
    EXPECT_EQ(m_frame.InfoLines().size(), 2u);
    EXPECT_TRUE(g_ytSession.Texts([](auto& t) { return t.m_szRoom.empty(); }));
    // " # " further on does not end the line.
    Parse(std::string("x # ") + kLeisureRoom + "%");
    EXPECT_EQ(g_ytSession.Texts([](auto& t) { return t.m_szRoom.str(); }), kLeisureRoom);
}

TEST_F(DispatcherTest, NothingIsExaminedWhileQuittingOrDisconnecting) {
    g_ytSession.m_nConnectRequest = 20;
    Parse("line");
    g_ytSession.m_nConnectRequest = 0;
    g_bQuit = 1;
    Parse("line");
    g_bQuit = 0;
    g_nCtrlState = 1;
    Parse("line");
    platform::MainBus().DispatchPending();
    EXPECT_TRUE(m_frame.InfoLines().empty());
}

TEST_F(DispatcherTest, LoginGreetingWhilePlayingShowsTheStatusWithoutTheVersionLine) {
    // No socket here: a version line would fail and end the call before the status.
    g_bOnlineGame = 1;
    g_ytSession.m_bLoginGreetPending = 1;
    SetRoom(kLeisureRoom);
    Parse("anything");
    Parse("more");
    const auto statuses = m_frame.Statuses();
    const std::string inRoom = std::string(online::kStatusLoggedIn) + Gbk(" 您现在位于弈天: ") + kLeisureRoom;
    EXPECT_EQ(statuses, (std::vector<std::string>{online::kStatusLoggedIn, inRoom, inRoom}));
    EXPECT_EQ(g_ytSession.m_bLoginGreetPending, 0);
    EXPECT_EQ(g_ytSession.m_bShowRoomGreeting, 1);
    // At a table the greeting stops.
    g_ytSession.m_bAtTable = 1;
    Parse("again");
    EXPECT_EQ(m_frame.Statuses().size(), 3u);
}

TEST_F(DispatcherTest, ObserverLoginGreetingSendsTheVersionLineAndAFailedSendEndsTheCall) {
    g_bOnlineGame = 1;
    g_bOnlineWatch = 1;
    g_ytSession.m_bLoginGreetPending = 1;
    Parse("anything\r\nsecond");
    // The send fails (no connection): the status command, the room greeting flag and the rest
    // of the text are skipped.
    EXPECT_EQ(g_ytSession.m_bLoginGreetPending, 0);
    EXPECT_TRUE(m_frame.Statuses().empty());
    EXPECT_EQ(g_ytSession.m_bShowRoomGreeting, 0);
    platform::MainBus().DispatchPending();
    EXPECT_TRUE(m_frame.InfoLines().empty());
}

TEST_F(DispatcherTest, PlayerListResetsTheListAndTheRequest) {
    g_ytSession.m_nTableRow = 7;
    g_ytSession.m_nConnectRequest = 24;
    g_ytSession.m_bProfilePending = 1;
    Parse("~ Player List ~");
    EXPECT_EQ(g_ytSession.m_nTableRow, 0);
    EXPECT_EQ(g_ytSession.m_nConnectRequest, 0);
    EXPECT_EQ(g_ytSession.m_bProfilePending, 0);
}

TEST_F(DispatcherTest, MatchTableTitleGivesTheStage) {
    const std::string no = Gbk(" 第 "), title = Gbk(" 对 阵 表"), stage = Gbk(" 关 ");
    Parse("x" + no + "3" + stage + "y" + title);
    EXPECT_EQ(g_ytSession.m_nStage, 3);
    Parse("x" + no + stage + title);
    EXPECT_EQ(g_ytSession.m_nStage, 0);
}

TEST_F(DispatcherTest, TimeExtensionRenewsTheClocksAndAddsThreeMinutesForASeatedUser) {
    g_ytSession.m_nLimitTime = 10;
    g_ytSession.m_nStepTime = 2;
    g_ytSession.m_nByoTime = 30;
    m_clocks.m_nIncrement = 5000;
    m_clocks.m_nLeft[1] = 1000;
    g_nOnlineSide = 2;
    Parse(online::kTimeExtended);
    EXPECT_EQ(m_clocks.m_nBaseTime, 600000);
    EXPECT_EQ(m_clocks.m_nBase[0], 600000);
    EXPECT_EQ(m_clocks.m_nBase[1], 600000);
    EXPECT_EQ(m_clocks.m_nStepTime, 120000);
    EXPECT_EQ(m_clocks.m_nByoTime, 30000);
    EXPECT_EQ(m_clocks.m_nIncrement, 0);
    EXPECT_EQ(m_clocks.m_nLeft[1], 1000);  // an observer's clocks keep their time
    // The minutes go to the user's own clock: black's for the black seat, red's for the red one.
    m_clocks.m_nLeft[0] = 2000;
    g_nOnlineSide = 1;
    Parse(online::kTimeExtended);
    EXPECT_EQ(m_clocks.m_nLeft[0], 182000);
    EXPECT_EQ(m_clocks.m_nLeft[1], 1000);
    g_nOnlineSide = 0;
    Parse(online::kTimeExtended);
    EXPECT_EQ(m_clocks.m_nLeft[1], 181000);
    EXPECT_EQ(m_clocks.m_nLeft[0], 182000);
}

}  // namespace
}  // namespace online_test
