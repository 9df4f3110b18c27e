// The control thread driving real engine processes (whole games are in engine_verdicts_test):
// the user's move during a search, pondering hit and miss, the requests, a dead
// engine reloaded, and shutdown with a search running. The test thread is the GUI thread: it
// pumps the bus while it waits, so the move handler's sends to the windows are answered.
#include "control/control_fixture.h"

#include "app/frame_options.h"
#include "base/ctrl_states.h"
#include "base/setting_file.h"
#include "clock/time_ctrl.h"
#include "core/records/record.h"
#include "engine/engine_load_choice.h"
#include "online/yt_session.h"

#include "common/gbk_text.h"
#include "common/local_http_server.h"
#include "common/test_paths.h"
#include "platform/command_ids.h"

#include <csignal>
#include <cstring>

namespace {

using namespace control_test;

// ---- The user's move ----

TEST_F(ControlTest, AUserMoveDuringAnAnalysisIsPlayedAfterTheEngineStopped) {
    const std::string path = StartAnalysing(
        "on-prefix go\n"
        "say info depth 1 score 5 pv b2e2\n"
        "on stop\n"
        "say bestmove b2e2\n");
    ASSERT_FALSE(HasFailure());

    ClickMove("h2e2");
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 2; }));
    EXPECT_TRUE(Received(path, "stop"));
    // The engine goes on analysing the new position.
    EXPECT_TRUE(PumpUntil([&] { return SentEndingWith(path, " h2e2"); }));
    // The analysing thread rebuilds its position on the game: read the game once it has ended.
    doc->StopAll();
    EXPECT_EQ(PlayedAt(1), IccsToMove("h2e2")) << "the user's move, not the engine's answer";
}

// The thread pauses between its passes, and a click and the move it hands over each end that
// pause: with a pause of an hour only those wakes can have the clicked moves played, red's and
// black's, and only the shutdown's wake can end the thread.
TEST_F(ControlTest, AClickAndTheMoveItHandsOverWakeTheThreadOutOfItsPause) {
    control::waitTimings().passPeriodMs = 3'600'000;
    doc->StartControlThread();
    int ply = 1;
    for (const char* move : {"h2e2", "h9g7", "b0c2"}) {
        SCOPED_TRACE(move);
        ClickMove(move);
        g_ctrlWake.Set();
        ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == ply + 1; }));
        EXPECT_EQ(PlayedAt(ply), IccsToMove(move));
        ++ply;
    }
    doc->StopAll();
    EXPECT_EQ(doc->Game().m_nLastPly, 4);
}

// Red has checked three times round; checking again would lose under the rules, so a UCCI engine
// hears "banmoves" between the position and its search, unless that hint is switched off.
TEST_F(ControlTest, AUcciEngineHearsTheBannedMovesBeforeItsSearch) {
    for (const bool hint : {true, false}) {
        SCOPED_TRACE(hint ? "hint on" : "hint off");
        RecreateDocument();
        const std::string path = folder.addFakeEngine("engines/ctrl-ban-" + std::to_string(++fakes),
                                                      "on ucci\nsay ucciok\non isready\nsay readyok\n"
                                                      "on-prefix go\nsay bestmove a8a7\n");
        Load(SIDE_RED, path, PROTOCOL_UCCI);
        SetFen("3k5/R8/9/9/9/9/9/9/9/4K4 w - - 0 1");
        CChessGame& game = doc->Game();
        game.m_bAutoRule = 1;
        for (int cycle = 0; cycle < 3; ++cycle)
            for (const char* move : {"a8a9", "d9d8", "a9a8", "d8d9"}) {
                ASSERT_NE(game.GetMoveFlags(IccsToMove(move)) & MF_ILLEGAL, MF_ILLEGAL) << move;
                game.MakeMove(IccsToMove(move));
            }
        game.m_nLastPly = game.m_nPly;
        doc->Clocks().m_bHintComputerBanMove = hint ? 1 : 0;
        doc->Control().ToggleEngineSide(SIDE_RED);
        doc->StartControlThread();
        ASSERT_TRUE(PumpUntil([&] { return ReceivedStarting(path, "go"); }));
        const Lines got = TestFolder::received(path);
        const auto go =
            std::find_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("go", 0) == 0; });
        const auto ban = std::find(got.begin(), got.end(), "banmoves a8a9");
        if (hint) {
            ASSERT_NE(ban, got.end());
            EXPECT_LT(ban - got.begin(), go - got.begin());
            EXPECT_EQ(std::prev(ban)->rfind("position fen", 0), 0u) << *std::prev(ban);
        } else {
            EXPECT_EQ(ban, got.end());
        }
        EndDocument();
    }
}

TEST_F(ControlTest, AnEngineAnswersTheUsersMoveWhenItPlaysTheOtherSide) {
    const std::string path = Fake(
        "on-prefix go\n"
        "say info depth 1 score 5 pv h9g7\n"
        "say bestmove h9g7\n");
    Load(SIDE_BLACK, path);
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    doc->StartControlThread();
    ClickMove("h2e2");
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3; }));
    EXPECT_EQ(PlayedAt(1), IccsToMove("h2e2"));
    EXPECT_EQ(PlayedAt(2), IccsToMove("h9g7"));
}

