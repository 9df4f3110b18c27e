// The engine wait on real processes: the scripted fake engine for the protocol's corners and for
// engines that misbehave, fairy-stockfish for real searches.
#include "control/engine_wait.h"
#include "base/shared_words.h"
#include "book/cloud_submit.h"

#include "base/text_encoding.h"
#include "common/gbk_text.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/recording_target.h"
#include "platform/window_messages.h"

#include "common/engine_fixture.h"
#include "common/local_http_server.h"
#include "common/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <thread>

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace engine_wait_cases {

const std::string kStart = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";
const std::string kStartBlack = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1";
// Black to move and checkmated: rooks on d7 and e8 against the king on d9.
const std::string kBlackMated = "3k5/4R4/3R5/9/9/9/9/9/9/4K4 b - - 0 1";

// A UCI engine with ranks 0 to 9; each test adds what it answers to "go" and "stop".
const std::string kHandshake =
    "on uci\n"
    "say id name WaitFake\n"
    "say option name Ponder type check default false\n"
    "say uciok\n"
    "on isready\n"
    "say readyok\n";

int Move(const char* text) { return IccsToMove(text); }

class WaitTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetSharedWords();
        savedWait = control::waitTimings();
        control::WaitTimings& t = control::waitTimings();
        // Short pauses and a fifteenth of the program's patience: a silent engine is given up
        // after 800 polls of a few milliseconds (still ample for a busy machine) instead of two
        // minutes.
        ShortenWaitPauses(t);
        t.giveUpSleepMs = 10;
        t.pollsBeforeRestop = 400;
        t.pollsBeforeGiveUp = 800;
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::MainBus().Attach(frame);
        platform::MainBus().Attach(pane);
        services.mainFrame = &frame;
        services.analysisPane = &pane;
        game = std::make_unique<CChessGame>();
    }
    void TearDown() override {
        if (ctrl) {
            ctrl->QuitEngine(SIDE_RED);
            ctrl->QuitEngine(SIDE_BLACK);
        }
        ctrl.reset();
        platform::MainBus().DispatchPending();
        platform::MainBus().Detach(frame);
        platform::MainBus().Detach(pane);
        control::waitTimings() = savedWait;
        ResetSharedWords();
        EngineFixture::TearDown();
    }

    // Loads a fake engine with the handshake and the given answers on the side, as the engine
    // of that side.
    void Load(const std::string& answers, int side = SIDE_RED, int protocol = 1) {
        if (ctrl) {
            ctrl->QuitEngine(SIDE_RED);
            ctrl->QuitEngine(SIDE_BLACK);
            ctrl.reset();
        }
        enginePath = folder.addFakeEngine("engines/wait-fake-" + std::to_string(++engines), kHandshake + answers);
        ctrl = std::make_unique<CEngineCtrl>(EngineFixture::services());
        ASSERT_EQ(ctrl->LoadEngine(side, protocol, enginePath, nullptr), protocol);
        Engine(side);
    }
    void Engine(int side) {
        ctrl->m_nCmdSide = side;
        ctrl->m_nEngineSides = side;
        ctrl->m_cur[side >> 5].m_strPositionCmd = "position fen";
    }

    // Sends the position and a "go" line, then waits for the answer of the side to move.
    int Search(const std::string& fen, const std::string& go = "go depth 5") {
        EXPECT_EQ(SetPosition(fen.c_str(), game.get()), 1);
        position = "position fen " + fen;
        ctrl->SendCommand(position);
        ctrl->SendCommand(go);
        control::WaitContext context{game.get(), ctrl.get(), &position, nullptr, &services};
        int score =
            control::WaitEngineMove(context, game->m_board, SideIndex(game->m_nSide), &answer, &ponder, &marked);
        platform::MainBus().DispatchPending();
        return score;
    }
    // What the engine received after the "go" line of the last search. The engine records what
    // it reads in its own time: wait (half a minute at most) until it has recorded the lines
    // expected, so a busy machine cannot make the comparison run early.
    Lines SentAfterGo(size_t expected = 0) {
        Lines after;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            Lines all = TestFolder::received(enginePath);
            auto go =
                std::find_if(all.rbegin(), all.rend(), [](const std::string& l) { return l.rfind("go", 0) == 0; });
            after.assign(go.base(), all.end());
            if (go != all.rend() && after.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline);
        return after;
    }
    EngineInfoUpdate LastUpdate() {
        EngineInfoUpdate update;
        for (const auto& r : pane.Records()) {
            if (r.message.id == platform::UM_ENGINEINFO_UPDATE)
                update = std::any_cast<EngineInfoUpdate>(r.message.payload);
        }
        return update;
    }

    control::WaitTimings savedWait;
    platform::RecordingTarget frame, pane;
    control::WaitServices services;
    std::unique_ptr<CChessGame> game;
    std::unique_ptr<CEngineCtrl> ctrl;
    std::string enginePath, position;
    int engines = 0;
    int answer = -1, ponder = -1, marked = 0;
};

