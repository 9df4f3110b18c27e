// The user's seat and table: the join and re-join confirmations with every recognition text, the
// side reset, the table's player-list line, and the answers to the arena invitations on the wire.
#include <gtest/gtest.h>

#include "clock/time_ctrl.h"
#include "common/gbk_text.h"
#include "online/server_dispatcher.h"
#include "session_fixture.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace seat_lines_cases {

using online::g_ytSession;

const std::string kJuyi = Gbk("聚义堂");
const std::string kYueyang = Gbk("岳阳楼");
const std::string kPeach = Gbk("桃花岛");
const std::string kTableWord = Gbk("桌");
const std::string kStageWord = Gbk("关");
const std::string kPlaceWord = Gbk("台");
const std::string kNumberWord = Gbk("第");
const std::string kWaiting = Gbk(" 等待对局中...");
const std::string kFinalInvitation = Gbk("请到华山对局");
const std::string kQualifyFirst = Gbk("对不起:请先到岳阳楼或大理国[慢棋]或桃花岛或白驼山[快棋]打擂!");

std::string TableTitle(const std::string& table) { return "{ * " + kNumberWord + " " + table + " " + kTableWord + " "; }
std::string StageTitle(int stage, int place) {
    return "{ * " + kNumberWord + " " + std::to_string(stage) + " " + kStageWord + " " + kNumberWord + " " +
           std::to_string(place) + " " + kPlaceWord + " ";
}
std::string PlayerList(const std::string& prefix, const std::string& red, const std::string& redLevel,
                       const std::string& black, const std::string& blackLevel, const std::string& timeControl) {
    return prefix + "1 " + red + " " + redLevel + " 1500 0 " + black + " " + blackLevel + " 1400 0 " + timeControl +
           " 3";
}

class SeatLineTest : public OnlineFixture {
protected:
    void Parse(const std::string& text) { m_dispatcher.ParseServerText(text); }
    static online::SessionTexts Texts() { return g_ytSession.Snapshot(); }

    CTimeCtrl m_clocks;
    online::OnlineContext m_context = FrameContext(&m_frame, &m_clocks);
    online::ServerLineDispatcher m_dispatcher{m_context};
};

TEST_F(SeatLineTest, JoiningAsRedAtTable12BuildsEveryTextAndTheWaitingStatus) {
    SetRoom(kJuyi);
    g_ytSession.m_bGameEnded = 1;
    g_ytSession.m_bReadingMoves = 1;
    g_ytSession.m_bShowRoomGreeting = 1;
    Parse("< 12 You Join As Red >");
    const online::SessionTexts t = Texts();
    EXPECT_EQ(g_nOnlineSide, 0);
    EXPECT_EQ(g_bOnlineWatch, 0);
    EXPECT_EQ(g_ytSession.m_bAtTable, 1);
    EXPECT_EQ(g_ytSession.m_bGameEnded, 0);
    EXPECT_EQ(g_ytSession.m_bReadingMoves, 0);
    EXPECT_EQ(g_ytSession.m_bShowRoomGreeting, 0);
    EXPECT_EQ(g_ytSession.m_nStage, 1);
    EXPECT_EQ(t.m_szTable, "12");
    EXPECT_EQ(t.m_szCnTablePrefix, TableTitle("12"));
    EXPECT_EQ(t.m_szCnStagePrefix, StageTitle(1, 12));
    EXPECT_EQ(t.m_szListPrefix, "< 12 1 12 List ");
    EXPECT_EQ(t.m_szTableMsgPrefix, "< 12 ");
    EXPECT_EQ(t.m_szNoticePrefix, "< 12   *");
    EXPECT_EQ(t.m_szSideResetPrefix, "< 12 Side Reset >");
    EXPECT_EQ(t.m_szMovePrefix, "< 12  Move ");
    EXPECT_EQ(t.m_szLeavePrefix, "< 12 You Leave ");
    const std::string status = TableTitle("12") + "* } - " + kJuyi + kWaiting;
    EXPECT_EQ(t.m_szStatus, status);
    EXPECT_EQ(m_frame.Statuses().back(), status);
}

