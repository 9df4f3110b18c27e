// The program closed while a league runs, as the application ends itself: the message bus stops
// waiting, the document ends its threads and engines, then the league and the document go.
// During a search, in the pause between two games and while a game's engines load this ends
// cleanly, leaves no engine behind, and the league resumes in the next session.
#include "app/close_request.h"
#include "league/league_fixture.h"
#include "platform/ticks.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace league_test {
namespace {

// A cannon against a bare king: no mate, games that go on until a draw rule ends them.
const char kLongDraw[] = "4k4/9/9/9/9/9/9/9/4C4/3K5 w - - 0 1";
// Red mates at once: the games end at their first move.
const char kMateInOne[] = "3k5/8R/9/9/9/9/9/9/9/R3K4 w - - 0 1";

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
        runner->KeepForNextSession();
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
        // Each game rated once: the games of the first session, taken from their files, were
        // rated when they were played, and the engine list holds those ratings.
        const std::string report = ReportText(league::kRoundRobinFolder, league::kRoundRobinReport);
        EXPECT_EQ(FinalRatings(report), Sql("select vname, velo from engines order by vname;")) << report;
    }
    // The final standings' "name|rating" rows, by name.
    static std::string FinalRatings(const std::string& report) {
        const std::size_t final = report.rfind("\r\nFinal Result:\r\n");
        if (final == std::string::npos) return "no final result";
        std::istringstream lines(report.substr(final));
        std::vector<std::string> rows;
        std::string line;
        int rules = 0;  // the standings lie between the second and the third rule
        while (std::getline(lines, line) && rules < 3) {
            if (!line.empty() && (line[0] == '-' || line[0] == '=')) {
                ++rules;
                continue;
            }
            if (rules != 2) continue;
            std::istringstream cells(line);
            std::string rank, name, elo;
            cells >> rank >> name >> elo;
            rows.push_back(name + "|" + elo + "\n");
        }
        std::sort(rows.begin(), rows.end());
        std::string text;
        for (const std::string& row : rows) text += row;
        return text;
    }
};

TEST_F(LeagueShutdownTest, ClosedDuringASearch) {
    DrawAfterMoves(30);
    StartFromFiles();
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() >= 5; }, 240s));
    CloseProgram();
    ExpectResumable();
}

// Moves of a record file in coordinates, and its used times.
struct Kept {
    std::vector<std::string> moves;
    double redSeconds = 0, blackSeconds = 0;
    int result = -1;
};

Kept ReadKept(const std::filesystem::path& file) {
    CChessRecord record;
    auto game = std::make_unique<CChessGame>();
    EXPECT_TRUE(record.ReadRecord(*game, ReadBytes(file), file.filename().string()).ok) << file;
    Kept kept;
    for (int ply = 1; ply < game->m_nLastPly; ++ply) kept.moves.push_back(MoveToIccs(game->m_history[ply] & 0xFFFF));
    kept.redSeconds = std::strtod(record.m_strRedTime.c_str(), nullptr);
    kept.blackSeconds = std::strtod(record.m_strBlackTime.c_str(), nullptr);
    kept.result = record.m_nResult;
    return kept;
}

// Closed in the middle of a game on the league's clocks: the next session goes on with that game
// from its last position with the time each side had used, not from its opening.
TEST_F(LeagueShutdownTest, ClosedMidGameTheNextSessionGoesOnFromItsLastPosition) {
    // On the league's minute each move takes its time: ply 9 is reached long before the draw.
    DrawAfterMoves(10);
    leagueClock = true;  // in this session and the next
    SettingFile settings;
    for (const auto& [key, value] : {std::pair<const char*, int>{"bPeriod", 0},
                                     {"LimitTime", 1},
                                     {"StepTime", 0},
                                     {"ByoTime", 0},
                                     {"IncrementTime", 0}})
        settings.WriteSettingInt("LeagueMatch", key, value);
    StartFromFiles();
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() >= 9; }, 240s));
    CloseProgram();

    auto files = GameFiles(league::kRoundRobinFolder);
    ASSERT_EQ(files.size(), 1u) << "the game under way is kept";
    const Kept partial = ReadKept(files[0]);
    EXPECT_EQ(partial.result, 0);
    ASSERT_GE(partial.moves.size(), 8u);
    EXPECT_GT(partial.redSeconds + partial.blackSeconds, 0.0) << "with its clocks";

    ExpectResumable();
    files = GameFiles(league::kRoundRobinFolder);
    const auto same = std::find_if(files.begin(), files.end(), [&](const auto& f) {
        const Kept k = ReadKept(f);
        return k.moves.size() > partial.moves.size() &&
               std::equal(partial.moves.begin(), partial.moves.end(), k.moves.begin());
    });
    ASSERT_NE(same, files.end()) << "a finished game begins with the kept game's moves";
    const Kept finished = ReadKept(*same);
    EXPECT_GE(finished.redSeconds, partial.redSeconds) << "red's clock went on from what it had used";
    EXPECT_GE(finished.blackSeconds, partial.blackSeconds);
    const std::string report = ReportText(league::kRoundRobinFolder, league::kRoundRobinReport);
    EXPECT_NE(report.find("\r\nFinal Result:\r\n"), std::string::npos) << "the league ended whole";
}