TEST_F(WaitTest, InfoLinesBecomeRecordsAndTheAnswerIsDecoded) {
    Load(
        "on-prefix go\n"
        "say info depth 1 score 10 nodes 20\n"
        "say info depth 0 score 999 pv a0a1\n"  // depth 0: dropped
        "say info depth 12 currmove h2e2 currmovenumber 1\n"
        "say info depth 12 seldepth 20 score cp 35 time 1500 nodes 4000 nps 2666 pv h2e2 h9g7\n"
        "say info depth 13 score cp 40 lowerbound time 1600 pv h2e2 h7e7\n"
        "say info multipv 2 depth 13 score 20 tbhits 7 pv b2e2 h9g7\n"
        "say bestmove h2e2 ponder h9g7\n");
    int score = Search(kStart);
    EXPECT_EQ(answer, Move("h2e2"));
    EXPECT_EQ(ponder, 0);  // pondering is not allowed
    EXPECT_EQ(score, 20);

    EngineInfoUpdate update = LastUpdate();
    ASSERT_EQ(update.records.size(), 3u);
    const ENGINE_INFO& first = update.records[0];
    EXPECT_STREQ(first.depthText, "12");
    EXPECT_EQ(first.score, 35);
    EXPECT_FLOAT_EQ(first.time, 1.5f);
    EXPECT_EQ(first.bound, 0);
    EXPECT_EQ(first.line, Gbk("炮二平五 马８进７ "));
    EXPECT_EQ(update.records[1].bound, 1);
    EXPECT_EQ(update.records[1].line, Gbk("炮二平五 炮８平５ "));
    EXPECT_EQ(update.records[2].line, Gbk("炮八平五 马８进７ "));  // the multipv number is not a move
    EXPECT_STREQ(update.records[2].depthText, "13");
    EXPECT_FLOAT_EQ(update.records[2].time, 1.6f);  // no time in the line: the last one reported
    EXPECT_EQ(update.line.count, 2);
    EXPECT_EQ(update.line.moves[0], Move("b2e2"));
    EXPECT_EQ(update.line.flags & (LF_PV | LF_TBHITS | LF_SCORE | LF_DEPTH), LF_PV | LF_TBHITS | LF_SCORE | LF_DEPTH);

    // The last status of the wait names the answer.
    ENGINE_STATUS last = std::any_cast<ENGINE_STATUS>(frame.Records().back().message.payload);
    EXPECT_EQ(last.flags, SF_DEPTH | SF_SCORE | SF_TIME | SF_CURMOVE | SF_NPS);
    EXPECT_EQ(last.moveText, Gbk("炮二平五"));
    EXPECT_EQ(last.name, ctrl->m_cur[1].m_strName);
    // The first status of the wait was sent with the reset flag.
    EXPECT_EQ(std::any_cast<ENGINE_STATUS>(frame.Records().front().message.payload).flags, SF_RESET);
}

