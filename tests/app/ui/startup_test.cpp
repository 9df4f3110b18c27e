// Start-up and shutdown of the whole program in this process (offscreen windows).
#include <QDockWidget>
#include <QFileDialog>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/chess_doc.h"
#include "app/frame_options.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "common/child_pids.h"
#include "common/gbk_text.h"
#include "common/local_http_server.h"
#include "common/test_paths.h"
#include "core/records/record.h"
#include "platform/command_ids.h"
#include "shell_fixture.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace startup_cases {

using shell_test::PumpUntil;

bool AskedAbout(const platform::ScriptedPrompter& prompter, std::string_view gbkWords) {
    for (const platform::Question& question : prompter.Asked())
        if (question.text.find(gbkWords) != std::string::npos) return true;
    return false;
}

const std::string kFreeOfCharge = Gbk("免费");  // in the first-run notice

class StartupTest : public ShellFixture {};

// The first-run window: placed at (100, 10), 471 x 701 grown until its toolbars' rows fit and the
// board view holds the whole board with its clocks, or until the window reaches the screen's edge
// (the offscreen screen is smaller than that), moved back from the edge to stay inside.
void ExpectFirstRunPlace(const CMainFrame& frame) {
    const QRect room = frame.screen()->availableGeometry();
    const QRect outside = frame.frameGeometry();
    EXPECT_TRUE(room.contains(outside));
    EXPECT_EQ(outside.topLeft(),
              QPoint(std::min(100 - (frame.geometry().left() - outside.left()), room.right() + 1 - outside.width()),
                     std::min(10 - (frame.geometry().top() - outside.top()), room.bottom() + 1 - outside.height())));
    EXPECT_GE(frame.geometry().width(), 471);
    const CChessView* view = frame.View();
    EXPECT_TRUE(view->width() >= view->sizeHint().width() || frame.frameGeometry().right() == room.right())
        << view->width() << " " << frame.frameGeometry().right();
    EXPECT_TRUE(view->height() >= view->sizeHint().height() || frame.frameGeometry().bottom() == room.bottom())
        << view->height() << " " << frame.frameGeometry().bottom();
    EXPECT_GT(frame.geometry().width(), 471) << "the board did not fit beside the panes";
}

TEST_F(StartupTest, FirstRunPlacesTheWindowHidesTwoPanesAndShowsTheNoticeOnce) {
    Start();
    CMainFrame* frame = app->Frame();
    ExpectFirstRunPlace(*frame);
    EXPECT_FALSE(frame->Pane(ID_PANE_CLOUD)->isVisibleTo(frame));
    EXPECT_FALSE(frame->Pane(ID_PANE_GAMEDB)->isVisibleTo(frame));
    EXPECT_TRUE(AskedAbout(prompter, kFreeOfCharge));
    EXPECT_EQ(g_bAppReady, 1);
    Stop();
    for (const char* file : {"setting.ini", "bcg.xml", "connect.db", "engines.db", "vyns.db", "account.db"})
        EXPECT_TRUE(std::filesystem::exists(folder.file(file))) << file;

    const std::size_t asked = prompter.Asked().size();
    Start();
    EXPECT_EQ(prompter.Asked().size(), asked);  // no notice on a normal start
    EXPECT_EQ(g_bLayoutExists, 1);
}

TEST_F(StartupTest, TheSecondStartRestoresTheLayout) {
    Start();
    CMainFrame* frame = app->Frame();
    frame->setGeometry(40, 30, 700, 600);      // inside the offscreen screen
    frame->OnCommand(ID_PANE_ANALYSIS);        // hide the analysis pane
    frame->OnCommand(ID_LOOK_BLACK);           // the black style
    frame->OnCommand(ID_VIEW_EDIT_BOARD_BAR);  // show the board-editing bar
    QApplication::processEvents();
    Stop();

    Start();
    frame = app->Frame();
    EXPECT_EQ(frame->geometry(), QRect(40, 30, 700, 600));
    EXPECT_FALSE(frame->Pane(ID_PANE_ANALYSIS)->isVisibleTo(frame));
    EXPECT_TRUE(frame->ToolBarNamed("EditBoardBar")->isVisibleTo(frame));
    EXPECT_EQ(frame->ApplicationLook(), ID_LOOK_BLACK);
    // Panes hidden at every start stay hidden whatever the layout said.
    EXPECT_FALSE(frame->Pane(ID_PANE_ENGINE_OUTPUT)->isVisibleTo(frame));
}

