// A game at the user's table as the server reports it: the starts, the move list and the live
// moves with the clocks, the results and the final ratings, and the answers on the wire.
#include <gtest/gtest.h>

#include "base/request_codes.h"
#include "base/setting_file.h"
#include "clock/time_ctrl.h"
#include "common/gbk_text.h"
#include "online/net_game.h"
#include "online/server_dispatcher.h"
#include "session_fixture.h"

namespace online_test {
namespace {

using online::g_netGame;
using online::g_ytSession;

const std::string kJuyi = Gbk("聚义堂");
const std::string kYueyang = Gbk("岳阳楼");
const std::string kRedAgrees = Gbk("* 红 方 同 意 对局 >");
const std::string kStartPrompt = Gbk("~ 对手已经入座,现在开始对局吗?");
const std::string kRedSide = Gbk("红 方");
const std::string kBlackSide = Gbk("黑 方");
const std::string kTimeOut = Gbk("超 时");
const std::string kResigns = Gbk("认 负");
const std::string kAgreedDraw = Gbk("双 方 议 和");
const std::string kLost = Gbk("负"), kWon = Gbk("胜"), kDraw = Gbk("和");
const std::string kRedLost = Gbk("红方负");
const std::string kNumberWord = Gbk("第");
const std::string kTableWord = Gbk("桌");
const std::string kPlaying = Gbk(" 对 局 中 * } - ");
const std::string kCnStart = Gbk("对 局 开 始 }");
const std::string kVersus = Gbk("对");

std::string MoveLine(int table, int number, const std::string& move, int red, int black) {
    return "< " + std::to_string(table) + "  Move " + std::to_string(number) + " " + move + " " + std::to_string(red) +
           " " + std::to_string(black) + " >";
}

class GameLineTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        m_clocks.m_nDelayTime = 3000;
        m_clocks.m_nTimeMode = TM_BASE;
    }
    void Parse(const std::string& text) { m_dispatcher.ParseServerText(text); }
    // Seated at table 12 of 聚义堂 with rival and tester at 20-3-60.
    void SitAt12(const char* seat = "Red") {
        SetRoom(kJuyi);
        Parse(std::string("< 12 You Join As ") + seat + " >");
        Parse("< 12 1 12 List 1 tester 2D 1500 0 rival 4D 1400 0 20-3-60 3");
    }
    void StartAndTakeOver() {
        Parse(MoveLine(12, 0, "----", 1200, 1200));
        g_nOnlineRequest = 0;
        g_bOnlineGame = 1;  // the control thread took the game over
    }
    static std::string Status() { return g_ytSession.Snapshot().m_szStatus.str(); }

    online::OnlineContext Context() {
        online::OnlineContext context = FrameContext(&m_frame, &m_clocks);
        context.saveGame = [this](int outcome) { m_saved.push_back(outcome); };
        return context;
    }

    CTimeCtrl m_clocks;
    std::vector<int> m_saved;
    online::ServerLineDispatcher m_dispatcher{Context()};
};

TEST_F(GameLineTest, MoveZeroStartsTheGameAndAsksForTheTakeOver) {
    SitAt12();
    g_netGame.Play("7C-4C");
    const std::size_t statuses = m_frame.Statuses().size();
    Parse(MoveLine(12, 0, "----", 1200, 1190));
    EXPECT_EQ(g_nOnlineRequest, kOnlineTakeOver);
    EXPECT_EQ(g_netGame.Ply(), 1);
    EXPECT_EQ(g_ytSession.m_nLastMoveNo, 0);
    EXPECT_EQ(g_ytSession.m_nRedClock, 1200);
    EXPECT_EQ(g_ytSession.m_nBlackClock, 1190);
    EXPECT_EQ(g_ytSession.m_bTimeSyncPending, 1);
    EXPECT_EQ(m_frame.Statuses().size(), statuses);  // the title is written, not shown
    EXPECT_EQ(Status(), "{ * " + kNumberWord + "12" + kTableWord + " tester(2D) vs rival(4D)" + kPlaying + kJuyi);
    const online::SessionTexts t = g_ytSession.Snapshot();
    EXPECT_EQ(t.m_playerInfo[0].m_szName, "tester(2D)");
    EXPECT_EQ(t.m_playerInfo[1].m_szTable, "12");
    EXPECT_EQ(t.m_playerInfo[1].m_nGameTime, 1200);
    EXPECT_EQ(t.m_playerInfo[1].m_nTimeLeft, 1190);
    EXPECT_EQ(m_clocks.m_nLeft[1], 1200000);
    EXPECT_EQ(SettingFile().ReadSettingInt("YTConn", "side", 9), 0);
    EXPECT_EQ(SettingFile().ReadSettingString("YTConn", "blk", ""), "rival(4D)");
    EXPECT_EQ(SettingFile().ReadSettingInt("YTConn", "limittime", 0), 20);
}

