// Whole leagues of real engines through the real control thread: a round robin of three
// fairy-stockfish entries to its final result, a pause and its resumption, a failed engine
// load and an engine that crashes in the middle of its games.
#include "league/league_fixture.h"

#include "platform/format_text.h"
#include "play/verdict_texts.h"

#include <memory>
#include <set>
#include <string>

namespace league_test {
namespace {

const char kMateInOne[] = "3k5/8R/9/9/9/9/9/9/9/R3K4 w - - 0 1";
const char kStalemate[] = "3k5/9/9/9/5PR2/9/9/9/9/4K4 w - - 0 1";
const char kRookEnding[] = "3ak4/9/9/9/9/9/9/9/4R4/4K4 w - - 0 1";
// A cannon against a bare king: no mate, so the game runs to the natural move limit.
const char kLongDraw[] = "4k4/9/9/9/9/9/9/9/4C4/3K5 w - - 0 1";

std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(LeagueGameTest, RoundRobinOfThreeEnginesRunsToTheFinalResult) {
    WriteOpenings({kMateInOne, kStalemate, kRookEnding});
    Prepare({Stockfish("fsf-a"), Stockfish("fsf-b"), Stockfish("fsf-c")});
    StartFromFiles();
    ASSERT_TRUE(WaitForLeagueEnd());
    EXPECT_TRUE(prompter.Asked().empty());

    const std::string report = ReportText(league::kRoundRobinFolder, league::kRoundRobinReport);
    EXPECT_NE(report.find("\r\nFinal Result:\r\n"), std::string::npos);
    EXPECT_TRUE(EndsWith(report, Crlf(league::kLeagueEnded)));
    EXPECT_EQ(report.find(Crlf(league::kLeagueAborted)), std::string::npos);
    // Six games, each with its result line and a record that replays.
    const auto files = GameFiles(league::kRoundRobinFolder);
    ASSERT_EQ(files.size(), 6u);
    int points = 0;
    std::set<std::string> engines;
    for (const CPlayer& p : runner->Players()) engines.insert(p.m_strName);
    for (const auto& file : files) {
        const int result = ReplayRecord(file);
        EXPECT_GE(result, 1) << file;
        EXPECT_LE(result, 3) << file;
        // Each side's engine is named, also black's where red mated at once and it never moved.
        CChessRecord record;
        auto game = std::make_unique<CChessGame>();
        ASSERT_TRUE(record.ReadRecord(*game, ReadBytes(file), file.filename().string()).ok) << file;
        EXPECT_TRUE(engines.contains(record.m_strRed)) << file << ": " << record.m_strRed;
        EXPECT_TRUE(engines.contains(record.m_strBlack)) << file << ": " << record.m_strBlack;
        EXPECT_NE(record.m_strRed, record.m_strBlack) << file;
    }
    for (const CPlayer& p : runner->Players()) points += p.m_nScore;
    EXPECT_EQ(points, 12);
    EXPECT_EQ(notices.size(), 6u);
    EXPECT_EQ(shutdowns, 0) << "the shut-down setting is off";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], ScheduleFolder(league::kRoundRobinFolder) + league::kRoundRobinReport);
    // The order file holds the openings of the six slots.
    EXPECT_EQ(league::ReadOrderFile(ScheduleFolder(league::kRoundRobinFolder) + "rnd.txt").size(), 6u);

    // The engine list keeps the games and ratings, and every participant's K factor is 10.
    EXPECT_EQ(Sql("select sum(vwinc + vdrawc + vfailc), min(vk), max(vk) from engines;"), "12|10|10\n");
    EXPECT_EQ(Sql("select sum(vscore) from engines;"), "12\n");

    // While each game was played the pane showed that game's opening, the one its record names.
    ASSERT_EQ(titles.size(), 6u);
    for (const Title& t : titles) {
        const std::size_t open = t.recordPath.rfind("(0000");
        ASSERT_NE(open, std::string::npos) << t.recordPath;
        EXPECT_EQ(std::atoi(t.recordPath.c_str() + open + 1), t.paneOpening) << t.recordPath;
    }

    // The league's ratings are the engine list's. Opened again, the league takes every game from
    // its file: each counts in the standings, but was rated when it was played, so no rating moves.
    const auto ratings = [&] {
        std::vector<CPlayer> players = runner->Players();
        std::sort(players.begin(), players.end(),
                  [](const CPlayer& a, const CPlayer& b) { return a.m_strName < b.m_strName; });
        std::string rows;
        for (const CPlayer& p : players) rows += p.m_strName + "|" + std::to_string(p.m_nElo) + "\n";
        return rows;
    };
    const std::string rated = Sql("select vname, velo from engines order by vname;");
    EXPECT_EQ(ratings(), rated);
    started = false;
    Ask(11);
    ASSERT_TRUE(PumpUntil([&] { return runner->Running() || opened.size() == 2; }));
    started = true;
    ASSERT_TRUE(WaitForLeagueEnd());
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(ratings(), rated) << "the report rates each game once";
    EXPECT_EQ(Sql("select vname, velo from engines order by vname;"), rated);
    points = 0;
    for (const CPlayer& p : runner->Players()) points += p.m_nScore;
    EXPECT_EQ(points, 12) << "the games from their files count in the standings";

