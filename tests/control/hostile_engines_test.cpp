// Engines that misbehave against the real control thread: an answer that is no legal move, an
// engine that goes on printing after its answer, and one that floods lines and ignores "stop".
// The game goes on or ends with a verdict, and shutdown stays prompt.
#include "control/control_fixture.h"

#include "engine/engine_output.h"
#include "engine/engine_text_log.h"
#include "platform/format_text.h"
#include "play/verdict_texts.h"

namespace {

using namespace control_test;

struct IllegalAnswer {
    const char* name;
    const char* answer;  // red's engine's whole answer line
};

void PrintTo(const IllegalAnswer& c, std::ostream* os) { *os << c.name; }

class IllegalAnswers : public ControlTest, public ::testing::WithParamInterface<IllegalAnswer> {};

// Asked again, the engine would give the same answer for ever: its side loses instead.
TEST_P(IllegalAnswers, TheEnginesIllegalAnswerLosesTheGame) {
    const std::string path = Fake(std::string("on-prefix go\nsay ") + GetParam().answer + "\n");
    Load(SIDE_RED, path);
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([] { return g_nGameResult != 0; })) << "the game ends";
    EXPECT_EQ(g_nGameResult, RESULT_BLACKWIN);
    ASSERT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bCtrlBusy == 1; }));
    EXPECT_EQ(doc->PlayedPly(), 1) << "nothing was played";
    const std::string verdict = platform::FormatText(play::kIllegalMove, play::kSideNames[1], play::kSideNames[0]);
    const auto asked = prompter.Asked();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text.substr(0, verdict.size()), verdict);
}

const IllegalAnswer kIllegalAnswers[] = {
    {"black_piece", "bestmove h9g7"},
    {"empty_square", "bestmove e5e4"},
    {"no_such_square", "bestmove z0k9"},
    {"no_move_text", "bestmove"},
};
INSTANTIATE_TEST_SUITE_P(ControlTest, IllegalAnswers, ::testing::ValuesIn(kIllegalAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// What comes after the answer is read only as far as it is already there, so the answer is
// played however long the engine goes on.
TEST_F(ControlTest, AnAnswerFollowedByEndlessOutputIsPlayed) {
    const std::string path = Fake(
        "on-prefix go\n"
        "say info depth 1 score 5 pv h2e2\n"
        "say bestmove h2e2\n"
        "babble info string still talking\n");
    Load(SIDE_RED, path);
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 2; }, kEngineHang));
    EXPECT_EQ(PlayedAt(1), IccsToMove("h2e2"));
    doc->StopAll();
    EXPECT_TRUE(doc->ControlThreadEnded());
    EXPECT_TRUE(ChildPids().empty()) << "the engine was ended";
}

// The windows of the flood test: each keeps only how many messages it took, how many engine
// lines reached it and the last analysis it was given.
class TallyWindow : public platform::MessageTarget {
public:
    platform::LResult OnMessage(platform::Message& message) override {
        ++messages;
        if (const auto* lines = std::any_cast<EngineTextLines>(&message.payload)) engineLines += lines->size();
        if (const auto* update = std::any_cast<EngineInfoUpdate>(&message.payload))
            analysisRecords = update->records.size();
        return 0;
    }
    std::size_t messages = 0, engineLines = 0, analysisRecords = 0;
};

class FloodTest : public ControlTest {
protected:
    void SetUp() override {
        platform::MainBus().Attach(analysis);
        platform::MainBus().Attach(output);
        ControlTest::SetUp();
    }
    void TearDown() override {
        ControlTest::TearDown();
        platform::MainBus().Detach(analysis);
        platform::MainBus().Detach(output);
    }
    void AddWindows(CChessDoc::Windows& windows) override { windows.control.analysisPane = &analysis; }
    TallyWindow analysis, output;
};

// An engine prints info lines with variations as fast as it is read, for ten seconds, while the
// windows take their messages only ten times a second: what waits for them stays a few messages
// (each window's newest copy of the status, the analysis and the lines not yet shown), not one
// per line, and the engine's answer is played when it comes.
TEST_F(FloodTest, AnEngineFloodingInfoLinesFillsNoQueueAndItsAnswerIsPlayed) {
    const std::string path = Fake(
        "on-prefix go\n"
        "flood-for 10000 info depth 12 seldepth 20 score 33 time 500 nodes 900000 nps 1800000 pv h2e2 h9g7 b0c2 "
        "b9c7 a0b0 a9b9\n"
        "say bestmove h2e2\n");
    Load(SIDE_RED, path);
    doc->Ctrl().m_hNotify[CEngineCtrl::NOTIFY_ENGINE_OUTPUT] = &output;
    g_bDrawArrow = 1;
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->StartControlThread();
    std::size_t mostAtOnce = 0;
    const auto deadline = std::chrono::steady_clock::now() + kEngineHang;
    while (doc->PlayedPly() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);  // the window thread is busy elsewhere meanwhile
        mostAtOnce = std::max(mostAtOnce, platform::MainBus().DispatchPending());
    }
    ASSERT_EQ(doc->PlayedPly(), 2) << "the answer was played";
    EXPECT_EQ(PlayedAt(1), IccsToMove("h2e2"));
    // Posts that are not the engine's (the clocks' and the turn's) wait beside them, more of them
    // when a loaded machine holds the test thread longer than its 100 ms; one post per engine line
    // left tens of thousands waiting.
    EXPECT_LE(mostAtOnce, 64u) << "messages waiting for the windows at once";
    // The lines did come, many at a time, and the analysis holds the newest records.
    EXPECT_GT(output.engineLines, output.messages * 10);
    EXPECT_EQ(analysis.analysisRecords, static_cast<std::size_t>(EngineInfoTable::kMaxRecords));
    doc->StopAll();
}

// Told to move now, the engine floods lines and never answers: the drain gives it up after its
// time, as it gives up a silent one, and the program quits at once afterwards.
TEST_F(ControlTest, AnEngineThatFloodsAndIgnoresStopIsGivenUp) {
    control::waitTimings().drainGiveUpMs = 300;
    const std::string path = Fake(
        "on-prefix go\n"
        "say info depth 1 score 5 pv h2e2\n"
        "babble info depth 1 score 5 pv h2e2\n");
    Load(SIDE_RED, path);
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([] { return g_bEngineThinking != 0; }));
    Request(g_bMoveNow, 1, g_csMoveNow);
    // The wait gave up: the thread has left the turn with nothing played.
    ASSERT_TRUE(
        PumpUntil([] { return ReadLocked(g_csMoveNow, g_bMoveNow) == 0 && g_bEngineThinking == 0; }, kEngineHang));
    EXPECT_EQ(doc->PlayedPly(), 1);
    // The engine is a process of its own: on a loaded machine it may not yet have read the line.
    EXPECT_TRUE(PumpUntil([&] { return Received(path, "stop"); }));
    doc->StopAll();
    EXPECT_TRUE(doc->ControlThreadEnded());
    EXPECT_TRUE(ChildPids().empty()) << "the engine was ended";
}

// Shutting down while the engine floods and ignores "stop" does not wait for the drain's
// patience: the thread's wait gives up at once and the engine is ended.
TEST_F(ControlTest, StopAllEndsAnEngineThatFloodsAndIgnoresStop) {
    const std::string path = Fake("on-prefix go\nbabble info depth 1 score 5 pv h2e2\n");
    Load(SIDE_RED, path);
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([] { return g_bEngineThinking != 0; }));
    doc->StopAll();
    EXPECT_TRUE(doc->ControlThreadEnded());
    EXPECT_TRUE(ChildPids().empty()) << "the engine was ended";
}

}  // namespace
