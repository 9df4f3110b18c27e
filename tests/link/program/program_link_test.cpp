// The link started from the program's own command against the board fixture on an Xvfb of the
// test's own: the whole program runs (offscreen windows, the real control thread, fairy-stockfish
// as the engine), the scheme comes from connect.db as the toolbar chose it, and a move goes each
// way: the engine's into the fixture, the fixture's into the main game. No rule knows the fixture:
// the link takes it as an unidentified window and puts moves in as synthesised clicks.
#include "board_fixture_run.h"
#include "shell_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "app/chess_doc.h"
#include "app/ui/main_frame.h"
#include "base/config_databases.h"
#include "base/ctrl_states.h"
#include "base/setting_file.h"
#include "common/test_paths.h"
#include "core/fen.h"
#include "core/notation.h"
#include "link/link_messages.h"
#include "link/link_requests.h"
#include "link/link_state.h"
#include "link/platform_identification.h"
#include "link/recognize_board.h"
#include "link/scheme_store.h"
#include "link/ui/conn_dialog.h"
#include "platform/command_ids.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/timings.h"
#include "platform/x11_windows.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {

constexpr int kOrigin = 54;

using shell_test::PumpUntil;

class ProgramLinkTest : public ShellFixture {
protected:
    CChessDoc& Doc() { return *app->Document(); }

    // The scheme of the fixture's board, calibrated on the start position it shows, stored in the
    // program folder's connect.db as the first scheme.
    void StoreFixtureScheme(platform::WindowSystem& windows, platform::WindowHandle top) {
        CurrentScheme::Snapshot snapshot;
        RecognitionData data;
        RecognitionContext context{windows, snapshot, data, MainGameTurn{}, 0};
        ASSERT_TRUE(PumpUntil([&] {
            LinkBoard board{};
            int side = 2;
            return RecognizeLinkedBoard(context, kOrigin, kOrigin, top, board, true, side, 0) == ReadStatus::Read &&
                   ShowsStartPlacement(board);
        }));
        snapshot.scheme.vname = "Board fixture";
        snapshot.scheme.vtitle = "Board fixture";
        OpenConfigDatabases(ProgramFolder());
        ASSERT_TRUE(InsertScheme(g_dbConnect, snapshot.scheme));
        CloseConfigDatabases();
    }

    // The engine, for red, searching to a small depth.
    void LoadRedEngine() {
        ASSERT_GT(Doc().Ctrl().LoadEngine(SIDE_RED, PROTOCOL_UCCI, FairyStockfishPath(), nullptr), 0);
        Doc().Clocks().m_nTimeMode = TM_DEPTH;
        Doc().Clocks().m_nDepth = 3;
    }

    // The fixture, its scheme in connect.db, the program and the engine.
    void StartWithFixture(BoardFixtureRun& run, platform::X11Windows& windows) {
        ASSERT_TRUE(run.Start(
            TestDisplay().Name(),
            {"--origin", std::to_string(kOrigin) + "," + std::to_string(kOrigin), "--pitch", "57", "--at", "100,80"}));
        ASSERT_NO_FATAL_FAILURE(StoreFixtureScheme(windows, run.top));
        Start();
        ASSERT_NO_FATAL_FAILURE(LoadRedEngine());
    }

    // As soon as the link settings dialog is open, runs the action on it (a button pressed).
    void WhenSettingsDialogOpens(std::function<void(CmyConnDlg&)> action) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [action, end, poll] {
            if (auto* dialog = qobject_cast<CmyConnDlg*>(QApplication::activeModalWidget())) {
                action(*dialog);
                return;
            }
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "the link settings dialog never opened";
                return;
            }
            QTimer::singleShot(5, *poll);
        };
        QTimer::singleShot(0, *poll);
    }
    static void Press(CmyConnDlg& dialog, int id) { qobject_cast<QPushButton*>(dialog.Control(id))->click(); }

    std::string PlayedMove(int ply) { return MoveToIccs(static_cast<MOVE>(Doc().Game().m_history[ply] & 0xFFFF)); }
};

