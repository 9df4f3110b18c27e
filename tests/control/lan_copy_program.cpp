// The other copy of the program in the LAN tests (lan_copies.h): a document with the real control
// thread and fairy-stockfish, in a process of its own. It connects to the test's copy as its plan
// says, plays its side to the end, leaves the record it saved beside the plan and ends when the
// test's copy leaves. When its engine is a strict one, it also sees to it that the engine rests from
// the game's end. A failure shows in its output and its exit code, which the test reads.
#include "control/lan_copies.h"
#include "control/lan_fixture.h"

#include "common/test_paths.h"
#include "online/lan_session.h"

#include <filesystem>

namespace {

using namespace control_test;

class LanCopy : public LanFixture {
protected:
    void SetUp() override {
        LanFixture::SetUp();
        watch.SetFallback(platform::Answer::Yes);
        platform::InstallPrompter(&watch);
    }

    EndBoxWatch watch{platform::MainBus()};
};

TEST_F(LanCopy, PlaysItsSideToTheEndAndLeavesItsRecord) {
    const char* planPath = std::getenv(kCopyPlanVariable);
    ASSERT_NE(planPath, nullptr) << "run by the LAN tests with a plan";
    const CopyPlan plan = ReadPlan(planPath);
    ApplyClock(doc->Clocks(), plan);
    const int side = plan.side == 1 ? SIDE_RED : SIDE_BLACK;
    if (plan.enginePath.empty()) {
        Load(side, FairyStockfishPath(), PROTOCOL_UCCI);
    } else {
        Load(side, plan.enginePath, PROTOCOL_UCI);
        watch.WatchEngine(plan.enginePath);
    }
    doc->StartControlThread();
    ASSERT_TRUE(doc->Lan().Start({0, plan.side, 0x7F000001u, plan.port}));
    ASSERT_TRUE(PumpUntil([&] { return doc->Lan().Connected(); }, 60s));
    // The game runs and ends; the sanitizers' builds play it many times slower.
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() > 1; }, 120s));
    ASSERT_TRUE(PumpUntil([&] { return watch.EndsShown() > 0 && doc->Flags().lanIdle; }, 600s));
    EXPECT_EQ(watch.BusyAtTheEnd(), "") << "the engine searched on while the end was shown";
    ASSERT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bEngineThinking == 0; }));
    const std::filesystem::path saved = doc->Saver().Path();
    ASSERT_FALSE(saved.empty());
    const std::filesystem::path folder(plan.outFolder);
    std::filesystem::copy_file(saved, folder / saved.filename(), std::filesystem::copy_options::overwrite_existing);
    // The record's name goes in whole or not at all: the test polls for the file and reads it as
    // soon as it is there.
    const std::filesystem::path unfinished = folder / "saved.txt.part";
    {
        std::ofstream name(unfinished);
        name << saved.filename().string() << '\n';
        ASSERT_TRUE(name.flush()) << unfinished;
    }
    std::filesystem::rename(unfinished, folder / "saved.txt");
    // The test's copy reads the record and leaves.
    ASSERT_TRUE(PumpUntil([&] { return !doc->Lan().Running(); }, 600s));
    EXPECT_EQ(watch.SentAfterTheEnd(), "") << "the engine heard more of the game after its end";
}

}  // namespace