// The cloud book learns from the search lines the analysis pane is shown.
class CloudStudyTest : public ControlTest {
protected:
    void AddWindows(CChessDoc::Windows& windows) override { windows.control.analysisPane = &analysisPane; }
    void SetUp() override {
        ControlTest::SetUp();
        platform::MainBus().Attach(analysisPane);
        server.route("/lumdex.php", {200, "ok"});
    }
    void TearDown() override {
        ControlTest::TearDown();
        platform::MainBus().Detach(analysisPane);
    }
    // Black's engine answers the user's h2e2 after a long, deep search, with the cloud book
    // studied and its submissions paused or not.
    void AnswerAfterALongSearch(bool paused) {
        SettingFile settings;
        settings.WriteSettingString("SetUIBook", "NetvynUrl", server.host());
        settings.WriteSettingInt("SetUIBook", "bAutoStudy", 1);
        settings.WriteSettingInt("Engines", "PauseNetVynMove", paused ? 1 : 0);
        RecreateDocument();
        const std::string path = Fake(
            "on-prefix go\n"
            "say info depth 22 score 5 time 6000 pv h9g7 h0g2\n"
            "say bestmove h9g7 ponder h0g2\n");
        Load(SIDE_BLACK, path);
        doc->Control().ToggleEngineSide(SIDE_BLACK);
        doc->StartControlThread();
        ClickMove("h2e2");
        ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3; }));
    }
    platform::RecordingTarget analysisPane;
    LocalHttpServer server;
};

// The position before the answer goes with the answer, the position after it with the ponder move.
TEST_F(CloudStudyTest, ALongDeepAnswerGoesToTheCloudBook) {
    AnswerAfterALongSearch(false);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(PumpUntil([&] { return server.requests().size() == 2; }));
    EXPECT_NE(server.requests()[0].find("&move=move:h9g7 "), std::string::npos) << server.requests()[0];
    EXPECT_NE(server.requests()[1].find("&move=move:h0g2 "), std::string::npos) << server.requests()[1];
}

TEST_F(CloudStudyTest, PausedSubmissionsSendNothing) {
    AnswerAfterALongSearch(true);
    ASSERT_FALSE(HasFailure());
    // The answer was played after its submission was turned down: none is on its way.
    EXPECT_TRUE(server.requests().empty());
}

// ---- Pondering ----

struct PonderCase {
    const char* name;
    const char* userMove;
    bool hit;
};

class Pondering : public ControlTest, public ::testing::WithParamInterface<PonderCase> {};

TEST_P(Pondering, TheUsersReplyEitherConfirmsOrStopsThePonderSearch) {
    const PonderCase& c = GetParam();
    const std::string path = StartPonderingAfterH2e2(kPonderOnH0g2);
    ASSERT_FALSE(HasFailure());

    ClickMove(c.userMove);
    if (c.hit) {
        ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 5; }));
    } else {
        // The stopped search's answer is dropped; the engine is given the real position.
        ASSERT_TRUE(PumpUntil([&] { return SentEndingWith(path, std::string(" h9g7 ") + c.userMove); }));
    }
    // The game is read once the thread, which tries moves in it, has ended.
    doc->StopAll();
    if (c.hit) {
        EXPECT_EQ(PlayedAt(4), IccsToMove("b9c7")) << "the answer of the confirmed ponder search";
    }
    EXPECT_EQ(PlayedAt(3), IccsToMove(c.userMove));
    EXPECT_EQ(Received(path, "ponderhit"), c.hit);
    EXPECT_EQ(Received(path, "stop"), !c.hit);
}