TEST_F(ProgramLinkTest, TheRedLinkCommandFollowsAMoveEachWay) {
    XvfbDisplay& display = TestDisplay();
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    BoardFixtureRun run;
    ASSERT_TRUE(run.Start(display.Name(), {"--origin", std::to_string(kOrigin) + "," + std::to_string(kOrigin),
                                           "--pitch", "57", "--at", "100,80"}));
    platform::X11Windows windows(display.Name());
    ASSERT_NO_FATAL_FAILURE(StoreFixtureScheme(windows, run.top));

    Start();
    EXPECT_EQ(g_nSchemeCount, 1);
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "Board fixture");
    QComboBox* schemes = app->Frame()->Combo(ID_LINK_SCHEME_COMBO);
    ASSERT_NE(schemes, nullptr);
    EXPECT_EQ(schemes->count(), 1);
    ASSERT_NO_FATAL_FAILURE(LoadRedEngine());

    // The red link's command (menu or hot key): the control thread starts the link.
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_RED_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 1; })) << "the link started";
    EXPECT_EQ(g_hwndLinkTarget, run.top);
    EXPECT_EQ(g_nLinkPlatform, kPlatformUnknown);
    EXPECT_EQ(g_nLinkInputCode, kPlatformUnknown);
    EXPECT_EQ(g_hwndLinkBoard, 0u);
    EXPECT_EQ(g_nLinkSide, 1);
    EXPECT_EQ(Doc().Ctrl().m_nEngineSides, SIDE_RED);

    // The engine moves first; its move reaches the fixture as clicks of the display's pointer.
    std::optional<std::string> entered;
    ASSERT_TRUE(PumpUntil([&] { return (entered = run.Next("move ", 50ms)).has_value(); }))
        << "the engine's move never reached the fixture: ply " << Doc().PlayedPly() << " sync " << g_nSyncPly
        << " relay " << g_bRelayMoves << " poll tick " << g_dwLinkPollTick << " state " << g_nCtrlState << " analyzing "
        << g_bManualPlay << " seen ply " << app->View()->Copy().ply;
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 2; }));
    EXPECT_EQ(*entered, PlayedMove(1));

    // The opponent answers on the fixture: the move is handed over and played in the main game,
    // and the engine answers it on the fixture again.
    ASSERT_TRUE(PumpUntil([&] { return g_nSyncPly == 2; })) << "the engine's move was seen on the fixture";
    ASSERT_TRUE(run.Command("move i9i8"));
    ASSERT_TRUE(run.Next("move ").has_value());
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 3; })) << "the fixture's move reached the main game";
    EXPECT_EQ(PlayedMove(2), "i9i8");
    std::optional<std::string> answer;
    ASSERT_TRUE(PumpUntil([&] { return (answer = run.Next("move ", 50ms)).has_value(); }))
        << "the engine's answer never reached the fixture";
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 4; }));
    EXPECT_EQ(*answer, PlayedMove(3));

    if (const auto size = windows.Geometry(run.top))
        if (const auto shot = windows.Capture(run.top, 0, 0, size->width, size->height))
            SaveScreenshot(*shot, "program_link_fixture");
    SaveShot(app->View()->grab().toImage(), "program_link_view");

    // The fixture ends: the link stops.
    ASSERT_TRUE(run.Command("quit"));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 0; })) << "the link stopped with its window";
}

// With the search settings a fresh program has, the engine thinks for minutes per move; during a
// linked game "立即出招" ends its search and its move is entered on the other board at once, and
// the game goes on: the other side's answer comes back and the next search ends the same way.
TEST_F(ProgramLinkTest, MoveNowPlaysTheEnginesMoveOnTheLinkedBoard) {
    ASSERT_FALSE(TestDisplay().Name().empty()) << "Xvfb did not start";
    BoardFixtureRun run;
    platform::X11Windows windows(TestDisplay().Name());
    ASSERT_NO_FATAL_FAILURE(StartWithFixture(run, windows));
    Doc().Clocks().m_nTimeMode = TM_BASE;
    const int stepSeconds = Doc().Clocks().m_nStepTime / 1000;
    ASSERT_GE(stepSeconds, 200) << "the default step time";
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_RED_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 1; })) << "the link started";

    QAction* moveNow = app->Frame()->Action(ID_ENGINE_MOVE_NOW);
    ASSERT_NE(moveNow, nullptr);
    // The engine's move now, while it searches; the move entered on the fixture, as played.
    auto moveNowEntered = [&](int ply) -> std::optional<std::string> {
        EXPECT_TRUE(PumpUntil([&] { return g_bEngineThinking != 0 && moveNow->isEnabled(); }, 30s))
            << "the engine searches at ply " << ply;
        const auto asked = std::chrono::steady_clock::now();
        moveNow->trigger();
        std::optional<std::string> entered;
        EXPECT_TRUE(PumpUntil([&] { return (entered = run.Next("move ", 50ms)).has_value(); }, 120s))
            << "the engine's move never reached the fixture: ply " << Doc().PlayedPly() << " thinking "
            << g_bEngineThinking << " state " << g_nCtrlState;
        const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - asked);
        EXPECT_LT(took.count(), stepSeconds / 4) << "well before its step time";
        EXPECT_TRUE(PumpUntil([&] { return Doc().PlayedPly() > ply; }));
        return entered;
    };

    const std::optional<std::string> first = moveNowEntered(1);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, PlayedMove(1));
    ASSERT_TRUE(PumpUntil([&] { return g_nSyncPly == 2; })) << "the engine's move was seen on the fixture";

    ASSERT_TRUE(run.Command("move i9i8"));
    ASSERT_TRUE(run.Next("move ").has_value());
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 3; })) << "the fixture's move reached the main game";
    EXPECT_EQ(PlayedMove(2), "i9i8");
    const std::optional<std::string> second = moveNowEntered(3);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, PlayedMove(3));
    EXPECT_EQ(Doc().PlayedPly(), 4);
    EXPECT_EQ(g_bLinkActive, 1) << "the link goes on";

    ASSERT_TRUE(run.Command("quit"));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 0; })) << "the link stopped with its window";
}