TEST_F(WaitTest, ScoresAreFromRedsSide) {
    struct Case {
        const char* name;
        std::string fen;
        int state;
        std::string info;
        int expected;
    };
    const Case cases[] = {
        {"black to move", kStartBlack, 0, "info depth 12 score cp 35 pv h9g7", -35},
        {"black to move, pondering", kStartBlack, 4, "info depth 12 score cp 35 pv h9g7", 35},
        {"red to move, ucci form", kStart, 0, "info depth 12 score 35 pv h2e2", 35},
        {"mate against red", kStart, 0, "info depth 12 score mate -3 pv h2e2", -kMateScore},
        {"mate for black", kStartBlack, 0, "info depth 12 score mate 5 pv h9g7", -kMateScore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("on-prefix go\nsay " + c.info + "\nsay bestmove h2e2\n",
             c.fen.find(" b ") != std::string::npos ? SIDE_BLACK : SIDE_RED);
        g_nCtrlState = c.state;
        ctrl->m_bPonder = c.state == 4;
        // A pondering engine's answer is not played and the wait goes on: the user ends it once
        // the answer was set aside (the hook runs in each pass of the wait).
        services.applyPendingMove = [&] {
            if (c.state == 4 && answer == kNoMove) g_bUserNavigate = 1;
        };
        Search(c.fen);
        services.applyPendingMove = nullptr;
        g_bUserNavigate = 0;
        g_nCtrlState = 0;
        ASSERT_EQ(LastUpdate().records.size(), 1u);
        EXPECT_EQ(LastUpdate().records[0].score, c.expected);
    }
}

TEST_F(WaitTest, SpecialAnswers) {
    struct Case {
        const char* name;
        std::string fen;
        std::string line;
        int answer;
        int drawResign;
    };
    const Case cases[] = {
        {"none without moves", kBlackMated, "bestmove (none)", kNoMove, SIDE_BLACK},
        {"null without moves", kBlackMated, "bestmove null", kNoMove, SIDE_BLACK},
        {"nobestmove", kBlackMated, "nobestmove", kNoMove, SIDE_BLACK},
        {"0000 without moves", kBlackMated, "bestmove 0000", kNoMove, SIDE_BLACK},
        {"a1a1 without moves", kBlackMated, "bestmove a1a1", kNoMove, SIDE_BLACK},
        {"resign without moves", kBlackMated, "bestmove d9d8 resign", Move("d9d8"), SIDE_BLACK},
        {"resign with moves", kStart, "bestmove h2e2 resign", Move("h2e2"), 0},
        {"draw offer", kStart, "bestmove h2e2 draw", Move("h2e2"), SIDE_RED},
        {"null with moves is no move text", kStart, "bestmove null", 0, 0},
        {"garbled move text", kStart, "bestmove z9j0", 0, 0},
        {"a1a1 with moves is only coordinates", kStart, "bestmove a1a1", Move("a1a1"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("on-prefix go\nsay " + c.line + "\n", c.fen.find(" b ") != std::string::npos ? SIDE_BLACK : SIDE_RED);
        g_nDrawResign = c.line.find("draw") != std::string::npos ? SIDE_RED : 0;
        Search(c.fen);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(g_nDrawResign, c.drawResign);
        EXPECT_EQ(ponder, 0);
    }
}

TEST_F(WaitTest, PonderingSendsThePositionAfterTheAnswerAndTheReply) {
    Load("on-prefix go\nsay info depth 3 score 5 pv h2e2 h9g7\nsay bestmove h2e2 ponder h9g7\n");
    ctrl->m_bPonder = 1;
    Search(kStart);
    EXPECT_EQ(answer, Move("h2e2"));
    EXPECT_EQ(ponder, Move("h9g7"));
    EXPECT_EQ(ctrl->m_nPonderMove, Move("h9g7"));
    EXPECT_EQ(SentAfterGo(1), (Lines{"position fen " + kStart + " moves h2e2 h9g7"}));

    // A ponder move that is not legal after the answer: nobody ponders, nothing is sent.
    Load("on-prefix go\nsay bestmove h2e2 ponder h2e2\n");
    ctrl->m_bPonder = 1;
    Search(kStart);
    EXPECT_EQ(answer, Move("h2e2"));
    EXPECT_EQ(ponder, 0);
    EXPECT_EQ(ctrl->m_nPonderMove, 0);
    EXPECT_EQ(SentAfterGo(), Lines{});
}

TEST_F(WaitTest, ThinkOnlyAnswerIsNotPlayedAndTheWaitGoesOnUntilARequest) {
    Load("on-prefix go\nsay bestmove h2e2 ponder h9g7\non stop\nsay bestmove h2e2\n");
    g_nCtrlState = 7;
    // The user moves through the record once the answer was set aside.
    services.applyPendingMove = [&] {
        if (answer == kNoMove) g_bUserNavigate = 1;
    };
    Search(kStart, "go infinite");
    EXPECT_EQ(answer, kNoMove);
    EXPECT_EQ(ponder, 0);
    // The navigation drain still asks the engine to stop; the answer it already has stays.
    EXPECT_EQ(SentAfterGo(1), Lines{"stop"});
}

TEST_F(WaitTest, MoveNowStopsTheSearchAndTakesTheAnswer) {
    Load(
        "on-prefix go\nsay info depth 1 score 3 pv h2e2\non stop\nsay info depth 2 score 4 pv c3c4\nsay bestmove "
        "c3c4\n");
    g_bMoveNow = 1;
    Search(kStart, "go infinite");
    EXPECT_EQ(answer, Move("c3c4"));
    EXPECT_EQ(g_nCtrlState, 9);  // the engine side was to move
    EXPECT_EQ(SentAfterGo(1), Lines{"stop"});
}

// Each engine answers a search to depth 5 with h2e2 and one to depth 6 with b2e2; what it writes
// after its first answer must not become the second search's answer.
const std::string kSecondAnswer = "on go depth 6\nsay bestmove b2e2\n";

// An engine that answered by itself owes nothing more: the lines that came with its answer are
// dropped, and no further line is waited for. Waiting for one here would take two minutes.
TEST_F(WaitTest, AnAnswerGivenUnaskedEndsTheEnginesOutputWithoutAWaitForAFurtherLine) {
    engine::EngineTimings& t = engine::engineTimings();
    const int shortRetry = t.lineRetryMs;
    t.lineRetries = 2;
    for (const char* afterGo : {"say bestmove h2e2\n", "burst bestmove h2e2\\nbestmove c3c4\\n\n"}) {
        SCOPED_TRACE(afterGo);
        Load(std::string("on go depth 5\n") + afterGo + kSecondAnswer);
        ASSERT_EQ(SetPosition(kStart.c_str(), game.get()), 1);
        position = "position fen " + kStart;
        ctrl->SendCommand(position);
        ctrl->SendCommand("go depth 5");
        control::WaitContext context{game.get(), ctrl.get(), &position, nullptr, &services};
        t.lineRetryMs = 120000;  // the loading of an engine waits so as well
        auto waiting = std::async(
            std::launch::async, [&] { control::WaitEngineMove(context, game->m_board, 1, &answer, &ponder, &marked); });
        EXPECT_EQ(waiting.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the wait went on";
        waiting.get();
        platform::MainBus().DispatchPending();
        t.lineRetryMs = shortRetry;
        EXPECT_EQ(answer, Move("h2e2"));
        Search(kStart, "go depth 6");
        EXPECT_EQ(answer, Move("b2e2")) << "the second search's own answer";
    }
}

// An engine still writing a line when its answer ended the wait, and one whose own answer crossed
// a "stop" and that answers the "stop" as well: the line is waited for and dropped.
TEST_F(WaitTest, ALineStillBeingWrittenOrAnAnswerToACrossingStopIsReadBeforeTheNextSearch) {
    engine::EngineTimings& t = engine::engineTimings();
    const int shortRetry = t.lineRetryMs;
    struct Case {
        const char* name;
        std::string script;
        bool moveNow;
    };
    const Case cases[] = {
        {"a line begun with the answer", "on go depth 5\nburst bestmove h2e2\\nbestmove c3\nsleep 100\nsay c4\n",
         false},
        {"a stop that crossed the answer", "on go depth 5\nsleep 200\nsay bestmove h2e2\non stop\nsay bestmove c3c4\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.script + kSecondAnswer);
        g_bMoveNow = c.moveNow;
        t.lineRetryMs = 1000;  // ample for the rest of the line, or the second answer, to come
        Search(kStart, "go depth 5");
        t.lineRetryMs = shortRetry;
        EXPECT_EQ(answer, Move("h2e2"));
        g_bMoveNow = 0;
        Search(kStart, "go depth 6");
        EXPECT_EQ(answer, Move("b2e2")) << "the second search's own answer";
    }
}

TEST_F(WaitTest, EveryRequestStopsTheEngineAndDrainsItsAnswer) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int answer;
        int state;          // the control state afterwards
        Lines sent;         // after the "go" line
        const char* trace;  // written to the log when not null
    };
    const int c3c4 = Move("c3c4");
    const Case cases[] = {
        {"engine shift", [] { g_bEngineShift = 1; }, c3c4, 0, {"stop"}, "Engineshift"},
        {"human machine", [] { g_bHumanMachine = 1; }, c3c4, 0, {"stop"}, "Manualshift"},
        {"navigation", [] { g_bUserNavigate = 1; }, 0, 0, {"stop"}, nullptr},
        {"quit", [] { g_bQuit = 1; }, c3c4, 0, {"stop"}, "QuitGui"},
        {"idle wait", [] { g_bWaitIdle = 1; }, c3c4, 22, {"stop"}, nullptr},
        {"new document", [] { g_bNewDocument = 1; }, c3c4, 22, {"stop"}, "bNewGame"},
        {"time up", [] { g_bTimeUp = 1; }, c3c4, 0, {"stop"}, "Overtime"},
        {"ponder end", [] { g_nCtrlState = 4; }, 0, 22, {"stop"}, "Pondershift"},
        {"change move", [] { g_nCtrlState = 19; }, c3c4, 19, {"stop"}, nullptr},
        {"forced draw", [this] { ctrl->m_bForceDraw = 1; }, c3c4, 0, {"stop"}, nullptr},
        {"pending move sent stop",
         [this] {
             services.applyPendingMove = [this] {
                 ctrl->SendCommand("stop");
                 ctrl->m_bStopSent = 1;
             };
         },
         c3c4,
         0,
         {"stop"},
         "Handlestpost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("on-prefix go\nsay info depth 1 score 3 pv h2e2\non stop\nsay bestmove c3c4\n");
        std::string log = folder.file("engine-log-" + std::to_string(engines) + ".html");
        ASSERT_EQ(ctrl->OpenLog(log, 1), 1);
        ctrl->m_bLog = 1;
        c.arrange();
        Search(kStart, "go infinite");
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(g_nCtrlState, c.state);
        EXPECT_EQ(SentAfterGo(c.sent.size()), c.sent);
        if (c.trace) {
            EXPECT_NE(folder.read(log.substr(folder.path().size())).find(std::string(c.trace) + " "),
                      std::string::npos);
        }
        ResetSharedWords();
        services.applyPendingMove = nullptr;
    }
}

TEST_F(WaitTest, TimeUpInALinkedGameGoesBackToTheSynchronisedPly) {
    Load("on-prefix go\nsay info depth 1 score 3 pv h2e2\non stop\nsay bestmove c3c4\n");
    std::vector<int> plies;
    int cuts = 0;
    services.gotoPly = [&](int ply) { plies.push_back(ply); };
    services.truncateGame = [&] { ++cuts; };
    g_bLinkActive = 1;
    g_bLinkWatch = 1;
    g_bRelayMoves = 1;
    g_nSyncPly = 7;
    g_bTimeUp = 1;
    Search(kStart, "go infinite");
    EXPECT_EQ(plies, std::vector<int>{7});
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(g_bRelayMoves, 0);
    EXPECT_EQ(answer, Move("c3c4"));
    g_nSyncPly = 0;
    g_bRelayMoves = 0;
}

TEST_F(WaitTest, AnEngineThatIgnoresStopIsGivenUpAfterTheSilence) {
    Load("on-prefix go\nsay info depth 1 score 3 pv h2e2\n");
    g_bMoveNow = 1;
    Search(kStart, "go infinite");
    EXPECT_EQ(answer, 0);
    // "stop" at the start, then again after each run of silent polls before giving up.
    EXPECT_EQ(SentAfterGo(3), (Lines{"stop", "stop", "stop"}));
}

TEST_F(WaitTest, AnEngineThatDiesMidSearchEndsTheWait) {
    Load("on-prefix go\nsay info depth 1 score 3 pv h2e2\nsleep 50\ncrash\n");
    Search(kStart);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(g_bRedEngineLost, 1);
    EXPECT_EQ(ctrl->IsEngineLoaded(1), 0);
    EXPECT_EQ(LastUpdate().records.size(), 1u);  // what came before the crash is kept
}

// An engine that dies while a helper it started still holds its output: its end is noticed by the
// process's end, not the output's (which the helper keeps open), and the helper ends with it.
TEST_F(WaitTest, AnEngineThatDiesWhileItsHelperHoldsTheOutputEndsTheWaitAndTheHelper) {
    Load("on-prefix go\nsay info depth 1 score 3 pv h2e2\nhelper\nsleep 50\ncrash\n");
    Search(kStart);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(g_bRedEngineLost, 1);
    EXPECT_EQ(ctrl->IsEngineLoaded(1), 0);
    std::ifstream helperFile(enginePath + ".helper");
    std::string helper;
    ASSERT_TRUE(helperFile >> helper);
    const std::string stat = "/proc/" + helper + "/stat";
    const auto alive = [&] {
        std::ifstream in(stat);
        std::string pid, name, state;
        return in >> pid >> name >> state && state != "Z";
    };
    for (int i = 0; i < 60000 && alive(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(alive()) << "the helper outlived its engine";
}

TEST_F(WaitTest, HandledBoardClicksDoNotInterruptButOtherRequestsDo) {
    Load("on-prefix go\nsleep 100\nsay bestmove h2e2\non stop\nsay bestmove b2e2\n");
    int clicks = 0;
    services.processBoardClick = [&] {
        ++clicks;
        return 1;
    };
    g_nCtrlEvent = 50;
    Search(kStart);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g_nCtrlEvent, 0);
    EXPECT_EQ(answer, Move("h2e2"));

    // A replay step (result 3) stops the engine: its answer to "stop" is taken.
    Load("on-prefix go\nsay info depth 1 score 3 pv h2e2\non stop\nsay bestmove b2e2\n");
    services.processBoardClick = [] { return 3; };
    g_nCtrlEvent = 50;
    Search(kStart);
    EXPECT_EQ(answer, Move("b2e2"));
    EXPECT_EQ(g_nCtrlState, 22);
    EXPECT_EQ(ctrl->m_bThreadPaused, 1);
}

TEST_F(WaitTest, FloodsOfLinesStayInsideTheTables) {
    // 300 recorded lines, one variation of 400 moves, and a line of 20000 bytes.
    std::string longPv = "info depth 9 score 1 pv";
    for (int i = 0; i < 400; ++i) longPv += i % 2 ? " h0h1" : " h1h0";
    std::string script = "on-prefix go\nflood 300 info depth 7 score 2 time 10 pv h2e2\nsay " + longPv + "\n";
    script += "say info depth 9 score 1 string " + std::string(20000, 'x') + "\nsay bestmove h2e2\n";
    Load(script);
    Search(kStart);
    EXPECT_EQ(answer, Move("h2e2"));
    EngineInfoUpdate update = LastUpdate();
    ASSERT_EQ(update.records.size(), 256u);  // the newest 256 records
    EXPECT_STREQ(update.records.back().depthText, "9");
    EXPECT_EQ(update.line.count, 255);
    EXPECT_EQ(update.line.moves[255], 0);
}

TEST_F(WaitTest, WithoutAnAnalysisPaneOnlyTheStatusIsKept) {
    Load("on-prefix go\nsay info depth 4 score 9 time 10 pv h2e2\nsay bestmove h2e2\n");
    services.analysisPane = nullptr;
    g_bDrawArrow = 1;
    Search(kStart);
    EXPECT_EQ(answer, Move("h2e2"));
    EXPECT_TRUE(pane.Records().empty());
    for (const auto& r : frame.Records()) EXPECT_NE(r.message.id, platform::UM_ENGINEBESTLINE);
}

TEST_F(WaitTest, ArrowsGetTheLineBlockAsACopy) {
    Load("on-prefix go\nsay info depth 4 score 9 time 10 pv h2e2 h9g7\nsay bestmove h2e2\n");
    g_bDrawArrow = 1;
    Search(kStart);
    std::vector<ENGINE_LINE> lines;
    for (const auto& r : frame.Records()) {
        if (r.message.id == platform::UM_ENGINEBESTLINE) lines.push_back(std::any_cast<ENGINE_LINE>(r.message.payload));
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].moves[0], Move("h2e2"));
    EXPECT_EQ(lines[0].moves[1], Move("h9g7"));
    EXPECT_EQ(lines[0].board[MoveFrom(Move("h2e2"))], game->m_board[MoveFrom(Move("h2e2"))]);
}

TEST_F(WaitTest, DeepAnswersAreSubmittedToTheCloudBook) {
    LocalHttpServer server;
    server.route("/lumdex.php", {200, "ok"});
    CloudSubmitter cloud({[&](const char*, const char* key, const std::string& fallback) {
        return std::string(key) == "NetvynUrl" ? server.host() : fallback;
    }});
    services.cloud = &cloud;
    game->m_bookSet.bAutoStudy = 1;
    Load("on-prefix go\nsay info depth 19 score 5 time 9000 pv h2e2\nsay bestmove h2e2\n");
    Search(kStart);
    Load("on-prefix go\nsay info depth 20 score 5 time 5000 pv b2e2 h9g7\nsay bestmove b2e2 ponder h9g7\n");
    Search(kStart);
    cloud.WaitIdle();
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_NE(server.requests()[0].find("move=move:b2e2"), std::string::npos);
    EXPECT_NE(server.requests()[1].find("move=move:h9g7"), std::string::npos);
    EXPECT_EQ(answer, Move("b2e2"));
}

// fairy-stockfish in UCCI mode: the real engine this program is tested against.
class FairyWaitTest : public WaitTest {
protected:
    void LoadFairy() {
        enginePath.clear();
        ctrl = std::make_unique<CEngineCtrl>(EngineFixture::services());
        ASSERT_EQ(ctrl->LoadEngine(SIDE_RED, 2, FairyStockfishPath(), nullptr), 2);
        Engine(SIDE_RED);
    }
    void SearchFairy(const std::string& fen, const std::string& go) {
        ASSERT_EQ(SetPosition(fen.c_str(), game.get()), 1);
        position = "position fen " + fen;
        ctrl->SendCommand(position);
        ctrl->SendCommand(go);
        control::WaitContext context{game.get(), ctrl.get(), &position, nullptr, &services};
        control::WaitEngineMove(context, game->m_board, SideIndex(game->m_nSide), &answer, &ponder, &marked);
        platform::MainBus().DispatchPending();
    }
};

TEST_F(FairyWaitTest, FixedDepthSearchGivesRecordsAndALegalMove) {
    LoadFairy();
    for (const std::string& fen : {kStart, kStartBlack}) {
        SCOPED_TRACE(fen);
        SearchFairy(fen, "go depth 8");
        ASSERT_NE(answer, 0);
        EXPECT_NE(answer, kNoMove);
        EXPECT_EQ(game->GetMoveFlags(static_cast<MOVE>(answer)) & (MF_ILLEGAL | MF_SUICIDE), 0u);
        EngineInfoUpdate update = LastUpdate();
        ASSERT_FALSE(update.records.empty());
        const ENGINE_INFO& deepest = update.records.back();
        EXPECT_STREQ(deepest.depthText, "8");
        EXPECT_FALSE(deepest.line.empty());
        EXPECT_GE(deepest.time, 0.0f);
        // The start position is about level: the sign follows the side, not the engine's view.
        EXPECT_LT(std::abs(deepest.score), 300);
        // The first move of the deepest line is the answer.
        EXPECT_EQ(update.line.moves[0], answer);
        ENGINE_STATUS last = std::any_cast<ENGINE_STATUS>(frame.Records().back().message.payload);
        EXPECT_GT(last.nodes, 0u);
        EXPECT_EQ(last.depth, 8);
    }
}

TEST_F(FairyWaitTest, MateScoreIsFromRedsSide) {
    LoadFairy();
    // Red mates at once with the rook on the back rank; then the same with colours swapped.
    SearchFairy("4k4/R8/1R7/9/9/9/9/9/9/3K5 w - - 0 1", "go depth 4");
    EXPECT_EQ(answer, Move("b7b9"));
    EXPECT_EQ(g_nEngineScore, kMateScore);
    SearchFairy("3k5/9/9/9/9/9/9/1r7/r8/4K4 b - - 0 1", "go depth 4");
    EXPECT_EQ(answer, Move("b2b0"));
    EXPECT_EQ(g_nEngineScore, -kMateScore);
}

TEST_F(FairyWaitTest, MoveTimeAndInfiniteWithStop) {
    LoadFairy();
    auto start = std::chrono::steady_clock::now();
    SearchFairy(kStart, "go movetime 300");
    EXPECT_NE(answer, 0);
    EXPECT_EQ(game->GetMoveFlags(static_cast<MOVE>(answer)) & (MF_ILLEGAL | MF_SUICIDE), 0u);

    // Move now once the engine has started its infinite search.
    services.applyPendingMove = [&] {
        if (g_bEngineThinking) {
            std::lock_guard lock(g_csMoveNow);
            g_bMoveNow = 1;
        }
    };
    SearchFairy(kStart, "go infinite");
    EXPECT_NE(answer, 0);
    EXPECT_EQ(game->GetMoveFlags(static_cast<MOVE>(answer)) & (MF_ILLEGAL | MF_SUICIDE), 0u);
    // The drain took the answer to "stop" well inside its patience.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace engine_wait_cases
}  // namespace