TEST_F(LeagueShutdownTest, ClosedInThePauseBetweenGames) {
    WriteOpenings({kMateInOne});
    SettingFile().WriteSettingInt("LeagueMatch", "MatchPauseTime", 1);
    depth = 1;
    StartFromFiles();
    ASSERT_TRUE(PumpUntil([&] { return notices.size() == 1; }, 240s));
    CloseProgram();
    // The pause is in minutes: the next session plays on without one.
    SettingFile().WriteSettingInt("LeagueMatch", "MatchPauseTime", 0);
    ExpectResumable();
}

// The window thread as the program runs it: the event loop at the top delivers the bus's messages
// and the calls put off to a later turn (the zero timers); a message-pumping wait runs the event
// loop's own events too, and that is where the window's close arrives while engines load.
class LeagueCloseTest : public LeagueShutdownTest {
protected:
    void SetUp() override {
        LeagueShutdownTest::SetUp();
        // The close comes while engines load, before a game's first move or after a game's end:
        // what the games hold does not matter, and short ones make the next session short too.
        WriteOpenings({kMateInOne});
        platform::MainBus().SetEventLoopPump([this] { EventLoopEvents(); });
    }
    void TearDown() override {
        platform::MainBus().SetEventLoopPump({});
        LeagueShutdownTest::TearDown();
    }
    void EventLoopEvents() {
        if (closeWhen && closeWhen()) {
            closeWhen = nullptr;
            closedUnderAWait = platform::MainBus().Pumping();
            programClose.Ask();
        }
        std::vector<std::function<void()>> calls;
        calls.swap(laterCalls);
        for (auto& call : calls) call();
    }
    bool RunEventLoopUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 240s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            platform::SleepMs(1);
            platform::MainBus().DispatchPending();
            EventLoopEvents();
        }
        return true;
    }
    // The program's close during the load of the engines of the given game of the league.
    void CloseWhileEnginesLoad(int game) {
        closeWhen = [this, game] { return busyShown == game && doc->Ctrl().m_nRunning != 0; };
        doc->StartControlThread();
        Ask(11);
        ASSERT_TRUE(RunEventLoopUntil([&] { return programShutdowns > 0; }));
        EXPECT_TRUE(closedUnderAWait) << "the close arrived while the engines loaded";
        EXPECT_EQ(programShutdowns, 1);
        EXPECT_TRUE(prompter.Asked().empty()) << "a load cut short by the close is no failure to report";
    }
    void ShutDown() {
        EXPECT_FALSE(platform::MainBus().Pumping()) << "the shutdown runs from the event loop, under no wait";
        ++programShutdowns;
        CloseProgram();
    }

    std::function<bool()> closeWhen;
    bool closedUnderAWait = false;
    int programShutdowns = 0;
    std::vector<std::function<void()>> laterCalls;
    CloseRequest programClose{[this] { ShutDown(); },
                              [this](std::function<void()> call) { laterCalls.push_back(std::move(call)); }};
};

// The control thread waits for the window thread to set up the first game: a shutdown under the
// load would wait for that thread forever.
TEST_F(LeagueCloseTest, ClosedWhileTheFirstGamesEnginesLoad) {
    CloseWhileEnginesLoad(1);
    EXPECT_TRUE(GameFiles(league::kRoundRobinFolder).empty()) << "no game was begun";
    ExpectResumable();
}

// The next game is set up from the event loop: a shutdown under the load would take the league
// and the document away from under it.
TEST_F(LeagueCloseTest, ClosedWhileALaterGamesEnginesLoad) {
    depth = 1;
    CloseWhileEnginesLoad(2);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(GameFiles(league::kRoundRobinFolder).size(), 1u) << "the first game stands, the second was not begun";
    ExpectResumable();
}

}  // namespace
}  // namespace league_test
