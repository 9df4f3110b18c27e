// The session thread against the fake platform server: greetings, guest and member log-ins,
// refused log-ins, reconnection after a drop or a flood, the keep-alive and quitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "base/md5.h"
#include "common/gbk_text.h"
#include "online/keep_alive.h"
#include "session_fixture.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace session_cases {

using online::g_ytSession;

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// 登陆成功! and 登陆成功! 您现在位于弈天: 休闲厅, spelled out apart from the program's texts.
const std::string kLoggedIn = Gbk("登陆成功!");
const std::string kInLeisureRoom = kLoggedIn + Gbk(" 您现在位于弈天: 休闲厅");
const std::string kLeisureRoom = Gbk("休闲厅");

TEST_F(SessionFixture, GuestLogsInAnnouncesTheRoomAndSendsTheVersionLine) {
    StartSession();
    EXPECT_EQ(Play(Concat({GuestLogin("Welcome\r\n" + kLeisureRoom),
                           {S::SendText(" to the room\r\n"),
                            S::WaitUntil([] { return g_ytSession.Texts([](auto& t) { return !t.m_szRoom.empty(); }); }),
                            S::SendText("next\r\n")}})),
              "");
    // The greeting names the room from the line after its prompt on.
    ASSERT_TRUE(PumpUntil([&] { return Has(m_frame.Statuses(), kInLeisureRoom) && m_frame.InfoLines().size() == 3; }));
    const auto statuses = m_frame.Statuses();
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses[0], online::kStatusLoggingIn);
    EXPECT_EQ(statuses[1], kLoggedIn);
    EXPECT_TRUE(Has(statuses, kInLeisureRoom));
    // The prompt reaches the dispatcher at the front of the next line; no log-in text before.
    const auto info = m_frame.InfoLines();
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0], "Welcome\r\n");
    EXPECT_EQ(info[1], kLeisureRoom + "% to the room\r\n");
    EXPECT_EQ(info[2], "next\r\n");
    EXPECT_EQ(g_ytSession.m_bLoggingIn, 0);
    EXPECT_EQ(g_ytSession.Texts([](auto& t) { return t.m_szMyName.str(); }), "");
    // On the wire: the identification line as it stands, then the lines in the line form of
    // the greeting's key (worked out apart from the program).
    EXPECT_EQ(m_server.ReceivedWire(),
              (std::vector<std::string>{std::string(kTestClientId) + "\r\n", "\x30\x61\x43\x22\x2C\x65\x5D\x31\r\n",
                                        "\x34\x79\x58\x20\x2B\x53\x31\x7C\x6A\r\n"}));
    EXPECT_EQ(m_server.Received(),
              (std::vector<std::string>{"<" + std::string(kTestClientId) + ">", "iamguest", "myver 193"}));
}

TEST_F(SessionFixture, MemberSendsNameAndLowerCaseDigestOfTheGbkPassword) {
    WriteSettings(0);
    g_ytSession.Texts([](online::SessionTexts& t) {
        t.m_szUserName = "tester";
        t.m_szPasswordDigest = GetMD5String(Gbk("密码abc"));
    });
    StartSession();
    EXPECT_EQ(
        Play({S::AcceptClient(), S::SendGreeting(60, kKey, true), S::ExpectId(), S::SendText(online::kNewcomerQuestion),
              S::Expect("yesihave"), S::SendText(online::kNamePrompt), S::Expect("tester"),
              S::SendSplitText(online::kPasswordPrompt, 3), S::Expect("a704196326853bad2331891daae0d046"),
              S::SendText("\r\nHello tester\r\n%"), S::Expect("myver 193")}),
        "");
    ASSERT_TRUE(PumpUntil([&] { return m_frame.InfoLines().size() == 1; }));
    EXPECT_EQ(m_frame.InfoLines(), std::vector<std::string>{"Hello tester\r\n"});
    EXPECT_EQ(g_ytSession.Texts([](auto& t) { return t.m_szMyName.str(); }), "tester");
}

