// The online session's commands in the running program: a status refresh reaches the information
// pane and the window title, a table list the table pane with its room's caption, the countdown
// toggles, and the end of a platform game is counted.
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include <chrono>
#include <functional>
#include <regex>
#include <thread>

#include "app/chess_doc.h"
#include "app/countdown_state.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/md5.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "online/fake_platform_server.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/ui/yt_conn_dialog.h"
#include "online/ui/yt_info_bar.h"
#include "online/ui/yt_set_dialog.h"
#include "online/ui/yt_table_bar.h"
#include "online/yt_session.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "shell_fixture.h"

using namespace platform::command_ids;

namespace {

constexpr unsigned kInfoPane = ID_PANE_YT_INFO;
constexpr unsigned kTablePane = ID_PANE_YT_TABLES;

using shell_test::PumpUntil;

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
    EXPECT_TRUE(app->Frame()->windowTitle().contains("connected to table 12"))
        << app->Frame()->windowTitle().toStdString();
    // With no platform session (a LAN game shows its status so too) the clocks stay the
    // program's own.
    EXPECT_EQ(g_bOnlineRules, 0);
    EXPECT_EQ(Doc().Clocks().m_bOnlineClock, 0);

    // Connected to the platform, every refresh puts its rules and clocks in force.
    using S = online_test::FakePlatformServer;
    online_test::FakePlatformServer server;
    server.Play({S::AcceptClient()});
    online::g_ytSocket.Connect("127.0.0.1", server.Port(), std::chrono::seconds(5));
    SendCommand(platform::ID_YT_STATUS, std::string("< 12 hello >\r\n"));
    EXPECT_EQ(g_bOnlineRules, 1);
    EXPECT_EQ(Doc().Clocks().m_bOnlineClock, 1);
    online::g_ytSocket.Close();
    EXPECT_EQ(server.Finish(), "");
}

TEST_F(OnlineCommands, ATableListReloadsTheTablePaneUnderItsRoomsCaption) {
    Start();
    online::g_ytSession.m_nStage = 3;
    online::g_ytSession.Texts([](online::SessionTexts& t) { t.m_szRoom = Gbk("桃花岛"); });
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

TEST_F(OnlineCommands, TheKeepAliveCommandSaysHiOnTheSessionsSocket) {
    Start();
    using S = online_test::FakePlatformServer;
    online_test::FakePlatformServer server;
    server.Play({S::AcceptClient(), S::Expect("hi")});
    online::g_ytSocket.Connect("127.0.0.1", server.Port(), std::chrono::seconds(5));
    EXPECT_EQ(SendCommand(platform::ID_YT_KEEPALIVE), 1u);
    EXPECT_EQ(server.Finish(), "");
    online::g_ytSocket.Close();
}

TEST_F(OnlineCommands, TheGameDownloadWithoutAConnectionSaysToLogInFirst) {
    Start();
    online::g_ytSocket.Close();
    const std::size_t before = prompter.Asked().size();
    EXPECT_EQ(SendCommand(ID_YT_DOWNLOAD_RECORDS), 1u);
    ASSERT_EQ(prompter.Asked().size(), before + 1);
    const platform::Question asked = prompter.Asked().back();
    EXPECT_EQ(platform::GbkToQString(asked.text), QString::fromUtf8("未连接弈天服务器，请先用弈天黄金会员账号登陆！"));
    EXPECT_EQ(asked.icon, platform::Icon::Error);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no download dialog was left open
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

// A user logs in from the menu against the fake platform server: the login dialog takes the
// account, the session logs in as a member, the table pane lists the room's tables, the
// information pane logs the server's text, the user sits down at table 12 from the table pane and
// fairy-stockfish plays red's first move onto the wire.
class OnlineLogin : public OnlineCommands {
protected:
    OnlineLogin() {
        online::OnlineTimings& t = online::onlineTimings();
        t.readableWaitMs = 1000;
        t.writableWaitMs = 2000;
        t.idleFirstPauseMs = 1;
        t.idlePauseMs = 2;
        t.answerPauseMs = 1;
        t.firstLivePauseMs = 1;
        t.moveZeroPauseMs = 1;
        t.closeSettleMs = 1;
    }
    ~OnlineLogin() override {
        if (app) app->Shutdown();
        app.reset();
        online::g_ytSocket.Close();
    }

    // Fills the login dialog as a user would once it is open, and logs in.
    void AnswerTheLoginDialog() {
        auto* timer = new QTimer(app->Frame());
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            auto* dialog = dynamic_cast<CYTConnDlg*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer->stop();
            dialog->findChild<QComboBox*>("combo1335")->setEditText("tester");
            dialog->findChild<QLineEdit*>("edit1204")->setText("secret");
            dialog->findChild<QCheckBox*>("check1207")->setChecked(false);
            dialogShown = true;
            dialog->findChild<QPushButton*>("button1209")->click();
            timer->deleteLater();
        });
        timer->start(20);
    }

    // Settings that point at the fake server; the program started, fairy-stockfish loaded for red.
    void StartAgainstTheServer();

    online_test::FakePlatformServer server;
    bool dialogShown = false;
};

