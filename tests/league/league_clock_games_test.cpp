// Leagues on their own clocks: every game starts with both sides' full time, whatever the game
// before it used, and an engine is charged the time it thinks, not the program's own work.
#include "league/league_fixture.h"

#include <stdlib.h>

#include <array>
#include <fstream>
#include <map>
#include <numeric>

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
    ASSERT_EQ(timeControls.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(timeControls.begin(), timeControls.begin() + 6),
              std::vector<std::string>(6, Gbk("包干制 1+0")))
        << "each game shows its time control";
    EXPECT_NE(timeControls.back(), Gbk("包干制 1+0")) << "and the league's end the user's";
    // Past the end: the clocks are stopped and nothing stands overstepped.
    EXPECT_FALSE(clocks.IsClockRunning());
    EXPECT_EQ(clocks.Over(0) + clocks.Over(1), 0);
    EXPECT_EQ(g_bLeagueRunning, 0);
    EXPECT_EQ(g_bManualPlay, 0);
    const std::string report = ReportText(league::kRoundRobinFolder, league::kRoundRobinReport);
    EXPECT_EQ(report.find(lostOnTime), std::string::npos);
}

// The user plays on 28 minutes and 260 s a step with an engine loaded for red and a person
// named for black; a league on one minute runs to its end. Then the user's next game is the
// user's again: the clock, the engine, the players. Until the user starts it, the clocks show the
// league's last game, which stays on the board.
TEST_F(LeagueGameTest, AfterTheLeagueTheUsersClockEnginesAndSidesComeBack) {
    WriteOpenings({kRookMate});
    Prepare({Stockfish("fsf-a"), Stockfish("fsf-b")});
    const Entry mine = Stockfish("my-engine");
    leagueClock = true;
    runnerSettings = [](league::LeagueSettings& s) {
        s.period = 0;
        s.baseMinutes = 1;
        s.stepSeconds = s.byoSeconds = s.incrementSeconds = 0;
        return true;
    };
    CTimeCtrl& clocks = doc->Clocks();
    SearchModeSettings users;
    users.searchMode = 6;
    users.baseMinutes = 28;
    users.stepSeconds = 260;
    users.byoSeconds = 15;
    users.incrementSeconds = 3;
    clocks.LoadSearchMode(users);
    CEngineCtrl& ctrl = doc->Ctrl();
    ASSERT_GT(ctrl.LoadEngine(SIDE_RED, mine.protocol, mine.path, nullptr), 0);
    ctrl.ChangePlayers([](std::array<CPlayer, 2>& cur) {
        cur[0].m_nType = PLAYER_HUMAN;
        cur[0].m_strName = "Player One";
        cur[1].m_nType = PLAYER_HUMAN;
    });
    const std::string usersEngine = ctrl.CurrentPlayer(1).m_strName;
    std::array<std::string, 2> shownAtResult;
    onResult = [&] {
        for (int s = 0; s < 2; ++s) shownAtResult[s] = clocks.m_display[s].Text();
    };
    doc->StartControlThread();
    Ask(9);
    ASSERT_TRUE(PumpUntil([&] { return runner->Running(); })) << Questions();
    started = true;
    ASSERT_TRUE(WaitForLeagueEnd());
    EXPECT_TRUE(prompter.Asked().empty()) << Questions();
    ASSERT_EQ(GameFiles(league::kRoundRobinFolder).size(), 2u);

    // At the league's end and again in the user's new game (文件 > 新建).
    for (const bool atTheEnd : {true, false}) {
        SCOPED_TRACE(atTheEnd ? "at the league's end" : "in the new game");
        for (int s = 0; s < 2; ++s) {
            if (!atTheEnd) {
                EXPECT_EQ(clocks.m_display[s].Text(), "00:28:00") << s;
                continue;
            }
            // The league's last game on its one minute a side, as its end left the clocks.
            EXPECT_EQ(clocks.m_display[s].Text(), shownAtResult[s]) << s;
            EXPECT_NE(clocks.m_display[s].Text(), "00:28:00") << s;
        }
        EXPECT_EQ(clocks.m_nTimeMode, TM_BASE);
        EXPECT_EQ(clocks.m_nBaseTime, 28 * 60000);
        EXPECT_EQ(clocks.m_nStepTime, 260000);
        EXPECT_EQ(clocks.m_nByoTime, 15000);
        EXPECT_EQ(clocks.m_nIncrement, 3000);
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(clocks.m_nLeft[s], 28 * 60000);
            EXPECT_EQ(clocks.m_nUsed[s], 0);
        }
        ASSERT_FALSE(timeControls.empty());
        EXPECT_EQ(timeControls.back().find(Gbk("1+0")), std::string::npos) << timeControls.back();
        EXPECT_TRUE(ctrl.IsEngineLoaded(1)) << "the user's engine is loaded again";
        EXPECT_EQ(ctrl.CurrentPlayer(1).m_strName, usersEngine);
        EXPECT_EQ(ctrl.CurrentPlayer(1).m_strPath, mine.path);
        EXPECT_FALSE(ctrl.IsEngineLoaded(0)) << "no league engine stays behind";
        EXPECT_EQ(ctrl.CurrentPlayer(0).m_strName, "Player One");
        EXPECT_EQ(ctrl.m_nEngineSides, 0);
        EXPECT_EQ(g_bLeagueRunning, 0);
        Request(g_bNewDocument, 1);
        ASSERT_TRUE(PumpUntil([] { return ReadLocked(g_csRequest, g_bNewDocument) == 0; }));
    }
    // The user's engine takes red in the user's game, on the user's clock.
    Request(g_nEngineSideRequest, SIDE_RED);
    EXPECT_TRUE(PumpUntil([&] { return g_bEngineThinking != 0; })) << "the user's engine thinks";
    EXPECT_TRUE(clocks.IsClockRunning());
    EXPECT_EQ(clocks.m_nBaseTime, 28 * 60000);
    EXPECT_EQ(ctrl.CurrentPlayer(1).m_strName, usersEngine);
}