// A newcomer's first games are judged: the first start switches on the rules' verdicts and time
// losses; the user's own choice, made before or after, stays.
TEST_F(StartupTest, TheFirstStartJudgesGamesAndTheUsersChoiceStays) {
    Start();
    EXPECT_EQ(SettingFile().ReadSettingInt("ChessRule", "AutoRule", -1), 1);
    EXPECT_EQ(SettingFile().ReadSettingInt("ChessRule", "AskForTimeOut", -1), 1);
    EXPECT_TRUE(Doc().Controller().autoRule);
    EXPECT_EQ(Doc().Game().m_bAutoRule, 1);
    EXPECT_EQ(Doc().Clocks().m_bAskForTimeOut, 1);
    // The user switches adjudication off: the next start keeps it off.
    SettingFile().WriteSettingInt("ChessRule", "AutoRule", 0);
    Stop();
    Start();
    EXPECT_FALSE(Doc().Controller().autoRule);
    EXPECT_EQ(SettingFile().ReadSettingInt("ChessRule", "AutoRule", -1), 0);
    Stop();
    // A settings file made before the first start keeps what it says.
    std::filesystem::remove(folder.file("bcg.xml"));
    SettingFile().WriteSettingInt("ChessRule", "AskForTimeOut", 0);
    Start();
    EXPECT_EQ(Doc().Clocks().m_bAskForTimeOut, 0);
    EXPECT_FALSE(Doc().Controller().autoRule);
}

TEST_F(StartupTest, AnotherSettingsVersionStartsLikeAFirstRun) {
    Start();
    Stop();
    SettingFile().WriteSettingInt("OTHER", "Ver", 20150101);
    prompter.SetFallback(platform::Answer::Ok);
    const std::size_t asked = prompter.Asked().size();
    Start();
    EXPECT_TRUE(std::filesystem::exists(folder.file("bcg_old.xml")));
    EXPECT_GT(prompter.Asked().size(), asked);
    ExpectFirstRunPlace(*app->Frame());
}

TEST_F(StartupTest, ARecordNamedOnTheCommandLineIsOpened) {
    const std::string record = DataFolder() + "/pgn/chinese-notation-gbk.pgn";
    CChessGame expected;
    ASSERT_TRUE(CChessRecord().ReadRecordFile(expected, record).ok);
    SettingFile().WriteSettingInt("Engines", "AutoRestore", 1);
    folder.write("lastpos.log", "1\r\r\n[FEN \"4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1\"]\r\r\n");
    Start(record);
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && app->Document()->Game().m_nLastPly > 1; }));
    EXPECT_EQ(app->Document()->Game().m_nLastPly, expected.m_nLastPly);
    EXPECT_EQ(app->Document()->m_strRecordPath, record);
    EXPECT_TRUE(app->Frame()->windowTitle().startsWith(QString::fromStdString(record)));
}

// The record named is read once, when it is opened, and that game is the one put on the board: a
// file replaced before the control thread takes the game over (here between the open and the
// control thread's start) gave the other file's game when it was read a second time.
TEST_F(StartupTest, AnOpenedRecordIsReadOnce) {
    const std::string record = folder.file("game.xqf");
    std::filesystem::copy_file(DataFolder() + "/xqf/test1.xqf", record);
    CChessGame expected;
    CChessRecord header;
    ASSERT_TRUE(header.ReadRecordFile(expected, record).ok);
    StartupHooks hooks;
    hooks.startOnlineThread = [&] {
        std::filesystem::copy_file(DataFolder() + "/xqf/ucci_test1.xqf", record,
                                   std::filesystem::copy_options::overwrite_existing);
    };
    Start(record, std::move(hooks));
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && Doc().Game().m_nLastPly > 1; }));
    EXPECT_EQ(Doc().Game().m_nLastPly, expected.m_nPly);
    EXPECT_TRUE(std::equal(Doc().Game().m_board, Doc().Game().m_board + 256, expected.m_board));
    EXPECT_EQ(Doc().m_header.m_strRed, header.m_strRed);
    // The game read is the game the user goes through.
    app->Frame()->OnCommand(ID_GAME_PREVIOUS);  // one ply back
    ASSERT_TRUE(PumpUntil([&] { return Doc().Game().m_nPly == expected.m_nPly - 1; }));
}