// Choosing "观战(黑走)" in the link-side combo starts a link that only watches: the fixture's
// moves reach the main game and the engine's never reach the fixture.
TEST_F(ProgramLinkTest, TheComboStartsAWatchThatFollowsTheFixturesMoves) {
    ASSERT_FALSE(TestDisplay().Name().empty()) << "Xvfb did not start";
    BoardFixtureRun run;
    platform::X11Windows windows(TestDisplay().Name());
    ASSERT_NO_FATAL_FAILURE(StartWithFixture(run, windows));
    QComboBox* side = app->Frame()->Combo(ID_LINK_SIDE_COMBO);
    ASSERT_NE(side, nullptr);
    const int watchBlack = side->findText(QString::fromUtf8("观战(黑走)"));
    ASSERT_GE(watchBlack, 0);
    side->setCurrentIndex(watchBlack);
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_SIDE_COMBO));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 1; })) << "the link started";
    EXPECT_EQ(g_bLinkWatch, 1);
    EXPECT_EQ(g_nLinkSide, 2);
    EXPECT_EQ(Doc().Game().m_nSide, SIDE_BLACK) << "set up with black to move";
    EXPECT_EQ(Doc().Ctrl().m_nEngineSides, 0);

    ASSERT_TRUE(run.Command("move h9g7"));
    ASSERT_TRUE(run.Next("move ").has_value());
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 2; })) << "the fixture's move reached the main game";
    EXPECT_EQ(PlayedMove(1), "h9g7");
    EXPECT_FALSE(run.Next("move ", 2s).has_value()) << "nothing is entered while watching";
    ASSERT_TRUE(app->Frame()->OnCommand(ID_LINK_STOP_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 0; })) << "the stop command ends the link";
}

// "通用图形连线": the settings dialog opens, "红方走棋" starts a link with the dialog's options, and
// a move goes each way.
TEST_F(ProgramLinkTest, TheGenericLinkStartsFromTheSettingsDialogAndFollowsAMoveEachWay) {
    ASSERT_FALSE(TestDisplay().Name().empty()) << "Xvfb did not start";
    BoardFixtureRun run;
    platform::X11Windows windows(TestDisplay().Name());
    ASSERT_NO_FATAL_FAILURE(StartWithFixture(run, windows));
    std::string shot;
    WhenSettingsDialogOpens([&](CmyConnDlg& dialog) {
        qobject_cast<QComboBox*>(dialog.Control(1321))->setCurrentIndex(2);  // 10 polls a second
        SaveShot(dialog.grab().toImage(), "program_link_settings_dialog");
        Press(dialog, 1209);
    });
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_GENERIC_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 1; })) << "the link started";
    EXPECT_EQ(g_nLinkPollRate, 10) << "the dialog's option";
    EXPECT_EQ(SettingFile().ReadSettingInt("MyConnect", "FrequencyIndex", 0), 2);
    EXPECT_EQ(g_hwndLinkTarget, run.top);
    EXPECT_EQ(g_nLinkSide, 1);
    EXPECT_EQ(g_bLinkWatch, 0);
    EXPECT_EQ(Doc().Ctrl().m_nEngineSides, SIDE_RED);

    std::optional<std::string> entered;
    ASSERT_TRUE(PumpUntil([&] { return (entered = run.Next("move ", 50ms)).has_value(); }))
        << "the engine's move never reached the fixture";
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 2; }));
    EXPECT_EQ(*entered, PlayedMove(1));
    ASSERT_TRUE(PumpUntil([&] { return g_nSyncPly == 2; })) << "the engine's move was seen on the fixture";
    ASSERT_TRUE(run.Command("move b9c7"));
    ASSERT_TRUE(run.Next("move ").has_value());
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 3; })) << "the fixture's move reached the main game";
    EXPECT_EQ(PlayedMove(2), "b9c7");

    ASSERT_TRUE(app->Frame()->OnCommand(ID_LINK_STOP_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 0; }));
    EXPECT_TRUE(LinkGenericEnabled()) << "the generic link can be chosen again";
}