TEST_F(GameLineTest, AMoveListIsTakenOverAtItsLastMoveAndLaterMovesArePlayed) {
    SitAt12("Black");
    Parse("[ Num Move ]");
    Parse(" 1 7C-4C");
    Parse(" 2 7J-6H");
    Parse(" 5 1C-1D");  // not the next number
    Parse(" 3 0A-0B");
    EXPECT_EQ(g_ytSession.m_nMovesReceived, 3);
    Parse(MoveLine(12, 3, "0A-0B", 1100, 1150));
    EXPECT_EQ(g_nOnlineRequest, kOnlineTakeOver);
    EXPECT_EQ(g_netGame.Ply(), 4);  // the repeated last move is not played again
    g_nOnlineRequest = 0;
    g_bOnlineGame = 1;
    const std::size_t statuses = m_frame.Statuses().size();
    Parse(MoveLine(12, 4, "0J-0I", 1100, 1140));
    EXPECT_EQ(g_nOnlineRequest, 0);
    EXPECT_EQ(g_netGame.Ply(), 5);
    ASSERT_EQ(m_frame.Statuses().size(), statuses + 1);
    EXPECT_NE(Status().find(" " + kNumberWord + "004"), std::string::npos);
    Parse(MoveLine(12, 5, "0A-0J", 1090, 1140));  // a0 is empty now
    EXPECT_EQ(g_netGame.Ply(), 5);
    EXPECT_EQ(m_frame.Statuses().size(), statuses + 1);
    Parse(MoveLine(13, 5, "7A-7B", 1090, 1140));  // another table
    EXPECT_EQ(g_netGame.Ply(), 5);
}

TEST_F(GameLineTest, ByoYomiStartsAtTheDelayPlusTheByoTime) {
    SitAt12();
    g_ytSession.m_nByoTime = 30;
    StartAndTakeOver();
    Parse(MoveLine(12, 1, "7C-4C", 33, 34));
    EXPECT_EQ(g_ytSession.m_nRedClock, 0);
    EXPECT_EQ(m_clocks.m_bOverRed, 1);
    EXPECT_EQ(g_ytSession.m_nBlackClock, 34);
    EXPECT_EQ(m_clocks.m_bOverBlack, 0);
}

// The clocks are seconds that become milliseconds: a move line whose clock would overflow is
// refused whole, its move not played and the clocks left as they were.
TEST_F(GameLineTest, AClockTooLargeForMillisecondsRefusesTheMoveLine) {
    SitAt12();
    StartAndTakeOver();
    Parse(MoveLine(12, 1, "7C-4C", 1100, 1150));
    const int ply = g_netGame.Ply();
    for (const auto& [red, black] : {std::pair{2147484, 1150}, std::pair{1100, 99999999}}) {
        Parse(MoveLine(12, 2, "7J-6H", red, black));
        EXPECT_EQ(g_netGame.Ply(), ply);
        EXPECT_EQ(g_ytSession.m_nLastMoveNo, 1);
        EXPECT_EQ(g_ytSession.m_nRedClock, 1100);
        EXPECT_EQ(g_ytSession.m_nBlackClock, 1150);
        EXPECT_EQ(m_clocks.m_onlineBase[0], 1100);
    }
    Parse(MoveLine(12, 2, "7J-6H", 2147483, 1150));  // the largest that fits
    EXPECT_EQ(g_netGame.Ply(), ply + 1);
    EXPECT_EQ(g_ytSession.m_nRedClock, 2147483);
    EXPECT_EQ(m_clocks.m_onlineBase[0], 2147483);
}

