// The online session's commands in the running program: a status refresh reaches the information
// pane and the window title, a table list the table pane with its room's caption, the countdown
// toggles, and the end of a platform game is counted.
#include <QApplication>

#include <chrono>
#include <functional>
#include <thread>

#include "app/countdown_state.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/shared_words.h"
#include "online/online_timings.h"
#include "online/yt_session.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "shell_fixture.h"

namespace {

constexpr unsigned kInfoPane = 32962;
constexpr unsigned kTablePane = 32998;

bool PumpUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class OnlineCommands : public ShellFixture {
protected:
    ~OnlineCommands() override {
        online::g_ytSession.Reset();
        online::onlineTimings() = online::OnlineTimings{};
    }
    unsigned long SendCommand(unsigned id, std::any payload = {}) {
        return static_cast<unsigned long>(
            platform::MainBus().Send(app->Frame(), platform::WM_COMMAND, id, 0, std::move(payload)));
    }
};

TEST_F(OnlineCommands, AStatusRefreshReachesTheInformationPaneAndTheTitle) {
    Start();
    online::g_ytSession.m_nServerId = 2;
    online::g_ytSession.Texts([](online::SessionTexts& t) { t.m_szStatus = "connected to table 12"; });
    EmptyPane* info = app->Frame()->Pane(kInfoPane);
    const int received = info->ReceivedCount();
    EXPECT_EQ(SendCommand(platform::ID_YT_STATUS, std::string("< 12 hello >\r\n")), 1u);
    EXPECT_TRUE(PumpUntil([&] { return info->ReceivedCount() > received; }));
    EXPECT_EQ(info->windowTitle(), QString::fromUtf8("云天信息"));
    EXPECT_TRUE(app->Frame()->windowTitle().contains("connected to table 12")) << app->Frame()->windowTitle().toStdString();
    EXPECT_EQ(g_bOnlineRules, 1);  // every refresh puts the platform's rules in force
}

TEST_F(OnlineCommands, ATableListReloadsTheTablePaneUnderItsRoomsCaption) {
    Start();
    online::g_ytSession.m_nStage = 3;
    online::g_ytSession.Texts([](online::SessionTexts& t) { t.m_szRoom = "\xCC\xD2\xBB\xA8\xB5\xBA"; });  // 桃花岛
    EmptyPane* table = app->Frame()->Pane(kTablePane);
    const int received = table->ReceivedCount();
    EXPECT_EQ(SendCommand(platform::ID_YT_MATCHTABLE), 1u);
    EXPECT_TRUE(PumpUntil([&] { return table->ReceivedCount() > received; }));
    EXPECT_EQ(table->windowTitle(), QString::fromUtf8("弈天对阵表 =>桃花岛 第 3 关"));
    // A room without a caption of its own leaves the caption.
    online::g_ytSession.Texts([](online::SessionTexts& t) { t.m_szRoom = "lobby"; });
    SendCommand(platform::ID_YT_MATCHTABLE);
    EXPECT_EQ(table->windowTitle(), QString::fromUtf8("弈天对阵表 =>桃花岛 第 3 关"));
}

TEST_F(OnlineCommands, TheCountdownShowsAndHidesAgain) {
    Start();
    g_nCountdownReason = 1;
    SendCommand(platform::ID_TOGGLE_COUNTDOWN);
    EXPECT_EQ(g_bCountdownShown, 1);
    EXPECT_EQ(g_nCountdown, 20);
    EXPECT_EQ(g_nCountdownReason, 1);
    SendCommand(platform::ID_TOGGLE_COUNTDOWN);
    EXPECT_EQ(g_bCountdownShown, 0);
    EXPECT_EQ(g_nCountdownReason, 0);
}

TEST_F(OnlineCommands, TheEndOfAPlatformGameIsCountedAndItsWordsRest) {
    online::onlineTimings().gameOverPauseMs = 1;
    Start();
    g_bOnlineGame = 1;
    online::g_ytSession.m_bGameEnded = 1;
    online::g_ytSession.m_nLimitTime = 20;
    EXPECT_EQ(SendCommand(platform::ID_YT_GAMEOVER), 1u);
    EXPECT_EQ(online::g_ytSession.m_nGameCount, 1);
    EXPECT_EQ(online::g_ytSession.m_bGameEnded, 0);
    EXPECT_EQ(online::g_ytSession.m_nRedClock, 1200);
    EXPECT_EQ(g_bOnlineGame, 0);
}

}  // namespace