const std::string kHuashan = Gbk("华山");
const std::string kListHeader = Gbk("[ 桌号  红方      级  黑方      级  类型        观 ]");

// The 50 tables of 华山: table 12 is free, the others have two players.
std::string HuashanList() {
    std::string text = kHuashan + "%\r\n" + kListHeader + "\r\n";
    for (int t = 1; t <= 50; ++t) {
        text += t == 12 ? " 12 NO NO NO NO 20-3-60 0\r\n"
                        : "   " + std::to_string(t) + "  red" + std::to_string(t) + "[3]  1800  blk" +
                              std::to_string(t) + "[1]  1700  fast  " + std::to_string(t % 5) + "\r\n";
    }
    return text + "welcome to " + kHuashan + "\r\n";
}

using Step = online_test::FakePlatformServer::Step;

// The platform's side of a member's log-in as "tester" (password "secret"), the tables of 华山 and
// a seat as red at table 12 in a one-minute game, so the engine's first move comes in seconds; then
// the given steps.
std::vector<Step> SeatedAsRed(std::vector<Step> then) {
    using S = online_test::FakePlatformServer;
    const online::ScrambleKey key = {'K', 'e', 'y', '7'};
    std::vector<Step> steps{S::AcceptClient(),
                            S::SendGreeting(60, key, true),
                            S::ExpectId(),
                            S::SendText(online::kNewcomerQuestion),
                            S::Expect("yesihave"),
                            S::SendText(online::kNamePrompt),
                            S::Expect("tester"),
                            S::SendText(online::kPasswordPrompt),
                            S::Expect("5ebe2294ecd0e0f08eab7690d2a6ee69"),  // md5 of "secret", in lower case
                            S::SendText("\r\nHello tester\r\n" + kHuashan + "%"),
                            S::Expect("myver 193"),
                            S::SendText(HuashanList()),
                            S::Expect("j 12"),
                            S::SendText("< 12 You Join As Red >\r\n"),
                            S::SendText("< 12 1 12 List 1 tester 2D 1500 0 rival 4D 1400 0 1-0-5 3\r\n"),
                            S::WaitUntil([] { return online::g_ytSession.m_nLimitTime == 1; }),
                            S::SendText("< 12  Move 0 ---- 60 60 >\r\n")};
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

// The engine's move line on the wire ("7c-4c 12"), kept in move.
Step EngineMove(std::string& move) {
    return online_test::FakePlatformServer::AnswerWith([&move](const std::string& line, std::string&) {
        static const std::regex form("[0-8][a-jA-J]-[0-8][a-jA-J] 12");
        if (!std::regex_match(line, form)) return false;
        move = line;
        return true;
    });
}

void OnlineLogin::StartAgainstTheServer() {
    folder.write("setting.ini", "[OTHER]\r\nVer=20160710\r\n");
    folder.write("ytclient.dat", online_test::TestClientDataText());
    {
        SettingFile settings;
        settings.WriteSettingInt("YTConn", "SrvId", 0);
        settings.WriteSettingString("YTConn", "YTServer", "127.0.0.1");
        settings.WriteSettingInt("YTConn", "YTPort", server.Port());
    }
    Start();
    app->Frame()->resize(1100, 760);
    ASSERT_GT(app->Document()->Ctrl().LoadEngine(SIDE_RED, PROTOCOL_UCCI, FairyStockfishPath(), nullptr), 0);
}

TEST_F(OnlineLogin, AUserLogsInSitsDownAndTheEnginePlays) {
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheServer());
    CMainFrame* frame = app->Frame();
    std::string engineMove;
    server.Play(SeatedAsRed({EngineMove(engineMove)}));

    AnswerTheLoginDialog();
    EXPECT_TRUE(frame->OnCommand(ID_YT_LOGIN_REQUEST));  // 登陆弈天
    auto* tables = dynamic_cast<CYTTableBar*>(frame->Pane(kTablePane)->widget());
    auto* info = dynamic_cast<CYTInfoBar*>(frame->Pane(kInfoPane)->widget());
    ASSERT_NE(tables, nullptr);
    ASSERT_NE(info, nullptr);
    // The tables arrive; the user chooses table 12 in the pane and joins.
    ASSERT_TRUE(PumpUntil([&] { return tables->Grid()->model()->data(tables->Grid()->model()->index(49, 0)) == 50; }))
        << server.Finish(std::chrono::milliseconds(1));
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(frame->Pane(kTablePane)->isVisible());
    EXPECT_TRUE(frame->Pane(kInfoPane)->isVisible());
    EXPECT_EQ(frame->Pane(kTablePane)->windowTitle(), QString::fromUtf8("弈天对阵表 =>华山"));
    tables->SelectRow(11);
    ASSERT_EQ(tables->SelectedTable(), 12);
    EXPECT_TRUE(tables->OnCommand(CYTTableBar::kJoin));
    ASSERT_TRUE(PumpUntil([&] { return server.Finished(); })) << server.Finish(std::chrono::milliseconds(1));
    EXPECT_EQ(server.Finish(), "");
    EXPECT_FALSE(engineMove.empty());
    EXPECT_TRUE(PumpUntil([&] { return info->Log()->toPlainText().contains("Join As Red"); }));
    EXPECT_EQ(tables->Grid()->model()->data(tables->Grid()->model()->index(11, 0), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));
    EXPECT_EQ(g_nOnlineSide, 0);

    // The account is kept with the password's digest, never the password.
    EXPECT_EQ(Sqlite3(folder.file("account.db"), "select vname, vpass from account;"),
              "tester|" + GetMD5String("secret") + "\n");
    EXPECT_EQ(folder.read("setting.ini").find("secret"), std::string::npos);
    QApplication::processEvents();
    SaveShot(frame->grab().toImage(), "online_login_and_table");
}

