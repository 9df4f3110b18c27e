// The "Connect" toolbar's commands on the wire: the command list's lines and questions, the
// arbitration and defending-score sequences, the extra-time request, quitting the platform, the
// room list and the input box.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "online/toolbar_commands.h"
#include "platform/scripted_prompter.h"
#include "session_fixture.h"

namespace online_test {
namespace {

using online::g_ytSession;

// The command list's entries and the room list's, as the toolbar shows them.
const std::string kJoin = Gbk("加入");
const std::string kLeave = Gbk("离开");
const std::string kAgree = Gbk("同意对局");
const std::string kDraw = Gbk("求和");
const std::string kJudge = Gbk("仲裁");
const std::string kSide = Gbk("换边");
const std::string kExtraTime = Gbk("申请加时");
const std::string kRedDefend = Gbk("红卫冕分");
const std::string kResign = Gbk("投降");
const std::string kQuit = Gbk("退出弈天");
const std::string kBlackDragon = Gbk("黑龙潭");
const std::string kGoHuashan = Gbk("去华山");
const std::string kHuashan = Gbk("华山");

class ToolbarCommandsTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        platform::InstallPrompter(&m_prompter);
        m_prompter.SetFallback(platform::Answer::Yes);
    }
    void TearDown() override {
        SessionFixture::TearDown();
        platform::InstallPrompter(nullptr);
    }
    Step Choose(const std::string& entry) {
        return S::Run([this, entry] { online::OnYTCommandCombo(m_context, entry); });
    }
    // Playing red at table 12.
    static Step AtTable12() {
        return S::Run([] {
            g_ytSession.Texts([](online::SessionTexts& t) { t.m_szTable = "12"; });
            g_ytSession.m_bAtTable = 1;
            g_bOnlineGame = 1;
            g_nOnlineSide = 0;
        });
    }
    std::vector<std::string> Questions() const {
        std::vector<std::string> texts;
        for (const platform::Question& q : m_prompter.Asked()) texts.push_back(q.text);
        return texts;
    }

    platform::ScriptedPrompter m_prompter{platform::MainBus()};
};

TEST_F(ToolbarCommandsTest, EntriesSendTheirLinesAndAskOnlyDuringAGameAtATable) {
    StartSession();
    m_prompter.Expect(platform::Answer::No);
    EXPECT_EQ(
        Play(Concat({GuestLogin(),
                     {// Away from a table nothing is asked; an empty table number leaves "l ".
                      Choose(kLeave), S::Expect("l "), Choose(kAgree), S::Expect("a"), Choose(kDraw), S::Expect("pass"),
                      Choose(kJudge), S::Expect("judge"), Choose(kSide), S::Expect("side"), Choose(kResign),
                      S::Expect("res"), Choose(kJoin), S::Expect("j"), Choose("who"), S::Expect("who"),
                      // At table 12 in a game: No sends nothing, Yes the line.
                      AtTable12(), Choose(kLeave), S::ExpectSilence(200ms), Choose(kLeave), S::Expect("l 12"),
                      Choose(kJudge), S::Expect("judge 12 6 bpi"), S::Expect("judge 12 4 opa"),
                      S::Expect("judge 12 3 bpa"), S::Expect("judgegame"), S::ExpectSilence(200ms),
                      // Joining in 黑龙潭 does nothing at all.
                      S::Run([] { SetRoom(kBlackDragon); }), Choose(kJoin), S::ExpectSilence(200ms)}})),
        "");
    // 确定离开吗？ twice, 确定仲裁吗？ once; nothing for 黑龙潭.
    ASSERT_EQ(Questions().size(), 3u);
    EXPECT_EQ(Questions()[0], Gbk("确定离开吗？"));
    EXPECT_EQ(m_prompter.Asked()[0].buttons, platform::Buttons::YesNo);
    EXPECT_TRUE(StopSession());
}