INSTANTIATE_TEST_SUITE_P(HitAndMiss, Pondering,
                         ::testing::Values(PonderCase{"Hit", "h0g2", true}, PonderCase{"Miss", "b0c2", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A request stops the ponder search (the thread waits in its stopping state until the request is
// served) just as the user's reply arrives: the reply waits for the request and is played after it,
// never dropped as a move made while the engine stops.
TEST_F(ControlTest, AReplyThatArrivesWithARequestIsPlayedAfterTheRequest) {
    const std::string path = StartPonderingAfterH2e2(kPonderOnH0g2);
    ASSERT_FALSE(HasFailure());
    {
        // Both at once: the thread's next look finds the request first.
        std::scoped_lock both(g_csPendingMove, g_csRequest);
        g_nCtrlEvent = kRequestBoardEdit;
        doc->Control().SetPendingMove(IccsToMove("h0g2"), 0);
    }
    // The reply is played and the engine is asked for its answer to it (the position once for
    // the ponder search, once for the search): the game goes on.
    const std::string afterReply = doc->Ctrl().m_cur[0].m_strPositionCmd + " " + START_FEN + " moves h2e2 h9g7 h0g2";
    ASSERT_TRUE(PumpUntil([&] {
        const Lines got = TestFolder::received(path);
        const auto searched = std::find(got.begin(), got.end(), afterReply);
        return doc->PlayedPly() == 4 && searched != got.end() &&
               std::find(std::next(searched), got.end(), afterReply) != got.end();
    })) << "the reply was dropped";
    doc->StopAll();
    EXPECT_EQ(PlayedAt(3), IccsToMove("h0g2"));
}

// The ponder search starts on the position after the engine's answer and the reply it expects;
// that position was sent with the answer, so here it only goes to the trace.
TEST_F(ControlTest, APonderSearchTracesThePositionItPondersOnWithoutSendingItAgain) {
    ASSERT_TRUE(doc->Ctrl().OpenLog(folder.file("ponder-start.htm"), 1));
    doc->Ctrl().m_bLog = 1;
    const std::string path = StartPonderingAfterH2e2(
        "on-prefix go ponder\n"
        "on-prefix go\n"
        "say bestmove h9g7 ponder h0g2\n");
    ASSERT_FALSE(HasFailure());
    const std::string prefix = doc->Ctrl().m_cur[0].m_strPositionCmd + " " + START_FEN + " moves h2e2";
    const Lines got = TestFolder::received(path);
    EXPECT_EQ(std::count(got.begin(), got.end(), prefix + " h9g7 h0g2"), 1) << "sent once, with the answer";
    // The stored position command (ct2) follows the game: it ends with the answer.
    const std::string trace =
        "\r\nct1:" + prefix + " h9g7 h0g2-4\r\nct2:" + prefix + " h9g7-" + std::to_string(IccsToMove("h0g2")) + "\r\n";
    EXPECT_NE(folder.read("ponder-start.htm").find(trace), std::string::npos) << trace;
}

// A reply that no longer fits the position (here none of its pieces stands on its square) starts
// no ponder search: the engine's side waits for the opponent, searching the position as it is,
// and the user's move is played when it comes.
TEST_F(ControlTest, APonderSearchWhoseReplyDoesNotFitFallsBackToWaitingForTheOpponent) {
    const std::string path = Fake(
        "on go infinite\n"
        "on stop\n"
        "say bestmove a6a5\n"
        "on-prefix go\n"
        "say info depth 1 score 5 pv h9g7\n"
        "say bestmove h9g7\n");
    Load(SIDE_BLACK, path);
    CEngineCtrl& ctrl = doc->Ctrl();
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    ctrl.m_bPonder = 1;
    ctrl.m_nPonderMove = IccsToMove("a5a6");
    g_nCtrlState = kStatePondering;
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([&] { return Received(path, "go infinite"); }));
    EXPECT_EQ(g_nCtrlState, kStateWaitOpponent);
    EXPECT_FALSE(ReceivedStarting(path, "go ponder"));
    EXPECT_TRUE(Received(path, ctrl.m_cur[0].m_strPositionCmd + " " + START_FEN));

    ClickMove("h2e2");
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3; }));
    EXPECT_TRUE(Received(path, "stop"));
    EXPECT_EQ(PlayedAt(1), IccsToMove("h2e2"));
    EXPECT_EQ(PlayedAt(2), IccsToMove("h9g7"));
}

// Mend: the user's move played while the thread is idle gives an engine that waited for it
// ("Work" on, state 21) its own turn, which it must search to play, not without end.
TEST_F(ControlTest, AnEngineThatWaitedForTheUsersMoveSearchesToPlayItsTurn) {
    const std::string path = Fake(
        "on go infinite\n"
        "on-prefix go\n"
        "say info depth 1 score 5 pv h9g7\n"
        "say bestmove h9g7\n");
    Load(SIDE_BLACK, path);
    doc->Ctrl().m_bookSet.Work = 1;
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    ASSERT_EQ(g_nCtrlState, kStateWaitOpponent);
    // The move is applied at the start of a pass, outside the engine loop.
    ASSERT_EQ(g_bCtrlBusy, 1);
    doc->Control().SetPendingMove(IccsToMove("h2e2"), 0);
    doc->Control().ApplyPendingMove(false);
    ASSERT_EQ(doc->Game().m_nPly, 2);
    EXPECT_EQ(g_nCtrlState, kStateIdle);

    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3; }, 5s));
    EXPECT_EQ(PlayedAt(2), IccsToMove("h9g7"));
    EXPECT_TRUE(Received(path, "go depth 3"));
    EXPECT_FALSE(Received(path, "go infinite"));
}

// ---- Requests ----

TEST_F(ControlTest, RequestCodesReachTheirWindows) {
    struct Case {
        int code;
        platform::RecordingTarget* target;
        unsigned message;  // WM_COMMAND id, or a message id when command is false
        bool command;
    };
    const Case cases[] = {
        {7, &frame, platform::ID_ENGINE_LOADDLG, true},        {8, &frame, platform::ID_ENGINE_UNLOADDLG, true},
        {9, &league, platform::ID_LEAGUE_NEW, true},           {10, &league, platform::ID_LEAGUE_PAUSE, true},
        {11, &league, platform::ID_LEAGUE_OPEN, true},         {12, &manager, platform::UM_ENGINEMGR_REMOVE, false},
        {13, &manager, platform::UM_ENGINEMGR_LOADRED, false}, {14, &manager, platform::UM_ENGINEMGR_LOADBLACK, false},
        {15, &league, platform::ID_LEAGUE_ENGINELIST, true},   {19, &view, platform::ID_VIEW_TAKEBACK, true},
        {20, &frame, platform::ID_ANALYZE_GAME, true},
    };
    doc->StartControlThread();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto count = [&] {
            int n = 0;
            for (const auto& r : c.target->Records()) {
                n += c.command ? r.message.id == platform::WM_COMMAND && r.message.wparam == c.message
                               : r.message.id == c.message;
            }
            return n;
        };
        const int before = count();
        {
            std::lock_guard lock(g_csRequest);
            g_nCtrlEvent = c.code;
        }
        ASSERT_TRUE(PumpUntil([&] { return g_nCtrlEvent == 0 && count() == before + 1; }));
    }
}

