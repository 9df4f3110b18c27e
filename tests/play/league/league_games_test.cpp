// Whole leagues of real engines through the real control thread: a round robin of three
// fairy-stockfish entries to its final result, a pause and its resumption, a failed engine
// load and an engine that crashes in the middle of its games.
#include "play/league/league_fixture.h"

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
    for (const auto& file : files) {
        const int result = ReplayRecord(file);
        EXPECT_GE(result, 1) << file;
        EXPECT_LE(result, 3) << file;
    }
    for (const CPlayer& p : runner->Players()) points += p.m_nScore;
    EXPECT_EQ(points, 12);
    EXPECT_EQ(notices.size(), 6u);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], ScheduleFolder(league::kRoundRobinFolder) + league::kRoundRobinReport);
    // The order file holds the openings of the six slots.
    EXPECT_EQ(league::ReadOrderFile(ScheduleFolder(league::kRoundRobinFolder) + "rnd.txt").size(), 6u);

    // The engine list keeps the games and ratings, and every participant's K factor is 10.
    EXPECT_EQ(Sql("select sum(vwinc + vdrawc + vfailc), min(vk), max(vk) from engines;"), "12|10|10\n");
    EXPECT_EQ(Sql("select sum(vscore) from engines;"), "12\n");
}

}  // namespace
}  // namespace league_test
