// The program closed while a league runs, as the application ends itself: the message bus stops
// waiting, the document ends its threads and engines, then the league and the document go.
// During a search and in the pause between two games this ends cleanly, leaves no engine
// behind, and the league resumes in the next session.
#include "play/league/league_fixture.h"

namespace league_test {
namespace {

// A cannon against a bare king: no mate, long games.
const char kLongDraw[] = "4k4/9/9/9/9/9/9/9/4C4/3K5 w - - 0 1";

class LeagueShutdownTest : public LeagueGameTest {
protected:
    void SetUp() override {
        LeagueGameTest::SetUp();
        WriteOpenings({kLongDraw});
        Prepare({Stockfish("fsf-a"), Stockfish("fsf-b")});
    }
    void TearDown() override {
        platform::MainBus().EndShutdown();
        LeagueGameTest::TearDown();
    }
    // What the application's shutdown does, in its order.
    void CloseProgram() {
        platform::MainBus().BeginShutdown();
        doc->OnCloseDocument();
        platform::MainBus().Detach(*runner);
        pane.runner = nullptr;
        runner.reset();
        doc.reset();
    }
    // The next session resumes the league from its files and plays it to its end.
    void ExpectResumable() {
        platform::MainBus().EndShutdown();
        ResetSharedWords();
        EXPECT_TRUE(PumpUntil([&] { return ChildPids().empty(); }, 60s)) << "no engine left running";
        RecreateDocument();
        depth = 1;
        Prepare({{"fsf-a", "engines/fsf-a"}, {"fsf-b", "engines/fsf-b"}});
        started = false;
        StartFromFiles();
        ASSERT_TRUE(WaitForLeagueEnd());
        EXPECT_EQ(GameFiles(league::kRoundRobinFolder).size(), 2u);
        for (const auto& file : GameFiles(league::kRoundRobinFolder)) EXPECT_NE(ReplayRecord(file), 0) << file;
    }
};

TEST_F(LeagueShutdownTest, ClosedDuringASearch) {
    StartFromFiles();
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() >= 5; }, 240s));
    CloseProgram();
    ExpectResumable();
}

TEST_F(LeagueShutdownTest, ClosedInThePauseBetweenGames) {
    SettingFile().WriteSettingInt("LeagueMatch", "MatchPauseTime", 1);
    depth = 1;
    StartFromFiles();
    ASSERT_TRUE(PumpUntil([&] { return notices.size() == 1; }, 240s));
    CloseProgram();
    ExpectResumable();
}

}  // namespace
}  // namespace league_test