// A request the user makes while the window serves the one before (here the league's resume,
// stored as the pause is handled) is served next, not cleared with the request served.
TEST_F(ControlTest, ARequestStoredWhileAnotherIsServedIsServedNext) {
    auto commands = [&](unsigned id) {
        int n = 0;
        for (const auto& r : league.Records()) n += r.message.id == platform::WM_COMMAND && r.message.wparam == id;
        return n;
    };
    league.SetReply([&](const platform::Message& message) {
        if (message.id == platform::WM_COMMAND && message.wparam == platform::ID_LEAGUE_PAUSE)
            Request(g_nCtrlEvent, 11);
        return platform::LResult{0};
    });
    doc->StartControlThread();
    Request(g_nCtrlEvent, 10);
    EXPECT_TRUE(PumpUntil([&] { return commands(platform::ID_LEAGUE_OPEN) == 1; }));
    EXPECT_EQ(commands(platform::ID_LEAGUE_PAUSE), 1);
    EXPECT_TRUE(PumpUntil([&] { return g_nCtrlEvent == 0; }));
    league.SetReply({});
}

TEST_F(ControlTest, MoveNowPlaysTheEnginesAnswerAtOnce) {
    const std::string path = Fake(
        "on-prefix go\n"
        "say info depth 1 score 7 pv h2e2\n"
        "on stop\n"
        "say bestmove h2e2\n");
    Load(SIDE_RED, path);
    doc->Clocks().m_nTimeMode = TM_DEPTH;
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([&] { return g_bEngineThinking != 0 && StatusShown(7); })) << "the search line was read";
    EXPECT_EQ(doc->PlayedPly(), 1) << "the engine searches until told";
    {
        std::lock_guard lock(g_csMoveNow);
        g_bMoveNow = 1;
    }
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 2; }));
    EXPECT_EQ(PlayedAt(1), IccsToMove("h2e2"));
    EXPECT_TRUE(Received(path, "stop"));
}

TEST_F(ControlTest, NewDocumentAndEngineSideRequests) {
    const std::string path = Fake(
        "on-prefix go\n"
        "say bestmove h2e2\n");
    Load(SIDE_RED, path);
    doc->StartControlThread();
    {
        std::lock_guard lock(g_csRequest);
        g_nEngineSideRequest = SIDE_RED;
    }
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 2; })) << "the engine took red and moved";
    EXPECT_EQ(doc->Ctrl().m_nEngineSides, SIDE_RED);
    {
        std::lock_guard lock(g_csRequest);
        g_bNewDocument = 1;
    }
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && doc->PlayedPly() == 1; }));
    EXPECT_EQ(doc->Ctrl().m_nEngineSides, 0);
    EXPECT_EQ(doc->m_strRecordPath, kNoRecordPath);
    // The view's command is posted after the ply changes: under load it can come a little later.
    EXPECT_TRUE(PumpUntil([&] { return Commands(view, platform::ID_VIEW_NEWPOSITION) >= 1; }));
    EXPECT_EQ(Commands(view, platform::ID_VIEW_NEWPOSITION), 1);
}

TEST_F(ControlTest, AnOpenedRecordReplacesTheGameAndABrokenOneIsReported) {
    struct Case {
        std::string file;
        bool readable;
    };
    const std::string broken = folder.file("broken.xqf");
    folder.write("broken.xqf", "XQ not really a game");
    const Case cases[] = {{DataFolder() + "/pgn/chinese-notation-gbk.pgn", true}, {broken, false}};
    doc->StartControlThread();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int shown = Commands(view, platform::ID_VIEW_NEWPOSITION);
        const std::size_t asked = prompter.Asked().size();
        const int lastPly = doc->Game().m_nLastPly;
        const std::string path = doc->m_strRecordPath;
        // The open command reads the file on the window thread; only a record read whole goes to
        // the control thread.
        ASSERT_EQ(doc->OnOpenDocument(c.file), c.readable);
        if (c.readable) {
            ASSERT_TRUE(
                PumpUntil([&] { return g_bDocOpened == 0 && Commands(view, platform::ID_VIEW_NEWPOSITION) > shown; }));
            EXPECT_GT(doc->Game().m_nLastPly, 1);
            EXPECT_EQ(doc->m_strRecordPath, c.file);
            EXPECT_EQ(prompter.Asked().size(), asked);
        } else {
            EXPECT_EQ(doc->Game().m_nLastPly, lastPly) << "the game on the board stays";
            EXPECT_EQ(doc->m_strRecordPath, path);
            EXPECT_EQ(Commands(view, platform::ID_VIEW_NEWPOSITION), shown);
            ASSERT_EQ(prompter.Asked().size(), asked + 1);
            EXPECT_FALSE(prompter.Asked().back().text.empty());
        }
    }
}