// "观战(红)" watches with the move given to the side at the bottom of the other board; "更新方案"
// renames the scheme and the toolbar's list shows the new name.
TEST_F(ProgramLinkTest, TheDialogsWatchAndUpdateButtons) {
    ASSERT_FALSE(TestDisplay().Name().empty()) << "Xvfb did not start";
    BoardFixtureRun run;
    platform::X11Windows windows(TestDisplay().Name());
    ASSERT_NO_FATAL_FAILURE(StartWithFixture(run, windows));
    WhenSettingsDialogOpens([](CmyConnDlg& dialog) { Press(dialog, 1324); });
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_GENERIC_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 1; })) << "the watch started";
    EXPECT_EQ(g_bLinkWatch, 1);
    EXPECT_EQ(Doc().Game().m_nSide, SIDE_RED) << "red is at the bottom of the fixture";
    EXPECT_EQ(Doc().Ctrl().m_nEngineSides, 0);
    ASSERT_TRUE(run.Command("move h2e2"));
    ASSERT_TRUE(run.Next("move ").has_value());
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 2; })) << "the fixture's move reached the main game";
    EXPECT_EQ(PlayedMove(1), "h2e2");
    ASSERT_TRUE(app->Frame()->OnCommand(ID_LINK_STOP_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 0; }));

    WhenSettingsDialogOpens([](CmyConnDlg& dialog) {
        qobject_cast<QLineEdit*>(dialog.Control(1317))->setText("Fixture");
        Press(dialog, 1);
    });
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_GENERIC_REQUEST));
    QComboBox* schemes = app->Frame()->Combo(ID_LINK_SCHEME_COMBO);
    ASSERT_TRUE(PumpUntil([&] { return schemes->itemText(0) == "Fixture@@01"; })) << "the list refilled";
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "Fixture");
    EXPECT_EQ(g_bLinkActive, 0);
}

// The other program closes its board window in the middle of a linked game: the link stops and
// the user is told why, once; asked for again, the link says there is no window; the program's
// next window (the other program started again) links as the first did and the game goes on
// there, both ways.
TEST_F(ProgramLinkTest, AClosedLinkedWindowIsToldAndTheNextWindowLinksAgain) {
    ASSERT_FALSE(TestDisplay().Name().empty()) << "Xvfb did not start";
    platform::X11Windows windows(TestDisplay().Name());
    auto first = std::make_unique<BoardFixtureRun>();
    ASSERT_NO_FATAL_FAILURE(StartWithFixture(*first, windows));
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_RED_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 1; })) << "the link started";
    ASSERT_TRUE(PumpUntil([&] { return first->Next("move ", 50ms).has_value(); })) << "the engine's first move";
    ASSERT_TRUE(PumpUntil([&] { return g_nSyncPly == 2; }));

    auto told = [&](const char* text) {
        int times = 0;
        for (const platform::Question& question : prompter.Asked()) times += question.text == text;
        return times;
    };
    auto toldGone = [&] { return told(kLinkedWindowGone); };
    first.reset();  // the other program ends, its window with it
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 0; })) << "the link stopped with its window";
    ASSERT_TRUE(PumpUntil([&] { return toldGone() == 1; })) << "the user was told";
    // Ticks that saw the window gone before the stop was served tell nothing more.
    const auto settle = std::chrono::steady_clock::now() + 1s;
    PumpUntil([&] { return std::chrono::steady_clock::now() > settle; });
    EXPECT_EQ(toldGone(), 1);
    EXPECT_TRUE(LinkGenericEnabled());

    // Asked for again before the other program is back, the link says there is no window.
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_RED_REQUEST));
    ASSERT_TRUE(PumpUntil([&] { return told(kNoLinkedWindow) == 1; })) << "the user was told there is no window";
    ASSERT_TRUE(PumpUntil([&] { return app->Frame()->isEnabled(); }));
    EXPECT_EQ(g_bLinkActive, 0);

    BoardFixtureRun second;
    ASSERT_TRUE(second.Start(TestDisplay().Name(), {"--origin", std::to_string(kOrigin) + "," + std::to_string(kOrigin),
                                                    "--pitch", "57", "--at", "100,80"}));
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_RED_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 1; })) << "the link started again";
    EXPECT_EQ(g_hwndLinkTarget, second.top);
    EXPECT_EQ(Doc().PlayedPly(), 1) << "a new game from the other board's position";
    std::optional<std::string> entered;
    ASSERT_TRUE(PumpUntil([&] { return (entered = second.Next("move ", 50ms)).has_value(); }))
        << "the engine's move never reached the new window";
    ASSERT_TRUE(PumpUntil([&] { return g_nSyncPly == 2; }));
    EXPECT_EQ(*entered, PlayedMove(1));
    ASSERT_TRUE(second.Command("move b9c7"));
    ASSERT_TRUE(second.Next("move ").has_value());
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 3; })) << "the other side's move reached the main game";
    EXPECT_EQ(PlayedMove(2), "b9c7");
    ASSERT_TRUE(app->Frame()->OnCommand(ID_LINK_STOP_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 0; }));
    EXPECT_EQ(toldGone(), 1) << "a stop the user asked for needs no telling";
}