TEST_F(ToolbarCommandsTest, TheDefendingScoreNamesThePlayerWithoutHisLevel) {
    StartSession();
    EXPECT_EQ(
        Play(Concat({GuestLogin(),
                     {S::Run([] { g_ytSession.Texts([](online::SessionTexts& t) { t.m_szRedName = "abc(3)"; }); }),
                      Choose(kRedDefend), S::Expect("fg abc"), S::Expect("fg r")}})),
        "");
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(StopSession());
}

TEST_F(ToolbarCommandsTest, ExtraTimeOnlyInTheLastFiveMinutesOfTheUsersClock) {
    StartSession();
    EXPECT_EQ(Play(Concat({GuestLogin(),
                           {AtTable12(), S::Run([] { g_ytSession.m_nRedClock = 300; }), Choose(kExtraTime),
                            S::ExpectSilence(200ms), S::Run([] { g_ytSession.m_nRedClock = 0; }), Choose(kExtraTime),
                            S::ExpectSilence(200ms),
                            // Black's clock does not count for red.
                            S::Run([] { g_ytSession.m_nBlackClock = 100; }), Choose(kExtraTime),
                            S::ExpectSilence(200ms), S::Run([] { g_ytSession.m_nRedClock = 299; }), Choose(kExtraTime),
                            S::Expect("state"), S::Expect("addmytime"), S::ExpectSilence(200ms),
                            // An observer cannot ask.
                            S::Run([] { g_nOnlineSide = 2; }), Choose(kExtraTime), S::ExpectSilence(200ms)}})),
              "");
    ASSERT_EQ(Questions().size(), 4u);
    EXPECT_EQ(m_prompter.Asked()[0].icon, platform::Icon::Information);
    EXPECT_TRUE(StopSession());
}

TEST_F(ToolbarCommandsTest, QuittingThePlatformOnlyAwayFromATable) {
    StartSession();
    EXPECT_EQ(Play(Concat({GuestLogin(),
                           {AtTable12(), Choose(kQuit), S::ExpectSilence(200ms), S::Run([] {
                                g_bOnlineGame = 0;
                                g_ytSession.m_bAtTable = 0;
                                g_bOnlineWatch = 1;
                            }),
                            Choose(kQuit), S::ExpectSilence(200ms), S::Run([] { g_bOnlineWatch = 0; }), Choose(kQuit),
                            S::Expect("quit"), S::ExpectClientClose()}})),
              "");
    // 请先退出对弈!, 请先离开观战!
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_EQ(Questions()[0], Gbk("请先退出对弈!"));
    EXPECT_EQ(Questions()[1], Gbk("请先离开观战!"));
    EXPECT_FALSE(online::g_ytSocket.IsOpen());
    EXPECT_TRUE(
        PumpUntil([&] { return !m_frame.Statuses().empty() && m_frame.Statuses().back() == Gbk("退出弈天!"); }));
    EXPECT_EQ(g_bOnlineRules, 0);
    EXPECT_TRUE(StopSession());
}

TEST_F(ToolbarCommandsTest, TheRoomListAndTheInputBox) {
    // Not connected: the room list says nothing, the input box says so.
    online::OnYTRoomCombo(kGoHuashan);
    online::OnYTCommandInput("hi");
    ASSERT_EQ(Questions().size(), 1u);
    StartSession();
    EXPECT_EQ(Play(Concat(
                  {GuestLogin(),
                   {S::Run([] { online::OnYTRoomCombo(kGoHuashan); }), S::Expect("flyto " + kHuashan),
                    S::Run([] { online::OnYTRoomCombo("flyto IXPA"); }), S::Expect("flyto IXPA"),
                    S::Run([] { online::OnYTCommandInput(std::string(60, 'x')); }), S::Expect(std::string(49, 'x'))}})),
              "");
    EXPECT_TRUE(StopSession());
}

}  // namespace
}  // namespace online_test