// An opened record: its players become human players and the clocks take its recorded times; the
// game is shown where the same file was left, else at its end, or at its start when the user asks
// for that; a game saved from black's seat turns the board; the window's title is the path.
TEST_F(ControlTest, AnOpenedRecordIsShownWhereItWasLeftWithItsPlayersAndClocks) {
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, game.get()), 1);
    for (const char* iccs : {"h2e2", "h9g7", "h0g2", "b9c7"}) {
        const MOVE move = IccsToMove(iccs);
        const std::string notation = MoveToChinese(move, game->m_board);
        std::memcpy(game->m_notation[game->m_nPly], notation.data(), 8);
        game->MakeMove(move);
    }
    game->m_nLastPly = game->m_nPly;
    CChessRecord header;
    header.m_strRed = Gbk("甲");
    header.m_strBlack = Gbk("乙");
    header.m_strRedTime = "12.500";
    header.m_strBlackTime = "7.250";
    auto write = [&](const std::string& name, const char* firstComment) {
        game->m_comments[1] = firstComment;
        std::string bytes;
        EXPECT_TRUE(header.WriteRecord(*game, bytes, name, false, true));
        folder.write(name, bytes);
        return folder.file(name);
    };
    const std::string blackSeat = write("seat.pgn", "score:0 time:0 side:0");
    const std::string redSeat = write("other.pgn", "score:0 time:0 side:1");
    doc->StartControlThread();
    auto open = [&](const std::string& path) {
        const int shown = Commands(view, platform::ID_VIEW_NEWPOSITION);
        EXPECT_TRUE(doc->OnOpenDocument(path));
        EXPECT_TRUE(
            PumpUntil([&] { return g_bDocOpened == 0 && Commands(view, platform::ID_VIEW_NEWPOSITION) > shown; }));
        platform::MainBus().DispatchPending();
    };
    SettingFile settings;
    settings.WriteSettingString("Engines", "LastChessFile", blackSeat);
    settings.WriteSettingInt("Engines", "LastChessFilePos", 3);
    doc->Game().m_bookSet.BookPly = 37;  // the book settings as the settings sheet left them
    open(blackSeat);
    EXPECT_EQ(doc->PlayedPly(), 3) << "where the file was left";
    EXPECT_EQ(doc->Game().m_nLastPly, 5);
    EXPECT_EQ(doc->Ctrl().m_cur[0].m_nType, PLAYER_HUMAN);
    EXPECT_EQ(doc->Ctrl().m_cur[1].m_nType, PLAYER_HUMAN);
    EXPECT_EQ(doc->Clocks().m_nUsed[1], 12500);
    EXPECT_EQ(doc->Clocks().m_nUsed[0], 7250);
    EXPECT_EQ(doc->Flags().gameFromFile, 1) << "a game from a file is never lost on time";
    // The game read plays under the program's rules and book settings, not a fresh game's.
    EXPECT_EQ(doc->Game().m_bAutoRule, 1);
    EXPECT_EQ(doc->Game().m_bookSet.BookPly, 37);
    EXPECT_EQ(Commands(view, platform::ID_VIEW_ROTATE), 1) << "saved from black's seat";
    bool titled = false;
    for (const auto& r : frame.Records()) {
        const auto* text = std::any_cast<std::string>(&r.message.payload);
        titled |= r.message.id == platform::WM_SETTEXT && text && *text == blackSeat;
    }
    EXPECT_TRUE(titled);
    open(redSeat);
    EXPECT_EQ(doc->PlayedPly(), 5) << "another file opens at its end";
    EXPECT_EQ(settings.ReadSettingString("Engines", "LastChessFile", ""), redSeat);
    EXPECT_EQ(Commands(view, platform::ID_VIEW_ROTATE), 1);
    g_bOpenAtStart = 1;
    open(blackSeat);
    EXPECT_EQ(doc->PlayedPly(), 1) << "the user asked for the start";
    g_bOpenAtStart = 0;
}

TEST_F(ControlTest, AnalysisRequestStartsAndStopsAnInfiniteSearch) {
    const std::string path = Fake(
        "on-prefix go\n"
        "say info depth 1 score 5 pv h2e2\n"
        "on stop\n"
        "say bestmove h2e2\n");
    Load(SIDE_RED, path);
    doc->StartControlThread();
    {
        std::lock_guard lock(g_csRequest);
        g_nAnalysisRequest = 1;
    }
    ASSERT_TRUE(PumpUntil([&] { return g_bEngineThinking != 0 && Received(path, "go infinite"); }));
    EXPECT_EQ(g_nCtrlState, 7);
    {
        std::lock_guard lock(g_csRequest);
        g_nAnalysisRequest = 1;
    }
    ASSERT_TRUE(PumpUntil([&] { return Received(path, "stop") && g_nCtrlState == 0 && g_bEngineThinking == 0; }));
    EXPECT_EQ(doc->Ctrl().m_bAnalysis, 0);
    EXPECT_EQ(doc->Game().m_nPly, 1) << "an analysis plays nothing";
}