// The auto-play options from the toolbar: OK saves them and the session takes them at once;
// Cancel changes nothing.
TEST_F(OnlineCommands, TheAutoPlayOptionsAreSavedAndTakenAtOnce) {
    Start();
    CMainFrame* frame = app->Frame();
    auto answer = [](bool ok) {
        QTimer::singleShot(50, [ok] {
            auto* dialog = dynamic_cast<CYTSetDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QCheckBox*>("check1215")->setChecked(true);
            dialog->findChild<QLineEdit*>("edit1419")->setText("7");
            if (ok)
                dialog->findChild<QPushButton*>("button1212")->click();
            else
                dialog->reject();
        });
    };
    answer(false);
    EXPECT_TRUE(frame->OnCommand(ID_YT_CHALLENGE_SETTINGS));
    EXPECT_EQ(online::g_ytSession.m_bAutoAgree, 0);
    EXPECT_EQ(SettingFile().ReadSettingInt("YTConn", "NumberCount", -1), -1);
    answer(true);
    EXPECT_TRUE(frame->OnCommand(ID_YT_CHALLENGE_SETTINGS));
    EXPECT_EQ(online::g_ytSession.m_bAutoAgree, 1);
    EXPECT_EQ(online::g_ytSession.m_nNumberCount, 7);
    EXPECT_EQ(SettingFile().ReadSettingInt("YTConn", "NumberCount", -1), 7);
}

// The server goes away in the middle of the game and cannot be reached again: the user is told, the
// game at its table ends here (the clock stops, the engine rests), and a new game needs no leave.
TEST_F(OnlineLogin, AServerThatDropsTheGameForGoodEndsItHere) {
    using S = online_test::FakePlatformServer;
    online::OnlineTimings& t = online::onlineTimings();
    t.attemptRetryMs = 20;
    t.receiveErrorPauseMs = 20;
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheServer());
    CMainFrame* frame = app->Frame();
    std::string engineMove;
    server.Play(SeatedAsRed({EngineMove(engineMove), S::CloseConnection()}));
    AnswerTheLoginDialog();
    EXPECT_TRUE(frame->OnCommand(ID_YT_LOGIN_REQUEST));  // 登陆弈天
    auto* tables = dynamic_cast<CYTTableBar*>(frame->Pane(kTablePane)->widget());
    ASSERT_NE(tables, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return tables->Grid()->model()->data(tables->Grid()->model()->index(49, 0)) == 50; }))
        << server.Finish(std::chrono::milliseconds(1));
    tables->SelectRow(11);
    EXPECT_TRUE(tables->OnCommand(CYTTableBar::kJoin));
    ASSERT_TRUE(PumpUntil([&] { return server.Finished(); })) << server.Finish(std::chrono::milliseconds(1));
    EXPECT_EQ(server.Finish(), "");
    ASSERT_FALSE(engineMove.empty());

    // The server keeps silent on every attempt to come back; after the last one the user is told.
    const QString timedOut = platform::GbkToQString(online::kStatusTimedOut);
    ASSERT_TRUE(PumpUntil([&] { return frame->windowTitle().startsWith(timedOut); }))
        << frame->windowTitle().toStdString();
    ASSERT_TRUE(PumpUntil([&] { return g_nOnlineRequest == 0 && Doc().Ctrl().m_nEngineSides == 0; }));
    EXPECT_EQ(g_bOnlineGame, 0);
    EXPECT_EQ(g_nOnlineSide, 2);
    EXPECT_FALSE(Doc().Clocks().IsClockRunning());
    EXPECT_EQ(Doc().Ctrl().m_bPonder, 0);
    EXPECT_EQ(Doc().PlayedPly(), 2) << "the game's moves stay";
    SaveShot(frame->grab().toImage(), "online_server_gone");

    // Past the end: a new game starts without the question about leaving the platform's table (the
    // game's moves, in no file, may be saved first).
    const std::size_t asked = prompter.Asked().size();
    frame->OnCommand(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 1; }));
    const auto questions = prompter.Asked();
    // 操作非法,如继续将强制关闭弈天连接
    const std::string leave = Gbk("操作非法");
    EXPECT_TRUE(std::none_of(questions.begin() + static_cast<std::ptrdiff_t>(asked), questions.end(),
                             [&](const platform::Question& q) { return q.text.find(leave) != std::string::npos; }));
    EXPECT_EQ(g_bOnlineGame, 0);
}

}  // namespace