TEST_F(SessionFixture, ThirdWrongPasswordEndsTheConnectionAndTheThreadWaits) {
    WriteSettings(0);
    g_ytSession.Texts([](online::SessionTexts& t) {
        t.m_szUserName = "tester";
        t.m_szPasswordDigest = GetMD5String("secret");
    });
    StartSession();
    const auto failures = [](int n) { return S::WaitUntil([n] { return g_ytSession.m_nLoginFailures == n; }); };
    EXPECT_EQ(
        Play({S::AcceptClient(), S::SendGreeting(60, kKey, true), S::ExpectId(), S::SendText(online::kNewcomerQuestion),
              S::Expect("yesihave"), S::SendText(online::kNamePrompt), S::Expect("tester"),
              S::SendText(online::kPasswordPrompt), S::Expect("5ebe2294ecd0e0f08eab7690d2a6ee69"),
              S::SendText(online::kWrongPassword), failures(1), S::SendText(online::kPasswordPrompt),
              S::Expect("5ebe2294ecd0e0f08eab7690d2a6ee69"), S::SendText(online::kWrongPassword), failures(2),
              S::SendText(online::kPasswordPrompt), S::Expect("5ebe2294ecd0e0f08eab7690d2a6ee69"),
              S::SendText(online::kWrongPassword), S::ExpectClientClose()}),
        "");
    ASSERT_TRUE(PumpUntil([&] { return !online::g_ytSocket.IsOpen() && g_ytSession.m_nLoginFailures == 0; }));
    EXPECT_TRUE(Has(m_frame.Statuses(), Gbk("登陆失败,密码错误!")));
    EXPECT_EQ(g_ytSession.m_nConnectRequest, 0);
    EXPECT_TRUE(m_frame.InfoLines().empty());
    EXPECT_EQ(m_server.Connections(), 1);
}

TEST_F(SessionFixture, RefusedNameEndsTheConnectionWithItsStatus) {
    WriteSettings(0);
    g_ytSession.Texts([](online::SessionTexts& t) { t.m_szUserName = "nobody"; });
    StartSession();
    EXPECT_EQ(Play({S::AcceptClient(), S::SendGreeting(60, kKey, true), S::ExpectId(),
                    S::SendText(online::kNewcomerQuestion), S::Expect("yesihave"), S::SendText(online::kNamePrompt),
                    S::Expect("nobody"), S::SendText(online::kRefusedName), S::ExpectClientClose()}),
              "");
    ASSERT_TRUE(PumpUntil([&] { return g_ytSession.m_nConnectRequest == 0 && !online::g_ytSocket.IsOpen(); }));
    EXPECT_TRUE(Has(m_frame.Statuses(), online::kStatusRefusedName));
    EXPECT_EQ(g_ytSession.m_nConnectRequest, 0);
}

TEST_F(SessionFixture, NewcomerQuestionAfterTheGreetingIsAnsweredInTheLoginPhase) {
    StartSession();
    // The greeting's exchange ends without the question; it comes later, split in two.
    EXPECT_EQ(Play({S::AcceptClient(), S::SendGreeting(60, kKey, true), S::ExpectId(), S::SendText("Hello\r\n"),
                    S::WaitUntil([] {
                        return g_ytSession.m_bLoggingIn == 1 && g_ytSession.m_bThreadEnded == 0 &&
                               g_ytSession.m_nConnectRequest == 0;
                    }),
                    S::SendSplitText(online::kNewcomerQuestion, 2), S::Expect("iamguest"), S::SendText("ok\r\n%"),
                    S::Expect("myver 193")}),
              "");
}

struct GreetingCase {
    const char* name;
    std::vector<Step> greeting;  // up to the client's last identification line
};

class GreetingTest : public SessionFixture, public ::testing::WithParamInterface<int> {};

std::vector<GreetingCase> GreetingCases() {
    return {
        // 15 bytes: the line after the writability wait, and again when nothing follows.
        {"fifteen_then_nothing", {S::SendGreeting(15, kKey), S::ExpectId(), S::ExpectId()}},
        // 16 bytes, then the English question: the line again.
        {"sixteen_then_english",
         {S::SendGreeting(16, kKey), S::ExpectId(), S::SendText("Is your client in english?"), S::ExpectId()}},
        // Fewer than 14 bytes: the line at once; a long greeting then brings the key.
        {"short_then_long", {S::SendGreeting(10, {}), S::ExpectId(), S::SendGreeting(70, kKey), S::WaitUntil([] {
                                 return g_ytSession.Texts([](auto& t) { return t.m_scrambleKey == kKey; });
                             })}},
        // More than 50 bytes asking in English: the line once.
        {"long_english", {S::SendGreeting(80, kKey, true), S::ExpectId()}},
    };
}