// A window loads an engine while the control thread analyses with the other one: the analysis
// is stopped and the thread parks before the load, so the new engine's answers reach the load
// and not the thread. Several loads in a row, each against a running search.
TEST_F(ControlTest, AWindowLoadsAnEngineWhileTheOtherAnalyses) {
    const std::string analyser = StartAnalysing(
        "on-prefix go\n"
        "say info depth 1 score 5 pv h2e2\n"
        "on stop\n"
        "say bestmove h2e2\n");
    ASSERT_FALSE(HasFailure());
    const std::string loaded = Fake("on quit\nexit\n");
    for (int round = 0; round < 3; ++round) {
        Load(SIDE_BLACK, loaded);
        ASSERT_FALSE(HasFailure()) << "load " << round;
        EXPECT_TRUE(doc->Ctrl().IsEngineLoaded(0));
        EXPECT_EQ(doc->Ctrl().m_bAnalysis, 0) << "a load ends the analysis";
        // The analysis starts again for the next load.
        Request(g_nAnalysisRequest, 1);
        ASSERT_TRUE(PumpUntil([&] { return g_bEngineThinking != 0 && g_nAnalysisRequest == 0; }));
    }
    EXPECT_TRUE(Received(analyser, "stop"));
    EXPECT_FALSE(ReceivedStarting(loaded, "go")) << "the loaded engine was not asked to search";
}

// Request 21 (command 32902): the engine evaluates the position; its score is kept for the ply
// and nothing is played.
TEST_F(ControlTest, AnEvaluationRequestKeepsTheEnginesScoreForThePly) {
    const std::string path = Fake(
        "on-prefix go\n"
        "say info depth 3 score 57 pv h2e2\n"
        "say bestmove h2e2\n");
    Load(SIDE_RED, path);
    doc->StartControlThread();
    ASSERT_TRUE(doc->OnOptionCommand(platform::ID_ENGINE_EVALUATE));
    // The state is "evaluate" from before the "go" until the score is stored.
    ASSERT_TRUE(PumpUntil([&] { return ReceivedStarting(path, "go") && g_nCtrlState != kStateEvaluate; }));
    EXPECT_EQ(doc->PlayedPly(), 1) << "an evaluation plays nothing";
    EXPECT_EQ(doc->Ctrl().m_bAnalysis, 1);
    EXPECT_EQ(doc->Ctrl().m_nEngineSides, 0);
    // The game is read once the control thread has ended.
    doc->StopAll();
    EXPECT_EQ(doc->Game().m_score[1], 57) << "the evaluation's score is kept";
}

// "强制变招" (command 33069) while the engine thinks: its answer is not played, the next search
// leaves that move out, and the engine's next choice is played.
TEST_F(ControlTest, AForcedChangeOfMovePlaysTheEnginesNextChoice) {
    const std::string path = Fake(
        "on-prefix go depth 3 searchmoves\n"
        "say bestmove b9c7\n"
        "on-prefix go\n"
        "say info depth 1 score 5 pv h9g7\n"
        "sleep 500\n"
        "say bestmove h9g7\n");
    Load(SIDE_BLACK, path);
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    doc->StartControlThread();
    ClickMove("h2e2");
    ASSERT_TRUE(PumpUntil([&] { return g_bEngineThinking != 0 && StatusShown(-5); })) << "the engine thinks";
    ASSERT_TRUE(doc->OnOptionCommand(platform::ID_ENGINE_FORCE_VARIATION));
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3; }));
    EXPECT_EQ(PlayedAt(2), IccsToMove("b9c7"));
    bool searched = false;
    for (const std::string& line : TestFolder::received(path)) {
        if (line.rfind("go depth 3 searchmoves", 0) != 0) continue;
        searched = true;
        EXPECT_EQ(line.find("h9g7"), std::string::npos) << line;
        EXPECT_NE(line.find("b9c7"), std::string::npos) << line;
    }
    EXPECT_TRUE(searched) << Dump();
    EXPECT_EQ(g_nCtrlState, kStateIdle);
}

TEST_F(ControlTest, SettingsRequestsReachTheFrame) {
    doc->StartControlThread();
    const std::pair<int, unsigned> cases[] = {{1, platform::ID_THREADS_HASH_CHANGED},
                                              {2, platform::ID_ENGINE_OPTIONS_REFRESH}};
    for (const auto& [value, command] : cases) {
        {
            std::lock_guard lock(g_csRequest);
            g_nSettingsRequest = value;
        }
        ASSERT_TRUE(
            PumpUntil([&, command = command] { return g_nSettingsRequest == 0 && Commands(frame, command) == 1; }));
    }
}