// The engines think behind thinking_stamps, which writes down how long each really thought for
// each move (from the "go" it got to the "bestmove" it gave); the league's engine entries are
// links to it under the engines' names.
class ChargedLeagueTest : public LeagueGameTest {
protected:
    void SetUp() override {
        LeagueGameTest::SetUp();
        std::filesystem::create_directories(folder.path() + "stamps");
        setenv("THINKING_STAMPS_DIR", (folder.path() + "stamps").c_str(), 1);
        setenv("THINKING_STAMPS_ENGINE", FairyStockfishPath().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("THINKING_STAMPS_DIR");
        unsetenv("THINKING_STAMPS_ENGINE");
        LeagueGameTest::TearDown();
    }
    Entry Stamped(const std::string& name) {
        std::filesystem::create_directories(folder.path() + "engines");
        const std::string stamps = (std::filesystem::path(FakeEnginePath()).parent_path() / "thinking_stamps").string();
        std::filesystem::create_symlink(stamps, folder.path() + "engines/" + name);
        return {name, "engines/" + name, PROTOCOL_UCCI};
    }
    // The thinking times (ms) an engine's stamps gained since the last call.
    std::vector<double> NewThinking(const std::string& engine) {
        std::ifstream in(folder.path() + "stamps/" + engine + ".txt");
        std::vector<double> all;
        for (long long us; in >> us;) all.push_back(us / 1000.0);
        std::size_t& read = stampsRead[engine];
        std::vector<double> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(read, all.size())), all.end());
        read = all.size();
        return fresh;
    }

    struct Side {
        std::vector<double> charged, thought;  // ms per move, in order
        bool lostOnTime = false;
    };
    struct Game {
        Side sides[2];  // black, red
        std::string verdict;
    };
    // Taken at each result, while the game is on the board and its engines still run.
    void TakeGame() {
        const CChessGame& game = doc->Game();
        Game g;
        int side = game.m_nStartSide >> 5 & 1;
        for (int ply = 1; ply < game.m_nLastPly; ++ply, side = 1 - side)
            g.sides[side].charged.push_back(game.m_moveTime[ply]);
        const CEngineCtrl& ctrl = doc->Ctrl();
        for (int s = 0; s < 2; ++s) g.sides[s].thought = NewThinking(league::Trimmed(ctrl.CurrentPlayer(s).m_strName));
        g.verdict = game.m_comments[game.m_nLastPly - 1];
        const int result = g_nGameResult;
        if (g.verdict.find(Gbk("超时判负")) != std::string::npos)
            g.sides[result == RESULT_REDWIN ? 0 : 1].lostOnTime = true;
        games.push_back(g);
    }

    std::map<std::string, std::size_t> stampsRead;
    std::vector<Game> games;
};

double Sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// Two engines play each other twice from the opening position on one-minute clocks, to the end
// of each game. The clock charges each move what the engine thought, from its "go" to its answer,
// and nothing of the program's own work after the answer (reading the engine's last lines,
// playing and showing the move); so no engine loses on time before it has thought its minute.
TEST_F(ChargedLeagueTest, EnginesAreChargedWhatTheyThinkAndFlaggedOnlyAfterTheirMinute) {
    WriteOpenings({league::kStartFen});
    SettingFile settings;
    for (const auto& [key, value] : {std::pair<const char*, int>{"bPeriod", 0},
                                     {"LimitTime", 1},
                                     {"StepTime", 0},
                                     {"ByoTime", 0},
                                     {"IncrementTime", 0},
                                     {"bAutoDraw", 1},
                                     {"DrawRound", 8},
                                     {"DrawScore", 10000}})
        settings.WriteSettingInt("LeagueMatch", key, value);
    Prepare({Stamped("fsf-a"), Stamped("fsf-b")});
    leagueClock = true;
    onResult = [this] { TakeGame(); };
    StartFromFiles();
    ASSERT_TRUE(WaitForLeagueEnd());
    EXPECT_TRUE(prompter.Asked().empty()) << Questions();

    ASSERT_EQ(games.size(), 2u);
    for (const Game& g : games) {
        SCOPED_TRACE(g.verdict);
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(s == 1 ? "red" : "black");
            const Side& side = g.sides[s];
            ASSERT_FALSE(side.charged.empty());
            ASSERT_EQ(side.charged.size(), side.thought.size()) << "every move charged was an engine's answer";
            const double charged = Sum(side.charged), thought = Sum(side.thought);
            EXPECT_GE(charged + 1.0 * side.charged.size(), thought) << "nothing of the thinking goes uncharged";
            // The answer's trip through the pipes only: the program's own work after an answer
            // took a tenth of a second and more per move.
            EXPECT_LT((charged - thought) / side.charged.size(), 50.0) << charged << " ms charged for " << thought;
            if (side.lostOnTime) {
                EXPECT_GE(thought, 60000.0) << "flagged only after its minute";
            }
        }
    }
}

}  // namespace
}  // namespace league_test