TEST_F(StartupTest, AutoRestoreBringsTheLastGameBackAtItsPly) {
    // 炮二平五 马８进７ 马二进三, shown at ply 3.
    folder.write("lastpos.log", std::string("3\r\r\n[FEN \"") + START_FEN +
                                    Gbk("\"]\r\r\n炮二平五\r\r\n马８进７\r\r\n马二进三\r\r\n"));
    SettingFile().WriteSettingInt("Engines", "AutoRestore", 1);
    Start();
    const CChessGame& game = app->Document()->Game();
    EXPECT_EQ(game.m_nLastPly, 4);
    EXPECT_EQ(game.m_nPly, 3);
    Stop();
    // Closing writes the log again, from the start position.
    const std::string log = folder.read("lastpos.log");
    EXPECT_EQ(log.substr(0, 3), "3\r\r");
    EXPECT_NE(log.find(START_FEN), std::string::npos);
}

TEST_F(StartupTest, AutoRestoreOpensTheLastRecordWithItsTitleAndPlayers) {
    const std::string record = DataFolder() + "/pgn/chinese-notation-gbk.pgn";
    SettingFile().WriteSettingInt("Engines", "AutoRestore", 1);
    Start();
    ASSERT_TRUE(app->Document()->OnOpenDocument(record));
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && app->Document()->Game().m_nLastPly > 1; }));
    app->Frame()->OnCommand(ID_GAME_PREVIOUS);  // one ply back
    ASSERT_TRUE(PumpUntil([&] { return app->Document()->Game().m_nPly == app->Document()->Game().m_nLastPly - 1; }));
    const int ply = app->Document()->Game().m_nPly;
    Stop();

    Start();
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && app->Document()->Game().m_nLastPly > 1; }));
    QApplication::processEvents();
    EXPECT_EQ(app->Document()->m_strRecordPath, record);
    EXPECT_EQ(app->Document()->Game().m_nPly, ply);
    EXPECT_TRUE(app->Frame()->windowTitle().startsWith(QString::fromStdString(record)))
        << app->Frame()->windowTitle().toStdString();
    EXPECT_EQ(app->Document()->m_header.m_strRed, Gbk("象棋巫师(大师)"));
}

TEST_F(StartupTest, WithoutAutoRestoreTheLastGameStaysAway) {
    folder.write("lastpos.log", std::string("2\r\r\n[FEN \"") + START_FEN + Gbk("\"]\r\r\n炮二平五\r\r\n"));
    Start();
    EXPECT_EQ(app->Document()->Game().m_nLastPly, 1);
}

// The automatic update check runs off the window thread: with a mirror that trickles its answer
// the program starts and answers, and closing it ends the check at once; with a mirror that
// answers, the notice of the newer program is shown after the start.
TEST_F(StartupTest, TheAutomaticUpdateCheckNeverHoldsTheWindow) {
    LocalHttpServer server;
    LocalHttpServer::Reply trickle{200, "qorvel:2099-07-10 12:00 vyn:2099-1-1 0:00"};
    trickle.chunkSize = 1;
    trickle.delayBetweenMs = 1000;
    server.route("/qv/ver.txt", trickle);
    SettingFile().WriteSettingString("Update", "Host1", server.host());
    SettingFile().WriteSettingInt("Update", "CheckAutoUpdate", 1);
    Start();
    ASSERT_TRUE(PumpUntil([&] { return server.answered() == 1; }));
    EXPECT_TRUE(app->Frame()->isEnabled());
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    ASSERT_TRUE(PumpUntil([&] { return served; }));
    Stop();
    EXPECT_FALSE(AskedAbout(prompter, Gbk("Qorvel已更新")));

    server.route("/qv/ver.txt", {200, "qorvel:2099-07-10 12:00 vyn:2099-1-1 0:00"});
    Start();
    EXPECT_TRUE(PumpUntil([&] { return AskedAbout(prompter, Gbk("Qorvel已更新")); }));
    EXPECT_TRUE(PumpUntil([&] { return AskedAbout(prompter, Gbk("开局库已更新")); }));
}