    // Engines chosen afterwards for the next league leave the finished one as it was shown.
    const league::LeagueSnapshot finished = runner->Snapshot();
    managerChoice = {runner->Players()[0], runner->Players()[1]};
    managerChoice[0].m_strName = managerChoice[0].m_strUniqueName = "next-a";
    managerChoice[1].m_strName = managerChoice[1].m_strUniqueName = "next-b";
    runner->ChooseParticipants();
    const league::LeagueSnapshot after = runner->Snapshot();
    ASSERT_EQ(after.slotLines.size(), finished.slotLines.size());
    for (std::size_t i = 0; i < after.slotLines.size(); ++i)
        EXPECT_EQ(after.slotLines[i].text, finished.slotLines[i].text);
    EXPECT_EQ(after.standings, finished.standings);
    EXPECT_EQ(after.info.players, 3);
    // The next league asks with the engines chosen.
    int asked = 0;
    runnerSettings = [&](league::LeagueSettings& s) {
        asked = s.engines;
        return false;
    };
    runner->NewLeague();
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace league_test

namespace league_test {
namespace {

// Moves of a record file, in coordinates.
std::vector<std::string> RecordMoves(const std::filesystem::path& file) {
    CChessRecord record;
    auto game = std::make_unique<CChessGame>();
    EXPECT_TRUE(record.ReadRecord(*game, ReadBytes(file), file.filename().string()).ok);
    std::vector<std::string> moves;
    for (int ply = 1; ply < game->m_nLastPly; ++ply) moves.push_back(MoveToIccs(game->m_history[ply] & 0xFFFF));
    return moves;
}

TEST_F(LeagueGameTest, PauseLeavesThePartialGameAndResumingContinuesIt) {
    WriteOpenings({kLongDraw});
    DrawAfterMoves(30);
    Prepare({Stockfish("fsf-a"), Stockfish("fsf-b")});
    StartFromFiles();
    // The ply the control thread published: the game itself changes under its moves.
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() >= 9; }, 240s));
    Ask(10);
    ASSERT_TRUE(PumpUntil([&] { return !runner->Running(); }, 240s));
    EXPECT_EQ(g_bLeagueRunning, 0);
    EXPECT_TRUE(PumpUntil([&] { return ChildPids().empty(); }, 240s)) << "no engine left running";

    const std::string paused = ReportText(league::kRoundRobinFolder, league::kRoundRobinReport);
    EXPECT_TRUE(EndsWith(paused, Crlf(league::kLeagueAborted)));
    auto files = GameFiles(league::kRoundRobinFolder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReplayRecord(files[0]), 0) << "the partial game has no result";
    const std::vector<std::string> partial = RecordMoves(files[0]);
    ASSERT_GE(partial.size(), 8u);

    // Resumed: the unfinished game goes on from its last position, then the second game.
    Ask(11);
    ASSERT_TRUE(PumpUntil([&] { return runner->Running(); }, 240s)) << Questions();
    ASSERT_TRUE(WaitForLeagueEnd());
    EXPECT_TRUE(prompter.Asked().empty()) << Questions();
    const std::string resumed = ReportText(league::kRoundRobinFolder, league::kRoundRobinReport);
    EXPECT_TRUE(EndsWith(resumed, Crlf(league::kLeagueEnded)));
    EXPECT_EQ(resumed.find(Crlf(league::kLeagueAborted)), std::string::npos) << "the report starts anew";
    files = GameFiles(league::kRoundRobinFolder);
    ASSERT_EQ(files.size(), 2u);
    for (const auto& file : files) EXPECT_EQ(ReplayRecord(file), RESULT_DRAW) << file;
    const auto same = std::find_if(files.begin(), files.end(), [&](const auto& f) {
        const auto moves = RecordMoves(f);
        return moves.size() > partial.size() && std::equal(partial.begin(), partial.end(), moves.begin());
    });
    EXPECT_NE(same, files.end()) << "a finished game begins with the paused game's moves";

    // Resumed once more with engines that cannot be started: every game comes from its file.
    doc->Ctrl().ChangeEngineList([](CEngineCtrl::EngineListWords list) {
        for (int i = 0; i < 2; ++i) list.players[i].m_strPath = "engines/missing";
    });
    notices.clear();
    started = false;
    Ask(11);
    ASSERT_TRUE(PumpUntil([&] { return runner->Running() || opened.size() == 2; }));
    started = true;
    ASSERT_TRUE(WaitForLeagueEnd());
    EXPECT_TRUE(prompter.Asked().empty()) << "no engine was started";
    EXPECT_TRUE(notices.empty()) << "no progress window for games taken from their files";
    const std::string replayed = ReportText(league::kRoundRobinFolder, league::kRoundRobinReport);
    EXPECT_TRUE(EndsWith(replayed, Crlf(league::kLeagueEnded)));
    EXPECT_NE(replayed.find("1-1"), std::string::npos);
    int points = 0;
    for (const CPlayer& p : runner->Players()) points += p.m_nScore;
    EXPECT_EQ(points, 4);
}

