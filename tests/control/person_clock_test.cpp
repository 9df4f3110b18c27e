// A person's clock that runs out ends the game there and then, with the verdict of a loss on
// time, whether the engine rests or ponders in the person's time: under a base time, under
// byo-yomi after it, and under periods. fairy-stockfish plays red and moves first; the person,
// black, never moves.
#include "control/control_fixture.h"

#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "core/records/record.h"
#include "platform/format_text.h"
#include "play/verdict_texts.h"

#include <cstdlib>

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace person_clock_cases {

using namespace control_test;

struct RunOut {
    const char* name;
    int timeMode;
    int baseMs, byoMs, periodMoves, periodMs;
    bool ponder;
    int blackHasMs;  // the time black has for its first move
};
void PrintTo(const RunOut& r, std::ostream* os) { *os << r.name; }

class PersonClockTest : public ControlTest, public ::testing::WithParamInterface<RunOut> {
protected:
    // What a display shows of a side's whole time before its first move.
    static std::string FullTime(const RunOut& r) {
        const int seconds = (r.timeMode == TM_PERIODS ? r.periodMs : r.baseMs) / 1000;
        return platform::FormatText("00:00:%02d", seconds);
    }
    // The game's end shown to the user: the verdict with the summary of scores and times.
    int EndingsShown() {
        // 双方实际花费时间
        const std::string summary = Gbk("双方实际花费时间");
        const auto asked = prompter.Asked();
        return static_cast<int>(std::count_if(asked.begin(), asked.end(), [&](const platform::Question& q) {
            return q.text.find(summary) != std::string::npos;
        }));
    }
};

TEST_P(PersonClockTest, APersonWhoseTimeRunsOutLosesThenAndOnce) {
    const RunOut& r = GetParam();
    CTimeCtrl& clocks = doc->Clocks();
    clocks.m_nTimeMode = r.timeMode;
    clocks.m_nBaseTime = r.baseMs;
    clocks.m_nByoTime = r.byoMs;
    clocks.m_nStepTime = clocks.m_nIncrement = 0;
    clocks.m_nPeriodMoves1 = clocks.m_nPeriodMoves2 = r.periodMoves;
    clocks.m_nPeriodTime1 = clocks.m_nPeriodTime2 = r.periodMs;
    clocks.m_nDelayTime = 0;
    clocks.m_bAskForTimeOut = 1;
    clocks.ResetGameClocks();
    Load(SIDE_RED, FairyStockfishPath(), PROTOCOL_UCCI);
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->Ctrl().m_bPonder = r.ponder ? 1 : 0;
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 2; }, 60s)) << "red's engine moved";
    if (r.ponder) {
        ASSERT_TRUE(PumpUntil([&] { return g_nCtrlState == kStatePondering || g_nGameResult != RESULT_NONE; }));
    }

    // Black's clock runs out: red has won on time, and the game is over as any finished game is.
    ASSERT_TRUE(PumpUntil([&] { return g_nGameResult != RESULT_NONE; }, 60s));
    EXPECT_EQ(g_nGameResult, RESULT_REDWIN);
    ASSERT_TRUE(PumpUntil([&] { return EndingsShown() == 1; })) << Questions();
    ASSERT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bEngineThinking == 0; }));
    EXPECT_FALSE(clocks.IsClockRunning());
    EXPECT_EQ(doc->PlayedPly(), 2);
    const std::string verdict = platform::FormatText(play::kLostOnTime, play::kSideNames[1], play::kSideNames[0]);
    const CChessGame& game = doc->Game();
    const std::string& comment = game.m_comments[game.m_nPly - 1];
    EXPECT_EQ(comment.substr(0, verdict.size()), verdict) << comment;
    CChessRecord record;
    auto saved = std::make_unique<CChessGame>();
    ASSERT_TRUE(record.ReadRecordFile(*saved, doc->Saver().Path()).ok);
    EXPECT_EQ(record.m_nResult, RESULT_REDWIN);
    EXPECT_EQ(saved->m_nLastPly, 2);
    // Not before the time was used up: the unfinished move is charged.
    EXPECT_GE(std::strtod(record.m_strBlackTime.c_str(), nullptr) * 1000, r.blackHasMs) << record.m_strBlackTime;

    // Past the end: nothing more is judged or shown. Black's display shows its time run out, and
    // both keep the end through the refreshes a new layout of the board or a settings change
    // makes, though the counters are ready for the next game.
    const std::string shown[2] = {clocks.m_display[0].Text(), clocks.m_display[1].Text()};
    EXPECT_EQ(shown[0], "00:00:00");
    EXPECT_NE(shown[1], FullTime(r));
    const auto until = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < until) platform::PumpMessagesWait(1);
    clocks.LayoutDisplays(clocks.m_rcDisplay[0], clocks.m_rcDisplay[1]);
    doc->OnThreadsHashChanged();
    EXPECT_EQ(EndingsShown(), 1) << Questions();
    EXPECT_EQ(g_nGameResult, RESULT_REDWIN);
    EXPECT_EQ(clocks.m_display[0].Text(), shown[0]);
    EXPECT_EQ(clocks.m_display[1].Text(), shown[1]);
    EXPECT_EQ(doc->PlayedPly(), 2);

    // The next game's clocks show the full time.
    {
        std::lock_guard lock(g_csRequest);
        g_bNewDocument = 1;
    }
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && doc->PlayedPly() == 1; }));
    EXPECT_EQ(clocks.m_display[0].Text(), FullTime(r));
    EXPECT_EQ(clocks.m_display[1].Text(), FullTime(r));
}

// Red's engine has the same clock as the person: eight seconds leave its first move room on a
// loaded machine (with three, it once lost on time before black's clock ran out).
INSTANTIATE_TEST_SUITE_P(Clocks, PersonClockTest,
                         ::testing::Values(RunOut{"BaseTimeEngineRests", TM_BASE, 8000, 0, 0, 0, false, 8000},
                                           RunOut{"BaseTimeEnginePonders", TM_BASE, 8000, 0, 0, 0, true, 8000},
                                           RunOut{"ByoYomiAfterTheBase", TM_BASE, 5000, 3000, 0, 0, true, 8000},
                                           RunOut{"Periods", TM_PERIODS, 0, 0, 20, 8000, false, 8000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace person_clock_cases
}  // namespace