// Start-up clears the temporaries a killed save left in the program folder, and only those: a
// user's files whose names merely look like them stay.
TEST_F(StartupTest, StartUpRemovesOnlyTheWritersOwnTemporaries) {
    const std::vector<std::string> users = {".notes.backup", ".config.save01", ".setting.ini.Ab3xZ9"};
    for (const std::string& name : users) folder.write(name, "the user's own");
    folder.write(".setting.ini.qorvel-Ab3xZ9", "[half a save");
    Start();
    for (const std::string& name : users) {
        ASSERT_TRUE(std::filesystem::exists(folder.file(name))) << name;
        EXPECT_EQ(folder.read(name), "the user's own");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file(".setting.ini.qorvel-Ab3xZ9")));
}

// What may stand under the names of the program's own files: a FIFO (its open waited for a writer
// for good), a link to /dev/zero (read without end), megabytes of garbage (parsed again at every
// setting read), a layout cut short. The program starts from its defaults, says where the file
// went, keeps it there as it was, and its next start is a normal one.
TEST_F(StartupTest, UnusableProgramFilesAreSetAsideAndTheProgramStartsFromItsDefaults) {
    enum Plant { Fifo, ZeroLink, Garbage, CutShort };
    const struct {
        const char* name;
        const char* aside;
        Plant plant;
        std::string why;
    } cases[] = {
        {"setting.ini", "setting_old.ini", Fifo, Gbk("不是普通文件")},
        {"setting.ini", "setting_old.ini", ZeroLink, Gbk("不是普通文件")},
        {"setting.ini", "setting_old.ini", Garbage, Gbk("大于 1 MB")},
        {"bcg.xml", "bcg_old.xml", Fifo, Gbk("不是普通文件")},
        {"bcg.xml", "bcg_old.xml", ZeroLink, Gbk("不是普通文件")},
        {"bcg.xml", "bcg_old.xml", Garbage, Gbk("大于 4 MB")},
        {"bcg.xml", "bcg_old.xml", CutShort, Gbk("内容已损坏")},
    };
    std::string garbage(10 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    Start();
    Stop();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.plant));
        const std::filesystem::path file = folder.file(c.name);
        const std::filesystem::path aside = folder.file(c.aside);
        const std::string layout = folder.read("bcg.xml");
        std::filesystem::remove(file);
        std::filesystem::remove(aside);
        switch (c.plant) {
            case Fifo:
                ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
                break;
            case ZeroLink:
                std::filesystem::create_symlink("/dev/zero", file);
                break;
            case Garbage:
                folder.write(c.name, garbage);
                break;
            case CutShort:
                folder.write(c.name, layout.substr(0, layout.size() / 2));
                break;
        }
        const std::size_t asked = prompter.Asked().size();
        Start();
        std::vector<platform::Question> questions = prompter.Asked();
        questions.erase(questions.begin(), questions.begin() + static_cast<std::ptrdiff_t>(asked));
        const auto notice = std::find_if(questions.begin(), questions.end(), [&](const platform::Question& q) {
            return q.text.find(c.aside) != std::string::npos;
        });
        ASSERT_NE(notice, questions.end());
        EXPECT_EQ(notice->icon, platform::Icon::Warning);
        EXPECT_NE(notice->text.find(c.why), std::string::npos) << notice->text;
        EXPECT_NE(notice->text.find(folder.file(c.name)), std::string::npos) << notice->text;
        EXPECT_EQ(SettingFile().ReadSettingInt("OTHER", "Ver", 0), kSettingsVersion);
        Stop();
        switch (c.plant) {
            case Fifo:
                EXPECT_TRUE(std::filesystem::is_fifo(aside));
                break;
            case ZeroLink:
                EXPECT_EQ(std::filesystem::read_symlink(aside), "/dev/zero");
                break;
            case Garbage:
                EXPECT_EQ(folder.read(c.aside), garbage);
                break;
            case CutShort:
                EXPECT_EQ(folder.read(c.aside), layout.substr(0, layout.size() / 2));
                break;
        }
        // The program wrote its files afresh, and the next start finds nothing wrong.
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.file("setting.ini")));
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.file("bcg.xml")));
        EXPECT_NE(folder.read("bcg.xml").find("</QorvelWorkspace>"), std::string::npos);
        const std::size_t before = prompter.Asked().size();
        Start();
        EXPECT_EQ(prompter.Asked().size(), before);
        Stop();
    }
}