// The other window minimised in the middle of a linked game: the status bar says why the link
// waits, the other side's move made meanwhile is followed once the window is back, the engine
// answers there, and the words go; so they do for a window in front of the board; minimised
// again, they go with the link the user stops.
TEST_F(ProgramLinkTest, AMinimisedLinkedWindowIsToldAndTheGameGoesOnWhenItIsBack) {
    ASSERT_FALSE(TestDisplay().Name().empty()) << "Xvfb did not start";
    struct OutOfSightSoon {
        OutOfSightSoon() { platform::programTimings().linkInput.outOfSightMs = 500; }
        ~OutOfSightSoon() { platform::programTimings().linkInput = {}; }
    } soon;
    BoardFixtureRun run;
    platform::X11Windows windows(TestDisplay().Name());
    ASSERT_NO_FATAL_FAILURE(StartWithFixture(run, windows));
    QStatusBar* bar = app->Frame()->statusBar();
    const QString outOfSight = platform::GbkToQString(kLinkedBoardOutOfSight);
    auto told = [&] { return bar->currentMessage() == outOfSight; };
    EXPECT_FALSE(told());
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_RED_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 1; })) << "the link started";
    ASSERT_TRUE(PumpUntil([&] { return run.Next("move ", 50ms).has_value(); })) << "the engine's first move";
    ASSERT_TRUE(PumpUntil([&] { return g_nSyncPly == 2; }));
    EXPECT_FALSE(told()) << "the board is in sight";

    ASSERT_TRUE(run.Command("hide"));
    ASSERT_TRUE(PumpUntil(told)) << "the user is told the board is out of sight";
    bar->clearMessage();  // as a menu's closing does
    ASSERT_TRUE(PumpUntil(told)) << "the words come back while the board is still out of sight";
    SaveShot(app->Frame()->grab().toImage(), "program_link_board_out_of_sight");
    ASSERT_TRUE(run.Command("move b9c7"));
    ASSERT_TRUE(run.Next("move ").has_value());
    EXPECT_EQ(Doc().PlayedPly(), 2) << "nothing is seen of a minimised window";
    EXPECT_EQ(g_bLinkActive, 1) << "the link waits";

    ASSERT_TRUE(run.Command("unhide"));
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 3; })) << "the move made meanwhile is followed";
    EXPECT_EQ(PlayedMove(2), "b9c7");
    std::optional<std::string> answer;
    ASSERT_TRUE(PumpUntil([&] { return (answer = run.Next("move ", 50ms)).has_value(); }))
        << "the engine's answer reached the window";
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 4; }));
    EXPECT_EQ(*answer, PlayedMove(3));
    EXPECT_TRUE(bar->currentMessage().isEmpty()) << "the words went with the board's return";

    // Another program's window in front of part of the board: told as well, until it goes.
    {
        BoardFixtureRun cover;
        ASSERT_TRUE(cover.Start(TestDisplay().Name(), {"--title", "Notes", "--class", "Notes", "--at", "300,300"}));
        ASSERT_TRUE(PumpUntil(told)) << "the user is told the board is covered";
    }
    ASSERT_TRUE(PumpUntil([&] { return bar->currentMessage().isEmpty(); })) << "the words went with the cover";
    EXPECT_EQ(g_bLinkActive, 1);

    ASSERT_TRUE(run.Command("hide"));
    ASSERT_TRUE(PumpUntil(told));
    ASSERT_TRUE(app->Frame()->OnCommand(ID_LINK_STOP_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return bar->currentMessage().isEmpty(); })) << "no word of a link that has ended";
}