TEST_F(ControlTest, ASettingsReloadInAPlatformGameTakesTheTablesTimeControlOnlyWhenDue) {
    online::YTSession& s = online::g_ytSession;
    s.Reset();
    s.m_nLimitTime = 20;
    s.m_nStepTime = 3;
    s.m_nByoTime = 60;
    s.m_nRedClock = 1100;
    s.m_nBlackClock = 1150;
    g_bOnlineGame = 1;
    g_nOnlineSide = 0;
    CTimeCtrl& clocks = doc->Clocks();
    clocks.m_bOnlineClock = 1;
    clocks.m_nOnlineLeft[0] = 600000;  // the user's platform time is above the threshold
    doc->StartControlThread();
    auto reload = [&] {
        {
            std::lock_guard lock(g_csRequest);
            g_nSettingsRequest = 1;
        }
        return PumpUntil([] { return g_nSettingsRequest == 0; });
    };
    ASSERT_TRUE(reload());
    EXPECT_EQ(s.m_bTimeSyncPending, 1);
    EXPECT_EQ(s.m_bTimeShowPending, 1);
    EXPECT_NE(SettingFile().ReadSettingInt("YTConn", "limittime", 0), 20);

    SettingFile().WriteSettingInt("SearchMode", "AutoYTMode", 1);
    ASSERT_TRUE(reload());
    EXPECT_EQ(SettingFile().ReadSettingInt("YTConn", "limittime", 0), 20);
    EXPECT_EQ(clocks.m_nTimeMode, TM_BASE);
    EXPECT_EQ(clocks.m_nBaseTime, 1200000);
    EXPECT_EQ(clocks.m_nStepTime, 180000);
    EXPECT_EQ(clocks.m_nByoTime, 60000);
    EXPECT_EQ(clocks.m_nLeft[1], 1100000);
    EXPECT_EQ(clocks.m_nLeft[0], 1150000);
    s.Reset();
}