TEST_F(GameLineTest, ResultTextsBySeatAndTheSavedOutcome) {
    struct Case {
        const char* seat;
        std::string line;
        std::string word;
        int outcome;
    };
    const Case cases[] = {
        {"Red", "< 12 * " + kRedSide + " " + kTimeOut + " >", kLost, 0},
        {"Black", "< 12 * " + kRedSide + " " + kTimeOut + " >", kWon, 0},
        {"Obs", "< 12 * " + kRedSide + " " + kTimeOut + " >", kRedLost, 0},
        {"Red", "< 12 * " + kBlackSide + " " + kResigns + " >", kWon, 2},
        {"Red", "< 12 * " + kAgreedDraw + " >", kDraw, 1},
        // Both sides named: one result, the side named before the losing word lost.
        {"Red", "< 12 * " + kBlackSide + " " + kResigns + ", " + kRedSide + " ! >", kWon, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        m_saved.clear();
        SitAt12(c.seat);
        StartAndTakeOver();
        Parse(c.line);
        EXPECT_EQ(m_saved, std::vector<int>{c.outcome});
        EXPECT_EQ(g_nOnlineResult, c.outcome);
        EXPECT_EQ(g_ytSession.m_bGameEnded, 1);
        EXPECT_EQ(Status(), "[" + kJuyi + "] " + kNumberWord + "12" + kTableWord + " " + c.word);
    }
}

TEST_F(GameLineTest, OtherTablesAndIdleTablesChangeNothing) {
    SetRoom(kJuyi);
    Parse("< 1 You Join As Red >");
    Parse("< 1 1 1 List 1 tester 2D 1500 0 rival 4D 1400 0 20-3-60 3");
    Parse("< 1 * " + kRedSide + " " + kTimeOut + " >");  // no game runs yet
    StartAndTakeOver();
    Parse(MoveLine(1, 0, "----", 1200, 1200));
    g_nOnlineRequest = 0;
    Parse("< 12 * " + kRedSide + " " + kTimeOut + " >");
    Parse("< 12 Red Rating 1510 Black Rating 1490 >");
    EXPECT_TRUE(m_saved.empty());
    EXPECT_EQ(g_ytSession.m_bGameEnded, 0);
    EXPECT_EQ(g_nOnlineRequest, 0);
    const online::SessionTexts t = g_ytSession.Snapshot();
    EXPECT_EQ(t.m_szRedName, "tester(2D)");
    EXPECT_EQ(t.m_szBlackName, "rival(4D)");
}

TEST_F(GameLineTest, FinalRatingsAfterAResultAskForTheGameOver) {
    SitAt12();
    StartAndTakeOver();
    Parse("< 12 Red Rating 1510 Black Rating 1490 >");  // before any result
    EXPECT_EQ(g_nOnlineRequest, 0);
    Parse("< 12 * " + kRedSide + " " + kResigns + " >");
    Parse("< 12 Red Rating 1490 Black Rating 1510 >");
    EXPECT_EQ(g_nOnlineRequest, kOnlineGameOver);
    const online::SessionTexts t = g_ytSession.Snapshot();
    EXPECT_EQ(t.m_playerInfo[0].m_nRating, 1490);
    EXPECT_EQ(t.m_playerInfo[1].m_nRating, 1510);
}

TEST_F(GameLineTest, ChineseStartLineGivesTableNamesAndTheWholeNamesSeat) {
    struct Case {
        bool arena;
        std::string game;
        const char* myName;
        const char* table;
        int place;
        const char* red;
        const char* black;
        int seat;
    };
    const std::string stage = Gbk(" 关 ") + kNumberWord + " ", place = Gbk(" 台 "), table = Gbk(" 桌 ");
    const Case cases[] = {
        {true, "{ * " + kNumberWord + " 3" + stage + "12" + place + "tester " + kVersus + " rival ", "tester", "112",
         12, "tester", "rival", 0},
        {false, "{ * " + kNumberWord + " 23" + table + "rival " + kVersus + " tester ", "tester", "23", 23, "rival",
         "tester", 1},
        // A player whose name only begins with the user's is someone else.
        {false, "{ * " + kNumberWord + " 23" + table + "testers " + kVersus + " rival ", "tester", "23", 23, "testers",
         "rival", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        SitAt12();
        g_ytSession.m_bArenaRoom = c.arena ? 1 : 0;
        g_ytSession.Texts([&](online::SessionTexts& t) { t.m_szMyName = c.myName; });
        Parse(c.game + kCnStart);
        const online::SessionTexts t = g_ytSession.Snapshot();
        EXPECT_EQ(t.m_szTable, c.table);
        EXPECT_EQ(t.m_szMovePrefix, std::string("< ") + c.table + "  Move ");
        EXPECT_EQ(g_ytSession.m_nPlace, c.place);
        EXPECT_EQ(t.m_szRedName, c.red);
        EXPECT_EQ(t.m_szBlackName, c.black);
        EXPECT_EQ(g_nOnlineSide, c.seat);
        EXPECT_EQ(SettingFile().ReadSettingInt("YTConn", "side", 9), c.seat);
        EXPECT_EQ(SettingFile().ReadSettingInt("YTConn", "isobs", 9), 0);
    }
}

TEST_F(GameLineTest, StartLinesDuringAGameChangeNothing) {
    SitAt12();
    StartAndTakeOver();
    Parse(MoveLine(12, 1, "7C-4C", 1190, 1200));
    Parse("< 12 Game Start >");
    EXPECT_EQ(g_netGame.Ply(), 2);
    Parse("< 12 Game Start >");
    g_bOnlineGame = 0;
    Parse("< 12 Game Start >");
    EXPECT_EQ(g_netGame.Ply(), 1);
    EXPECT_EQ(g_ytSession.m_bReadingMoves, 0);
}

TEST_F(SessionFixture, AgreementsAndPromotionsOnTheWire) {
    WriteSettings(1, "AutoAgree=1\r\n");
    StartSession();
    EXPECT_EQ(Play(Concat({GuestLogin("Welcome\r\n" + kJuyi),
                           {S::SendText("< 12 You Join As Black >\r\n"), S::SendText("< 12 " + kRedAgrees + "\r\n"),
                            S::Expect("a 12"), S::SendText(kStartPrompt + "\r\n"), S::Expect("a 12"),
                            S::SendText("< 13 " + kRedAgrees + "\r\n"), S::ExpectSilence(200ms),
                            S::SendText(Gbk("* 恭喜:你获得第3关挑战权!\r\n")), S::Expect("lt 3")}})),
              "");
    EXPECT_EQ(g_ytSession.m_nStage, 3);
    EXPECT_TRUE(StopSession());
}

}  // namespace
}  // namespace online_test