TEST_F(StartupTest, FirstNotificationsReachThePanes) {
    Start();
    for (unsigned id : {33083u, 33004u, 32803u, 32800u, 33118u, 32801u, 32802u})
        EXPECT_GE(app->Frame()->Pane(id)->ReceivedCount(), 1) << id;
}

TEST_F(StartupTest, ShutdownEndsTheControlThreadAndWritesTheEngineList) {
    Start();
    CChessDoc* doc = app->Document();
    ASSERT_FALSE(doc->ControlThreadEnded());
    Stop();
    EXPECT_TRUE(std::filesystem::exists(folder.file("engines.db")));
    EXPECT_EQ(g_pDoc, nullptr);
}

}  // namespace startup_cases
}  // namespace

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace startup_cases {

TEST_F(StartupTest, ClosingWithBothEnginesSearchingEndsEverything) {
    SettingFile().WriteSettingInt("Engines", "AutoRestore", 1);
    Start();
    CChessDoc* doc = app->Document();
    for (int side : {SIDE_RED, SIDE_BLACK})
        ASSERT_GT(doc->Ctrl().LoadEngine(side, 0, FairyStockfishPath(), nullptr), 0);
    ASSERT_EQ(ChildPids().size(), 2u);
    doc->Clocks().m_nTimeMode = TM_DEPTH;
    doc->Clocks().m_nDepth = 60;  // searches far longer than the test
    // As the menu's "engine plays red" and "engine plays black" ask the control thread.
    for (int side : {SIDE_RED, SIDE_BLACK}) {
        {
            std::lock_guard lock(g_csRequest);
            g_nEngineSideRequest = side;
        }
        ASSERT_TRUE(PumpUntil([] { return g_nEngineSideRequest == 0; }));
    }
    ASSERT_TRUE(PumpUntil([] { return g_bEngineThinking != 0; }));

    // The window's close button: the application ends the document, the windows and itself.
    app->Frame()->close();
    ASSERT_TRUE(PumpUntil([&] { return app->ShutDown(); }));
    EXPECT_TRUE(ChildPids().empty()) << "an engine process was left behind";
    EXPECT_TRUE(std::filesystem::exists(folder.file("lastpos.log")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("engines.db")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("bcg.xml")));
    EXPECT_EQ(g_pDoc, nullptr);
    app.reset();
}

}  // namespace startup_cases
}  // namespace

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace startup_cases {

TEST_F(StartupTest, AStoredLookOutsideTheFourStylesBecomesTheBlueOne) {
    folder.write("setting.ini", "[OTHER]\r\nVer=20160710\r\n");
    folder.write("bcg.xml", "<QorvelWorkspace>\n  <Entry key=\"ApplicationLook\">5</Entry>\n</QorvelWorkspace>\n");
    Start();
    EXPECT_EQ(app->Frame()->ApplicationLook(), ID_LOOK_BLUE);
    Stop();
    EXPECT_NE(folder.read("bcg.xml").find("<Entry key=\"ApplicationLook\">32841</Entry>"), std::string::npos);
}

}  // namespace startup_cases
}  // namespace

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace startup_cases {

TEST_F(StartupTest, TheOpenCommandLoadsTheChosenRecord) {
    Start();
    const QString record = QString::fromStdString(DataFolder() + "/pgn/chinese-notation-gbk.pgn");
    // The dialog is answered as a user would: the file chosen, then OK.
    QTimer::singleShot(0, [&] {
        auto* dialog = app->Frame()->findChild<QFileDialog*>("OpenRecordDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters().size(), 9);
        dialog->selectFile(record);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    app->Frame()->OnCommand(ID_FILE_OPEN);
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && app->Document()->Game().m_nLastPly > 1; }));
    EXPECT_EQ(app->Document()->m_strRecordPath, record.toStdString());
    EXPECT_TRUE(app->Frame()->windowTitle().startsWith(record));
}

}  // namespace startup_cases
}  // namespace
