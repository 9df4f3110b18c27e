// Leagues on their own clocks: every game starts with both sides' full time, whatever the game
// before it used.
#include "play/league/league_fixture.h"

namespace league_test {
namespace {

// Red mates in two: both engines move at once.
const char kRookMate[] = "3ak4/9/9/9/9/9/9/9/4R4/4K4 w - - 0 1";

struct PlayedGame {
    int result = 0;
    double redSeconds = -1, blackSeconds = -1;
    std::string verdict;
};

PlayedGame ReadPlayed(const std::filesystem::path& file) {
    CChessRecord record;
    auto game = std::make_unique<CChessGame>();
    EXPECT_TRUE(record.ReadRecord(*game, ReadBytes(file), file.filename().string()).ok) << file;
    PlayedGame played;
    played.result = record.m_nResult;
    played.redSeconds = std::strtod(record.m_strRedTime.c_str(), nullptr);
    played.blackSeconds = std::strtod(record.m_strBlackTime.c_str(), nullptr);
    if (game->m_nLastPly > 1) played.verdict = game->m_comments[game->m_nLastPly - 1];
    return played;
}

// A round robin of three engines, six games, with one minute a side. Before the league a game
// had used up both sides' time: the league's games must not inherit it, nor one another's.
TEST_F(LeagueGameTest, EveryGameStartsWithBothSidesFullTime) {
    WriteOpenings({kRookMate});
    Prepare({Stockfish("fsf-a"), Stockfish("fsf-b"), Stockfish("fsf-c")});
    leagueClock = true;
    runnerSettings = [](league::LeagueSettings& s) {
        s.period = 0;
        s.baseMinutes = 1;
        s.stepSeconds = s.byoSeconds = s.incrementSeconds = 0;
        return true;
    };
    g_bManualPlay = 1;  // left on by a linked game before
    CTimeCtrl& clocks = doc->Clocks();
    clocks.m_nTimeMode = TM_BASE;
    clocks.m_nSpentRed = clocks.m_nSpentBlack = 59900;
    clocks.m_bOverRed = clocks.m_bOverBlack = 1;
    doc->StartControlThread();
    Ask(9);  // a new league, through its settings
    ASSERT_TRUE(PumpUntil([&] { return runner->Running(); })) << Questions();
    started = true;
    ASSERT_TRUE(WaitForLeagueEnd());
    EXPECT_TRUE(prompter.Asked().empty()) << Questions();

    const auto files = GameFiles(league::kRoundRobinFolder);
    ASSERT_EQ(files.size(), 6u);
    const std::string lostOnTime = Gbk("超时判负");
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const PlayedGame played = ReadPlayed(file);
        EXPECT_EQ(played.result, RESULT_REDWIN) << "red mates; nobody loses on time";
        EXPECT_EQ(played.verdict.find(lostOnTime), std::string::npos) << played.verdict;
        for (double seconds : {played.redSeconds, played.blackSeconds}) {
            EXPECT_GE(seconds, 0.0);
            EXPECT_LT(seconds, 30.0) << "the game's own time, nothing carried";
        }
    }
    EXPECT_EQ(paneShown, 1) << "the pane shows itself when the league starts";
    EXPECT_EQ(timeControls, std::vector<std::string>(6, Gbk("包干制 1+0"))) << "each game shows its time control";
    // Past the end: the clocks are stopped and nothing stands overstepped.
    EXPECT_FALSE(clocks.IsClockRunning());
    EXPECT_EQ(clocks.Over(0) + clocks.Over(1), 0);
    EXPECT_EQ(g_bLeagueRunning, 0);
    EXPECT_EQ(g_bManualPlay, 0);
    const std::string report = ReportText(league::kRoundRobinFolder, league::kRoundRobinReport);
    EXPECT_EQ(report.find(lostOnTime), std::string::npos);
}

}  // namespace
}  // namespace league_test