// A link started while another window covers part of the other board does not take what the
// capture shows for the game: the user is asked to uncover it, and nothing is set up; once it is
// uncovered the link starts on the whole board and the engine plays there.
TEST_F(ProgramLinkTest, ACoveredBoardIsNotTakenForTheGameAtTheStart) {
    ASSERT_FALSE(TestDisplay().Name().empty()) << "Xvfb did not start";
    BoardFixtureRun run;
    platform::X11Windows windows(TestDisplay().Name());
    ASSERT_NO_FATAL_FAILURE(StartWithFixture(run, windows));
    auto toldMisread = [&] {
        int times = 0;
        for (const platform::Question& question : prompter.Asked()) times += question.text == kBoardMisread;
        return times;
    };
    const std::string before = BoardToFen(Doc().Game().m_board, Doc().Game().m_nSide);
    {
        BoardFixtureRun cover;
        ASSERT_TRUE(cover.Start(TestDisplay().Name(), {"--title", "Notes", "--class", "Notes", "--at", "400,300"}));
        EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_RED_REQUEST));
        ASSERT_TRUE(PumpUntil([&] { return toldMisread() == 1; })) << "the user is asked to uncover the board";
        ASSERT_TRUE(PumpUntil([&] { return app->Frame()->isEnabled(); }));
        EXPECT_EQ(g_bLinkActive, 0);
        EXPECT_EQ(BoardToFen(Doc().Game().m_board, Doc().Game().m_nSide), before) << "the main game is untouched";
    }
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_RED_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 1; })) << "the link started on the uncovered board";
    std::optional<std::string> entered;
    ASSERT_TRUE(PumpUntil([&] { return (entered = run.Next("move ", 50ms)).has_value(); }))
        << "the engine's move reached the board";
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() >= 2; }));
    EXPECT_EQ(*entered, PlayedMove(1));
    ASSERT_TRUE(app->Frame()->OnCommand(ID_LINK_STOP_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLinkActive == 0; }));
    EXPECT_EQ(toldMisread(), 1);
}

// "删除方案" removes the scheme chosen in the dialog; the toolbar's list is rebuilt one item shorter
// with the scheme before it chosen.
TEST_F(ProgramLinkTest, TheDialogsDeleteRebuildsTheToolbarsList) {
    OpenConfigDatabases(ProgramFolder());
    for (const char* name : {"first", "second"}) {
        ConnScheme scheme;
        scheme.vname = name;
        scheme.vtitle = name;
        ASSERT_TRUE(InsertScheme(g_dbConnect, scheme));
    }
    CloseConfigDatabases();
    SettingFile().WriteSettingInt("MyConnect", "ChooseIndex", 1);
    Start();
    ASSERT_NO_FATAL_FAILURE(LoadRedEngine());
    QComboBox* schemes = app->Frame()->Combo(ID_LINK_SCHEME_COMBO);
    ASSERT_EQ(schemes->count(), 2);
    EXPECT_EQ(schemes->currentIndex(), 1);
    WhenSettingsDialogOpens([](CmyConnDlg& dialog) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Control(1317))->text(), "second");
        Press(dialog, 1326);
    });
    EXPECT_TRUE(app->Frame()->OnCommand(ID_LINK_GENERIC_REQUEST));
    ASSERT_TRUE(PumpUntil([&] { return schemes->count() == 1; })) << "the list rebuilt";
    EXPECT_EQ(schemes->itemText(0), "first@@01");
    EXPECT_EQ(schemes->currentIndex(), 0);
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "first");
    EXPECT_EQ(g_nSchemeCount, 1);
    EXPECT_EQ(g_bLinkActive, 0);
}

}  // namespace
