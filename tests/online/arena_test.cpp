// The arena lines: the user's arena name, hit points and their refill, the defending score, and
// the automatic answers to the server's directions, on the wire of the fake platform server.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "online/server_dispatcher.h"
#include "platform/format_text.h"
#include "session_fixture.h"

namespace online_test {
namespace {

using online::g_ytSession;

const std::string kPeach = Gbk("桃花岛");
const std::string kLeisure = Gbk("休闲厅");
const std::string kScoreZero = Gbk("* 卫冕分通告:你的卫冕分变更为0");
const std::string kEast = Gbk("* 对不起:你注册地区属于东部地区，请到<桃花岛>");
const std::string kWest = Gbk("* 对不起:你注册地区属于西部地区，请到<白驼山>");
const std::string kHitPoints = Gbk("剩余气血为");
const std::string kDefendScore = Gbk("你的卫冕分变更为");
const std::string kRefilling = Gbk("剩余气血不足,尝试自动补血...");
const std::string kHeader =
    Gbk("[ 桌号  红方      血  黑方      血  类型        观 ]");  // the hit-points form of the header

// "* 对不起:你应该去第%d桌打擂"
std::string GoToTable(int table) { return Gbk("* 对不起:你应该去第") + std::to_string(table) + Gbk("桌打擂"); }

// An arena list of 50 tables, every seat taken but those given free.
std::string ArenaList(std::initializer_list<int> free) {
    std::string text = kHeader + "\r\n";
    for (int t = 1; t <= 50; ++t) {
        const bool open = std::find(free.begin(), free.end(), t) != free.end();
        text += open ? platform::FormatText(" %d r%d[1] 9 NO NO arena 0\r\n", t, t)
                     : platform::FormatText(" %d r%d[1] 9 b%d[1] 8 arena 0\r\n", t, t, t);
    }
    return text + "end of list\r\n";
}

TEST_F(SessionFixture, ArenaDirectionsAreAnsweredOnTheWire) {
    WriteSettings(1, "AutoJoin=1\r\nArena=1\r\nJoinFast=1\r\n");
    StartSession();
    const std::string marker = kEast + "\r\n";  // always answered "flyto 桃花岛": nothing went out before it
    EXPECT_EQ(Play(Concat({GuestLogin("Welcome\r\n" + kPeach),
                           {S::SendText("\r\n" + ArenaList({3, 5, 30})),
                            S::WaitUntil([] {
                                return g_ytSession.m_nTableRow == 0 &&
                                       g_ytSession.Texts([](auto& t) { return t.m_tables[49].m_nTable == 50; });
                            }),
                            S::SendText(kScoreZero + "\r\n"),
                            S::Expect("flyto " + kPeach),
                            S::SendText(GoToTable(3) + "\r\n"),
                            S::Expect("j 3"),
                            S::SendText(GoToTable(7) + "\r\n"),
                            S::Expect("j 5"),
                            S::SendText(GoToTable(30) + "\r\n"),  // free, but not among the first five
                            S::SendText(marker),
                            S::Expect("flyto " + kPeach),
                            S::Run([] { g_ytSession.Texts([](auto& t) { t.m_tables[4].m_szBlack = "x"; }); }),
                            S::SendText(GoToTable(5) + "\r\n"),    // full fifth table: nothing
                            S::SendText(GoToTable(500) + "\r\n"),  // outside the list: ignored
                            S::SendText(marker),
                            S::Expect("flyto " + kPeach),
                            S::Run([] { g_ytSession.m_bArena = 0; }),
                            S::SendText(GoToTable(30) + "\r\n"),
                            S::Expect("j"),
                            S::SendText(GoToTable(60) + "\r\n"),  // beyond the first 50
                            S::SendText(kWest + "\r\n"),
                            S::Expect(Gbk("flyto 白驼山")),
                            S::SendText(GoToTable(4) + "\r\n"),
                            S::Expect("j"),
                            S::SendText(kHitPoints + "0\r\n"),
                            S::Expect("j blood"),
                            S::Run([] { SetRoom(kLeisure); }),
                            S::SendText(kScoreZero + "\r\n"),  // outside the arena rooms: the score only
                            S::SendText(kHitPoints + "-3\r\n"),
                            S::Expect("j blood")}})),
              "");
    EXPECT_EQ(g_ytSession.m_nHitPoints, -3);
    EXPECT_EQ(g_ytSession.m_nDefendScore, 0);
}

class ArenaLineTest : public OnlineFixture {
protected:
    void Parse(const std::string& line) { m_dispatcher.ParseServerText(line); }
    online::OnlineContext m_context = FrameContext(&m_frame);
    online::ServerLineDispatcher m_dispatcher{m_context};
};

TEST_F(ArenaLineTest, HitPointsEndTheLine) {
    Parse(kHitPoints + " 80 " + kLeisure + "%");
    EXPECT_EQ(g_ytSession.m_nHitPoints, 80);
    EXPECT_TRUE(g_ytSession.Texts([](auto& t) { return t.m_szRoom.empty(); }));
    EXPECT_TRUE(m_frame.Statuses().empty());
    // Used up with no connection: the status only, no refill and no pause.
    Parse(kHitPoints + "0");
    EXPECT_EQ(g_ytSession.m_nHitPoints, 0);
    EXPECT_EQ(m_frame.Statuses(), std::vector<std::string>{kRefilling});
}

TEST_F(ArenaLineTest, DefendScoreWithoutAutoJoinOnlyKeepsTheScore) {
    SetRoom(kPeach);
    Parse(kDefendScore + "1234");
    EXPECT_EQ(g_ytSession.m_nDefendScore, 1234);
    Parse(kScoreZero);
    EXPECT_EQ(g_ytSession.m_nDefendScore, 0);
}

TEST_F(ArenaLineTest, ArenaNameFromTheUsersLines) {
    g_ytSession.Texts([](online::SessionTexts& t) { t.m_szMyName = "tester"; });
    Parse("Swordsman(12) tester 1800 wins");
    EXPECT_EQ(g_ytSession.Texts([](auto& t) { return t.m_szMyArenaName.str(); }), "Swordsman");
    Parse("Other(12) someone 1800");
    Parse("no bracket ) tester here");
    EXPECT_EQ(g_ytSession.Texts([](auto& t) { return t.m_szMyArenaName.str(); }), "Swordsman");
    // A guest has no name: ")" and two blanks are enough.
    g_ytSession.Texts([](online::SessionTexts& t) { t.m_szMyName.Clear(); });
    Parse("Guest7(3)  joined");
    EXPECT_EQ(g_ytSession.Texts([](auto& t) { return t.m_szMyArenaName.str(); }), "Guest7");
}

}  // namespace
}  // namespace online_test