TEST_P(GreetingTest, AnswersByLengthAndTakesTheKey) {
    const GreetingCase c = GreetingCases()[static_cast<std::size_t>(GetParam())];
    StartSession();
    EXPECT_EQ(Play(Concat({{S::AcceptClient()},
                           c.greeting,
                           {S::SendText(online::kNewcomerQuestion), S::Expect("iamguest"), S::SendText("Hi\r\n%"),
                            S::Expect("myver 193")}})),
              "")
        << c.name;
    const auto key = g_ytSession.Texts([](auto& t) { return t.m_scrambleKey; });
    EXPECT_EQ(key, kKey) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Lengths, GreetingTest, ::testing::Range(0, 4), [](const auto& info) {
    return std::string(GreetingCases()[static_cast<std::size_t>(info.param)].name);
});

TEST_F(SessionFixture, ServerDroppingTheConnectionGivesAReconnect) {
    StartSession();
    EXPECT_EQ(Play(Concat({GuestLogin(), {S::CloseConnection()}, GuestLogin()})), "");
    EXPECT_EQ(m_server.Connections(), 2);
    const auto statuses = m_frame.Statuses();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), std::string(online::kStatusLoggingIn)), 2);
}

TEST_F(SessionFixture, ResetConnectionGivesAReconnect) {
    StartSession();
    EXPECT_EQ(Play(Concat({GuestLogin(), {S::ResetConnection()}, GuestLogin()})), "");
    EXPECT_EQ(m_server.Connections(), 2);
}

TEST_F(SessionFixture, FloodWithoutLineEndReconnectsAndDropsTheText) {
    StartSession();
    EXPECT_EQ(
        Play(Concat({GuestLogin(),
                     {S::SendText("before\r\n"), S::SendSplitText(std::string(8192, 'x'), 8), S::ExpectClientClose()},
                     GuestLogin("after\r\n")})),
        "");
    ASSERT_TRUE(PumpUntil([&] { return m_frame.InfoLines().size() >= 3; }));
    for (const std::string& line : m_frame.InfoLines()) EXPECT_EQ(line.find('x'), std::string::npos);
    // The log-in prompt has no line end: it arrives at the front of the next line.
    EXPECT_EQ(m_frame.InfoLines(), (std::vector<std::string>{"Welcome\r\n", "%before\r\n", "after\r\n"}));
    EXPECT_EQ(m_server.Connections(), 2);
}

TEST_F(SessionFixture, KeepAliveGoesOutOnlyWithAnArenaNameAtTheIdleIntervals) {
    // The pauses are taken over: each silent pass records its pause instead of sleeping.
    static std::mutex mutex;
    static std::vector<int> pauses;
    pauses.clear();
    // Each silent pass waits this long for the server in earnest; the log-in's own waits use it
    // too, so it is long enough for a loaded machine to deliver the greeting.
    online::onlineTimings().readableWaitMs = 300;
    online::onlineTimings().idleFirstPauseMs = 100;
    online::onlineTimings().idlePauseMs = 200;
    online::onlineTimings().sleep = [](int ms) {
        std::lock_guard guard(mutex);
        pauses.push_back(ms);
    };
    const auto idlePauses = [] {
        std::lock_guard guard(mutex);
        return std::vector<int>(std::find(pauses.begin(), pauses.end(), 100), pauses.end());
    };
    StartSession();
    EXPECT_EQ(Play(Concat({GuestLogin(),
                           {S::WaitUntil([&] { return idlePauses().size() >= 13; }),
                            S::ExpectSilence(std::chrono::milliseconds(30)),
                            S::Run([] { g_ytSession.Texts([](auto& t) { t.m_szMyArenaName = "alias"; }); }),
                            S::Expect("hi"), S::Expect("hi")}})),
              "");
    // 100 ms after the first silent pass, 200 ms after each further one, starting again after 11.
    const std::vector<int> idle = idlePauses();
    ASSERT_GE(idle.size(), 13u);
    EXPECT_EQ(std::vector<int>(idle.begin(), idle.begin() + 13),
              (std::vector<int>{100, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 100, 200}));
}