TEST_F(LeagueGameTest, FailedEngineLoadStopsTheLeague) {
    WriteOpenings({kMateInOne});
    // A file that is no program: the engine list keeps it, starting it fails.
    const Entry stockfish = Stockfish("fsf-a");
    folder.write("engines/broken", "not a program\n");
    Prepare({stockfish, {"broken", "engines/broken", PROTOCOL_UCCI}});
    StartFromFiles();
    ASSERT_TRUE(PumpUntil([&] { return !runner->Running(); }));
    // The first slot has participant 1 as black: its engine is loaded first and fails.
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, Gbk("文件：engines/broken\n加载失败，请双击文件，确认是否能运行。"));
    EXPECT_EQ(g_bLeagueRunning, 0);
    EXPECT_EQ(doc->Ctrl().m_nRunning & 3, 0) << "the red engine is not started";
    EXPECT_TRUE(
        EndsWith(ReportText(league::kRoundRobinFolder, league::kRoundRobinReport), Crlf(league::kLeagueAborted)));
    EXPECT_TRUE(GameFiles(league::kRoundRobinFolder).empty());
}

TEST_F(LeagueGameTest, EngineThatCrashesLosesItsGamesAndTheLeagueGoesOn) {
    WriteOpenings({kRookEnding});
    const std::string crasher = Fake("on-prefix go\ncrash\n");
    Entry fake{"crasher", crasher.substr(folder.path().size()), PROTOCOL_UCI};
    Prepare({Stockfish("fsf-a"), fake});
    SettingFile().WriteSettingInt("LeagueMatch", "bMatchShutDown", 1);
    StartFromFiles();
    ASSERT_TRUE(WaitForLeagueEnd());
    const std::string report = ReportText(league::kRoundRobinFolder, league::kRoundRobinReport);
    EXPECT_TRUE(EndsWith(report, Crlf(league::kLeagueEnded)));
    EXPECT_EQ(shutdowns, 1) << "the shut-down setting is on";
    ASSERT_EQ(runner->Players().size(), 2u);
    EXPECT_EQ(runner->Players()[0].m_nScore, 4);
    EXPECT_EQ(runner->Players()[1].m_nScore, 0);
    const auto files = GameFiles(league::kRoundRobinFolder);
    ASSERT_EQ(files.size(), 2u);
    for (const auto& file : files) EXPECT_NE(ReplayRecord(file), 0) << file;
    // Each game says why it ended: in the result shown, the report's line and the record.
    const std::string redDied = platform::FormatText(play::kEngineDied, play::kSideNames[1], play::kSideNames[0]);
    const std::string blackDied = platform::FormatText(play::kEngineDied, play::kSideNames[0], play::kSideNames[1]);
    const std::string oneLine[] = {redDied.substr(0, redDied.size() - 2), blackDied.substr(0, blackDied.size() - 2)};
    for (const std::string& line : oneLine) EXPECT_NE(report.find(line), std::string::npos) << line;
    ASSERT_EQ(notices.size(), 2u);
    for (const league::ResultNotice& notice : notices)
        EXPECT_TRUE(notice.verdict.rfind(redDied, 0) == 0 || notice.verdict.rfind(blackDied, 0) == 0) << notice.verdict;
    for (const auto& file : files) {
        const std::string record = ReadBytes(file);
        EXPECT_TRUE(record.find(oneLine[0]) != std::string::npos || record.find(oneLine[1]) != std::string::npos)
            << file;
    }
}

// Points pairing with three engines over two rounds: each round has one game and one bye; the
// bye counts as a win without a rating change and starts no engine.
TEST_F(LeagueGameTest, PointsPairingBooksTheByes) {
    WriteOpenings({kMateInOne});
    Prepare({Stockfish("fsf-a"), Stockfish("fsf-b"), Stockfish("fsf-c")}, 1);
    runnerSettings = [](league::LeagueSettings& s) {
        s.maxRounds = 2;
        return true;
    };
    doc->StartControlThread();
    Ask(9);
    ASSERT_TRUE(PumpUntil([&] { return runner->Running(); }));
    started = true;
    ASSERT_TRUE(WaitForLeagueEnd());
    EXPECT_TRUE(prompter.Asked().empty());
    const std::string report = ReportText(league::kPointsFolder, league::kPointsReport);
    EXPECT_TRUE(EndsWith(report, Crlf(league::kLeagueEnded)));
    EXPECT_EQ(GameFiles(league::kPointsFolder).size(), 2u);
    // Two byes and two games: 4 + 4 points, and the bye lines in the report.
    int points = 0;
    for (const CPlayer& p : runner->Players()) points += p.m_nScore;
    EXPECT_EQ(points, 8);
    std::size_t byes = 0;
    for (std::size_t at = report.find("--                      "); at != std::string::npos;
         at = report.find("--                      ", at + 1))
        ++byes;
    EXPECT_EQ(byes, 2u);
    EXPECT_EQ(notices.size(), 2u) << "progress windows for the games only";
}

}  // namespace
}  // namespace league_test