TEST_F(ControlTest, ClosingWritesTheLastPositionLogOnlyWithAutoRestore) {
    for (const int autoRestore : {0, 1}) {
        SCOPED_TRACE(autoRestore);
        std::filesystem::remove(folder.file("lastpos.log"));
        SettingFile().WriteSettingInt("Engines", "AutoRestore", autoRestore);
        for (const char* move : {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0", "b9c7", "b0c2", "a9b9", "a0b0"}) {
            ASSERT_EQ(doc->Control().PlayMove(IccsToMove(move), 0, false), 0) << move;
        }
        ASSERT_EQ(doc->Game().m_nPly, 10);
        doc.reset();
        if (!autoRestore) {
            EXPECT_FALSE(std::filesystem::exists(folder.file("lastpos.log")));
        } else {
            std::string text = folder.read("lastpos.log");
            std::vector<std::string> lines;
            for (std::size_t at = 0, end; (end = text.find("\r\r\n", at)) != std::string::npos; at = end + 3)
                lines.push_back(text.substr(at, end - at));
            ASSERT_GE(lines.size(), 11u);
            EXPECT_EQ(lines[0], "10");
            // Where the game began, not where it stood: start-up replays the moves from it.
            EXPECT_EQ(lines[1], std::string("[FEN \"") + START_FEN + "\"]");
            for (std::size_t i = 2; i < 11; ++i) EXPECT_EQ(lines[i].size(), 8u) << i;
            // After the moves, only the plies' scores, times and comments.
            for (std::size_t i = 11; i < lines.size(); ++i)
                EXPECT_TRUE(lines[i].starts_with("[Move ") || lines[i].starts_with("[Comment ")) << lines[i];
        }
        RecreateDocument();
    }
}

// ---- A dead engine ----

TEST_F(ControlTest, AnEngineThatDiesDuringASearchIsReloaded) {
    const std::string path = StartAnalysing("on-prefix go\nsay info depth 1 score 1\n");
    ASSERT_FALSE(HasFailure());
    auto pid = [&] {
        std::ifstream in(path + ".pid");
        pid_t p = 0;
        in >> p;
        return p;
    };
    const pid_t first = pid();
    ASSERT_GT(first, 0);
    ::kill(first, SIGKILL);
    // The reloaded engine analyses again: the thread, which left its turn when the engine died,
    // has loaded it and waits in a new turn. (The killed engine may not have recorded its own
    // lines, so only what follows the last "uci" counts.)
    ASSERT_TRUE(PumpUntil([&] {
        const Lines got = TestFolder::received(path);
        const auto lastUci = std::find(got.rbegin(), got.rend(), "uci").base();
        return pid() != first && std::find(lastUci, got.end(), "go infinite") != got.end() && g_bEngineThinking != 0;
    }));
    EXPECT_TRUE(doc->Ctrl().IsEngineLoaded(1));
    EXPECT_TRUE(Captions().empty());
}

// The windows ask which engines are loaded (menus, the load dialog) while the control thread
// reloads one: what they read is the state before or after, never half of it.
TEST_F(ControlTest, WindowsReadTheLoadedEnginesWhileTheControlThreadReloadsOne) {
    const std::string path = StartAnalysing("on-prefix go\nsay info depth 1 score 1\n");
    ASSERT_FALSE(HasFailure());
    std::ifstream in(path + ".pid");
    pid_t first = 0;
    in >> first;
    ASSERT_GT(first, 0);
    const std::string loadedPath = CurrentEngines(doc->Ctrl()).redPath;
    ASSERT_FALSE(loadedPath.empty());
    // The thread thinks once it has sent "go"; killed before it read the line, the first engine
    // would never record it, and the count below would wait for a third.
    ASSERT_TRUE(PumpUntil([&] { return ReceivedStarting(path, "go infinite"); }));
    ::kill(first, SIGKILL);
    int reads = 0;
    ASSERT_TRUE(PumpUntil([&] {
        ++reads;
        const bool loaded = doc->Ctrl().IsEngineLoaded(1) != 0;
        const EngineChoice shown = CurrentEngines(doc->Ctrl());
        const CPlayer red = doc->Ctrl().CurrentPlayer(1);
        EXPECT_TRUE(shown.redPath.empty() || shown.redPath == loadedPath) << shown.redPath;
        EXPECT_TRUE(red.m_strPath.empty() || red.m_strPath == loadedPath) << red.m_strPath;
        const Lines got = TestFolder::received(path);
        return loaded && std::count(got.begin(), got.end(), "go infinite") >= 2 && g_bEngineThinking != 0;
    }));
    EXPECT_GT(reads, 1);
    EXPECT_EQ(CurrentEngines(doc->Ctrl()).redPath, loadedPath);
}

// The frame's engine combo, the load dialog and the league read the engine list while the control
// thread reloads an engine, which rewrites that engine's entry: each read sees the entry whole.
TEST_F(ControlTest, WindowsReadTheEngineListWhileTheControlThreadReloadsAnEngine) {
    const std::string path = StartAnalysing("on-prefix go\nsay info depth 1 score 1\n");
    ASSERT_FALSE(HasFailure());
    auto pid = [&] {
        std::ifstream in(path + ".pid");
        pid_t p = 0;
        in >> p;
        return p;
    };
    const pid_t first = pid();
    ASSERT_GT(first, 0);
    const CEngineCtrl& ctrl = doc->Ctrl();
    const int index = ctrl.CurrentPlayer(1).m_nListIndex;
    ASSERT_GE(index, 0);
    const CPlayer before = ctrl.EngineEntry(index);
    ASSERT_FALSE(before.m_strPath.empty());
    ::kill(first, SIGKILL);
    int reads = 0;
    ASSERT_TRUE(PumpUntil([&] {
        ++reads;
        const std::array<CPlayer, CEngineCtrl::kMaxPlayers> list = ctrl.EngineList();
        const CPlayer entry = ctrl.EngineEntry(index);
        EXPECT_EQ(ctrl.EngineCount(), 1);
        for (const CPlayer& read : {list[static_cast<std::size_t>(index)], entry}) {
            EXPECT_EQ(read.m_strPath, before.m_strPath);
            EXPECT_EQ(read.m_strUniqueName, before.m_strUniqueName);
            EXPECT_EQ(read.m_nProtocol, before.m_nProtocol);
        }
        // The killed engine may not have recorded its own lines: only what follows the last "uci"
        // counts.
        const Lines got = TestFolder::received(path);
        const auto lastUci = std::find(got.rbegin(), got.rend(), "uci").base();
        return pid() != first && std::find(lastUci, got.end(), "go infinite") != got.end() && g_bEngineThinking != 0;
    }));
    EXPECT_GT(reads, 1);
    EXPECT_EQ(ctrl.EngineEntry(index).m_strIdName, before.m_strIdName);
}

TEST_F(ControlTest, AFailedReloadShowsInTheCaption) {
    const std::string path = StartAnalysing("on-prefix go\nsay info depth 1 score 1\n");
    ASSERT_FALSE(HasFailure());
    std::ifstream in(path + ".pid");
    pid_t p = 0;
    in >> p;
    std::filesystem::remove(path);  // the reload finds no program
    ::kill(p, SIGKILL);
    ASSERT_TRUE(PumpUntil([&] { return !Captions().empty(); }));
    EXPECT_EQ(Captions()[0].text,
              Gbk("红方引擎重载失败!"));  // red engine reload failed
    EXPECT_FALSE(Captions()[0].redLoaded);
}

// ---- Shutdown ----

TEST_F(ControlTest, StopAllEndsTheThreadAndBothEnginesDuringASearch) {
    Load(SIDE_RED, FairyStockfishPath(), 0);
    Load(SIDE_BLACK, FairyStockfishPath(), 0);
    doc->Clocks().m_nTimeMode = TM_DEPTH;
    doc->Clocks().m_nDepth = 60;  // searches far longer than the test
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    ASSERT_EQ(ChildPids().size(), 2u);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([&] { return g_bEngineThinking != 0; }));

    const auto start = std::chrono::steady_clock::now();
    doc->StopAll();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(doc->ControlThreadEnded());
    // The thread leaves its wait as soon as it sees the quit words; the rest is the engines' own
    // ending.
    EXPECT_LT(took, 3s);
    EXPECT_TRUE(ChildPids().empty()) << "an engine process was left behind";
}

}  // namespace