TEST_F(SessionFixture, QuitEndsTheThreadWhileItWaitsForTheServer) {
    // A long readability wait: only closing the socket can wake the thread in time.
    online::onlineTimings().readableWaitMs = 600000;
    StartSession();
    EXPECT_EQ(Play(GuestLogin()), "");
    EXPECT_TRUE(StopSession());
    EXPECT_EQ(g_ytSession.m_bThreadEnded, 1);
    EXPECT_FALSE(online::g_ytSocket.IsOpen());
}

TEST_F(SessionFixture, DisconnectRequestClosesAndWaitsForTheNextLogin) {
    StartSession();
    EXPECT_EQ(
        Play(Concat({GuestLogin(), {S::Run([] { g_ytSession.m_nConnectRequest = 20; }), S::ExpectClientClose()}})), "");
    ASSERT_TRUE(PumpUntil([] { return !online::g_ytSocket.IsOpen(); }));
    EXPECT_EQ(Play(Concat({{S::Run([] { g_ytSession.m_nConnectRequest = 24; })}, GuestLogin()})), "");
    EXPECT_EQ(m_server.Connections(), 2);
}

TEST_F(SessionFixture, WithoutClientDataConnectingSaysSo) {
    std::filesystem::remove(m_folder / "ytclient.dat");
    testing::internal::CaptureStderr();
    StartSession();
    // The title is all Chinese; the log names the file and what is wrong with it.
    ASSERT_TRUE(PumpUntil([&] { return Has(m_frame.Statuses(), online::kStatusNoClientData); }));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ytclient.dat: cannot open " +
                                                          (m_folder / "ytclient.dat").string()),
              std::string::npos);
    ASSERT_TRUE(PumpUntil([] { return g_ytSession.m_nConnectRequest == 0; }));
    EXPECT_EQ(m_server.Connections(), 0);
}

TEST_F(SessionFixture, SilentServerFailsThreeAttemptsAndGivesUp) {
    StartSession();
    EXPECT_EQ(Play({S::AcceptClient(), S::ExpectClientClose(), S::AcceptClient(), S::ExpectClientClose(),
                    S::AcceptClient(), S::ExpectClientClose()}),
              "");
    ASSERT_TRUE(PumpUntil(
        [&] { return Has(m_frame.Statuses(), online::kStatusTimedOut) && g_ytSession.m_nConnectRequest == 0; }));
    EXPECT_EQ(g_ytSession.m_bLoggingIn, 0);
}

}  // namespace session_cases
}  // namespace
}  // namespace online_test

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace session_cases {

TEST_F(SessionFixture, KeepAliveCommandSendsHiOnlyWhileConnected) {
    // Closed socket: nothing, and no pause.
    int pauses = 0;
    online::onlineTimings().sleep = [&](int) { ++pauses; };
    online::OnKeepAlive();
    EXPECT_EQ(pauses, 0);
    online::onlineTimings().sleep = {};
    // The command runs on the interface thread, on the session's socket.
    m_server.Play({S::AcceptClient(), S::Expect("hi"), S::ExpectSilence(std::chrono::milliseconds(50))});
    online::g_ytSocket.Connect("127.0.0.1", m_server.Port(), std::chrono::seconds(5));
    g_ytSession.m_nConnectRequest = 20;
    online::OnKeepAlive();  // a disconnection is asked for: nothing
    g_nCtrlState = 1;
    g_ytSession.m_nConnectRequest = 0;
    online::OnKeepAlive();  // the control thread quits: nothing
    g_nCtrlState = 0;
    online::OnKeepAlive();
    EXPECT_EQ(m_server.Finish(), "");
}

}  // namespace session_cases
}  // namespace
}  // namespace online_test