TEST_F(SeatLineTest, SeatStageAndListPrefixAcrossRoomsAndJoinKinds) {
    struct Case {
        const char* line;
        bool arenaRoom;
        int seat, watch, stage;
        const char* listPrefix;
        std::string title;  // the status's table or stage title
    };
    const Case cases[] = {
        {"< 12 You Join As Red >", true, 0, 0, 1, "< 12 1 12 List ", StageTitle(1, 12)},
        {"< 100 You Join As Black >", true, 1, 0, 2, "< 100 2 50 List ", StageTitle(2, 50)},
        {"< 150 You Join As Obs >", false, 2, 1, 3, "< 150 1 150 List ", TableTitle("150")},
        {"< 123 You Join As Red >", true, 0, 0, 3, "< 123 3 23 List ", StageTitle(3, 23)},
        {"< 123 You ReJoin As Red >", true, 0, 0, 3, "< 123 1 123 List ", StageTitle(3, 23)},
        // A name holding " Red" after " Black": black is tested first.
        {"< 7 You Join As Black > Red", false, 1, 0, 1, "< 7 1 7 List ", TableTitle("7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        g_ytSession.Reset();
        g_nOnlineSide = 2;
        g_bOnlineWatch = 0;
        SetRoom(kYueyang);
        g_ytSession.m_bArenaRoom = c.arenaRoom;
        Parse(c.line);
        EXPECT_EQ(g_nOnlineSide, c.seat);
        EXPECT_EQ(g_bOnlineWatch, c.watch);
        EXPECT_EQ(g_ytSession.m_nStage, c.stage);
        EXPECT_EQ(Texts().m_szListPrefix, c.listPrefix);
        EXPECT_EQ(Texts().m_szStatus, c.title + "* } - " + kYueyang + kWaiting);
    }
}

TEST_F(SeatLineTest, RejoinKeepsTheMoveListBeingRead) {
    g_ytSession.m_bReadingMoves = 1;
    Parse("< 5 You ReJoin As Black >");
    EXPECT_EQ(g_ytSession.m_bReadingMoves, 1);
    EXPECT_EQ(g_nOnlineSide, 1);
}

TEST_F(SeatLineTest, JoinLinesWithoutAUsableTableAreLeftAlone) {
    for (const char* line : {"You Join As Red", "< 12345 You Join As Red >", "<"}) {
        SCOPED_TRACE(line);
        Parse(line);
        EXPECT_EQ(g_ytSession.m_bAtTable, 0);
        EXPECT_TRUE(Texts().m_szTable.empty());
    }
}

TEST_F(SeatLineTest, PlayerListGivesNamesLevelsAndTheTimeControl) {
    Parse("< 12 You Join As Black >");
    const int statuses = static_cast<int>(m_frame.Statuses().size());
    Parse(PlayerList("< 12 1 12 List ", "alice[club]", "5D", "bob", "3D", "20-3-60"));
    online::SessionTexts t = Texts();
    EXPECT_EQ(t.m_szRedName, "alice(5D)");
    EXPECT_EQ(t.m_szBlackName, "bob(3D)");
    EXPECT_EQ(g_ytSession.m_nLimitTime, 20);
    EXPECT_EQ(g_ytSession.m_nStepTime, 3);
    EXPECT_EQ(g_ytSession.m_nByoTime, 60);
    EXPECT_EQ(g_ytSession.m_nRedClock, 1200);
    EXPECT_EQ(g_ytSession.m_nBlackClock, 1200);
    EXPECT_EQ(m_clocks.m_onlineBase[0], 1200);
    EXPECT_EQ(m_clocks.m_onlineBase[1], 1200);
    EXPECT_EQ(g_ytSession.m_bTimeShowPending, 1);
    EXPECT_EQ(g_ytSession.m_bTimeSyncPending, 1);
    EXPECT_EQ(static_cast<int>(m_frame.Statuses().size()), statuses + 1);

    // A free seat leaves its name empty; a "[" at the front is part of the name; a "]" before
    // the "[" cuts nothing.
    Parse(PlayerList("< 12 1 12 List ", "NO", "NO", "[x]carol]y[z", "1D", "10-0-30"));
    t = Texts();
    EXPECT_EQ(t.m_szRedName, "");
    EXPECT_EQ(t.m_szBlackName, "[x]carol]y[z(1D)");
    EXPECT_EQ(g_ytSession.m_nLimitTime, 10);
    EXPECT_EQ(g_ytSession.m_nByoTime, 30);

    // Another table's list, and a list once the user has left, change nothing.
    Parse(PlayerList("< 121 1 121 List ", "x", "1", "y", "2", "5-1-10"));
    g_ytSession.m_bAtTable = 0;
    Parse(PlayerList("< 12 1 12 List ", "x", "1", "y", "2", "5-1-10"));
    EXPECT_EQ(g_ytSession.m_nLimitTime, 10);
    EXPECT_EQ(Texts().m_szBlackName, "[x]carol]y[z(1D)");
}

TEST_F(SeatLineTest, ShortOrMalformedPlayerListsKeepTheTimeControl) {
    Parse("< 12 You Join As Red >");
    Parse(PlayerList("< 12 1 12 List ", "alice", "5D", "bob", "3D", "20-3-60"));
    Parse(PlayerList("< 12 1 12 List ", "alice", "5D", "bob", "3D", "20"));
    EXPECT_EQ(g_ytSession.m_nLimitTime, 20);
    EXPECT_EQ(g_ytSession.m_nByoTime, 60);
    Parse("< 12 1 12 List 1 dave");  // a name without its level
    EXPECT_EQ(Texts().m_szRedName, "");
    EXPECT_EQ(Texts().m_szBlackName, "bob(3D)");
    EXPECT_EQ(g_ytSession.m_nLimitTime, 20);
}

// Base minutes become milliseconds, byo-yomi seconds too: a value past what an int holds then
// refuses its line whole, names and all, as a malformed line is refused.
TEST_F(SeatLineTest, ATimeControlTooLargeForTheClocksRefusesTheList) {
    Parse("< 12 You Join As Red >");
    Parse(PlayerList("< 12 1 12 List ", "alice", "5D", "bob", "3D", "20-3-60"));
    for (const char* control :
         {"35791395-3-60", "35792-3-60", "20-35792-60", "20-3-2147484", "20-3-99999999999", "-5-3-60", "20--3-60"}) {
        SCOPED_TRACE(control);
        Parse(PlayerList("< 12 1 12 List ", "carol", "1D", "dave", "2D", control));
        EXPECT_EQ(Texts().m_szRedName, "alice(5D)");
        EXPECT_EQ(g_ytSession.m_nLimitTime, 20);
        EXPECT_EQ(g_ytSession.m_nStepTime, 3);
        EXPECT_EQ(g_ytSession.m_nByoTime, 60);
        EXPECT_EQ(m_clocks.m_onlineBase[0], 1200);
    }
    // The largest values that still fit are taken.
    Parse(PlayerList("< 12 1 12 List ", "carol", "1D", "dave", "2D", "35791-35791-2147483"));
    EXPECT_EQ(Texts().m_szRedName, "carol(1D)");
    EXPECT_EQ(g_ytSession.m_nLimitTime, 35791);
    EXPECT_EQ(g_ytSession.m_nByoTime, 2147483);
    EXPECT_EQ(m_clocks.m_onlineBase[0], 35791 * 60);
}

TEST_F(SeatLineTest, SideResetExchangesSeatAndNames) {
    Parse("< 12 You Join As Red >");
    Parse(PlayerList("< 12 1 12 List ", "alice", "5D", "bob", "3D", "20-3-60"));
    Parse("< 12 Side Reset >");
    EXPECT_EQ(g_nOnlineSide, 1);
    EXPECT_EQ(Texts().m_szRedName, "bob(3D)");
    EXPECT_EQ(Texts().m_szBlackName, "alice(5D)");
    // Another table's reset changes nothing; an observer keeps the seat but the names swap.
    Parse("< 13 Side Reset >");
    EXPECT_EQ(g_nOnlineSide, 1);
    Parse("< 12 You Join As Obs >");
    Parse("< 12 Side Reset >");
    EXPECT_EQ(g_nOnlineSide, 2);
    EXPECT_EQ(Texts().m_szRedName, "alice(5D)");
}

TEST_F(SeatLineTest, OnlyTheOpponentsDrawOfferShowsTheCountdown) {
    const std::string blackOffers = Gbk("< 12   * 黑 方 提议和棋 >");
    const std::string redOffers = Gbk("< 12   * 红 方 提议和棋 >");
    Parse(blackOffers);  // not at a table yet
    Parse("< 12 You Join As Black >");
    Parse(blackOffers);  // the user's own offer
    EXPECT_EQ(m_frame.Countdowns(), 0);
    Parse(redOffers);
    EXPECT_EQ(m_frame.Countdowns(), 1);
    EXPECT_EQ(g_nCountdownReason, 1);
    g_bCountdownShown = 1;  // a second offer while it shows leaves it alone
    Parse(redOffers);
    EXPECT_EQ(m_frame.Countdowns(), 1);
    g_bCountdownShown = 0;
    Parse(Gbk("< 13   * 红 方 提议和棋 >"));  // another table
    EXPECT_EQ(m_frame.Countdowns(), 1);
    Parse("< 12 You Join As Obs >");
    Parse(redOffers);
    Parse(blackOffers);
    EXPECT_EQ(m_frame.Countdowns(), 1);
    Parse("< 12 You Join As Red >");
    Parse(blackOffers);
    EXPECT_EQ(m_frame.Countdowns(), 2);
}

// Without a connection the invitations send nothing and raise nothing.
TEST_F(SeatLineTest, InvitationsWithoutAConnectionSendNothing) {
    Parse(kFinalInvitation);
    Parse(kQualifyFirst);
    EXPECT_EQ(g_ytSession.m_bAtTable, 0);
}

TEST_F(SessionFixture, ArenaInvitationsAndTheJoinOnTheWire) {
    WriteSettings(1, "JoinFast=1\r\n");
    StartSession();
    EXPECT_EQ(
        Play(Concat({GuestLogin("Welcome\r\n" + kJuyi),
                     {S::SendText("x " + kFinalInvitation + "\r\n"), S::Expect("flyto FinalCliff"),
                      S::SendText(kQualifyFirst + "\r\n"), S::Expect("flyto " + kPeach),
                      S::Run([] { g_ytSession.m_bJoinFast = 0; }), S::SendText(kQualifyFirst + "\r\n"),
                      S::Expect("flyto " + kYueyang), S::SendText("< 12 You Join As Red >\r\n"),
                      S::SendText(PlayerList("< 12 1 12 List ", "tester", "2D", "rival", "4D", "20-3-60") + "\r\n"),
                      S::WaitUntil([] { return g_ytSession.m_nLimitTime == 20; })}})),
        "");
    EXPECT_EQ(g_nOnlineSide, 0);
    EXPECT_EQ(g_ytSession.Snapshot().m_szRedName, "tester(2D)");
    EXPECT_EQ(g_ytSession.Snapshot().m_szStatus, TableTitle("12") + "* } - " + kJuyi + kWaiting);
    EXPECT_TRUE(StopSession());
}

}  // namespace seat_lines_cases
}  // namespace
}  // namespace online_test
