#include "league/league_files.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "core/records/record.h"
#include "platform/codepage.h"

namespace league {
namespace {

struct BaseNameCase {
    std::string red, black;
    int cycle, opening;
    std::string expected;
};

TEST(LeagueFiles, GameBaseNames) {
    const BaseNameCase cases[] = {
        {"  Alpha ", "Beta  ", 1, 12, "Alpha(-vs-)Beta(01)(00012)"},
        {"<Red>", "Black:2", 1, 12, "(Red)(-vs-)Black 2(01)(00012)"},
        {"a\\b/c", "d*e?f|g\"h", 3, 0, "a b c(-vs-)d e f g h(03)(00000)"},
        // The second bytes of 乗 (0x81 0x5C) and 亅 (0x81 0x7C) are "\" and "|": kept whole.
        {Gbk("乗"), Gbk("亅"), 2, 1, Gbk("乗(-vs-)亅(02)(00001)")},
    };
    for (const auto& c : cases) EXPECT_EQ(GameBaseName(c.red, c.black, c.cycle, c.opening), c.expected) << c.expected;
}

TEST(LeagueFiles, TimeEstimate) {
    // First slot of a fresh league: the estimate is the game's duration times the total.
    LeagueTimes t = EstimateTimes(60000, 0, 0, 0, 0, 6, 2, 12);
    EXPECT_EQ(t.elapsed, 60000u);
    EXPECT_EQ(t.remaining, 60000u * 12 - 60000u);
    // Cycle 1, round 2, slot 1 of 6 rounds of 2: done = 2 + (6 + 2) * 2 = 18.
    t = EstimateTimes(1000, 17000, 1, 2, 1, 6, 2, 24);
    EXPECT_EQ(t.elapsed, 18000u);
    EXPECT_EQ(t.remaining, 24000u - 18000u);
    // An estimate below the elapsed time leaves nothing remaining.
    t = EstimateTimes(5000, 0, 0, 0, 2, 1, 3, 2);
    EXPECT_EQ(t.remaining, 0u);
}

TEST(LeagueFiles, TimeSpans) {
    EXPECT_EQ(ReportTimeSpan(0), "0d 00:00:00");
    EXPECT_EQ(ReportTimeSpan(((2 * 24 + 3) * 3600 + 4 * 60 + 5) * 1000u + 999), "2d 03:04:05");
    EXPECT_EQ(FormatTimeSpan("%D/%H/%M/%S %%", 3723000), "0/01/02/03 %%");
}

TEST(LeagueFiles, LeagueGameHeader) {
    LeagueGameHeader game;
    game.event = "E";
    game.site = "S";
    game.date = "2026.12.14";
    game.cycle = 0;
    game.round = 3;
    game.slot = 1;
    game.redPath = "/eng/red";
    game.blackPath = "/eng/black";
    game.redName = "R";
    game.blackName = "B";
    game.timeControl.baseMinutes = 5;
    game.timeControl.stepSeconds = 150;
    game.timeControl.byoSeconds = 30;
    game.timeControl.incrementSeconds = 2;
    game.redUsedMs = 12345;
    game.blackUsedMs = 7;
    CChessRecord header;
    header.m_strEcco = "left over";
    FillLeagueHeader(header, game);
    EXPECT_EQ(header.m_strGame, "Chinese Chess");
    EXPECT_EQ(header.m_strRound, "1.4.2");
    EXPECT_EQ(header.m_strRedTeam, "/eng/red");
    EXPECT_EQ(header.m_strBlackTeam, "/eng/black");
    EXPECT_EQ(header.m_strTimeControl, "5+2+30 2");
    EXPECT_EQ(header.m_strRedTime, "12.345");
    EXPECT_EQ(header.m_strBlackTime, "0.007");
    EXPECT_EQ(header.m_strEcco, "");

    game.timeControl.period = true;
    game.timeControl.periodMoves = 40;
    game.timeControl.periodMinutes = 90;
    EXPECT_EQ(LeagueTimeControlText(game.timeControl), "40:90");
}

TEST(LeagueFiles, OpeningsAndOrderFiles) {
    TempFolder folder;
    WriteBytes(folder / "fens.txt", "fen one\r\nfen two\nfen three\r\n\r\nafter the gap\n");
    const auto lines = ReadLinesUntilEmpty((folder / "fens.txt").string(), kMaxOpenings);
    EXPECT_EQ(lines, (std::vector<std::string>{"fen one", "fen two", "fen three"}));
    EXPECT_EQ(ReadLinesUntilEmpty((folder / "fens.txt").string(), 2).size(), 2u);
    EXPECT_TRUE(ReadLinesUntilEmpty((folder / "missing.txt").string(), 10).empty());

    const std::string order = (folder / "rnd.txt").string();
    ASSERT_TRUE(WriteWholeFile(order, OrderFileText({2, 0, 1}), nullptr));
    EXPECT_EQ(ReadBytes(folder / "rnd.txt"), "2\n0\n1\n");
    EXPECT_EQ(ReadOrderFile(order), (std::vector<long long>{2, 0, 1}));
    WriteBytes(folder / "rnd.txt", "4x\n-3\nabc\n\n7\n");
    EXPECT_EQ(ReadOrderFile(order), (std::vector<long long>{4, -3, 0}));
}

TEST(LeagueFiles, WriteFailureIsReported) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(WriteWholeFile((folder / "no-such-folder" / "x.pgn").string(), "x", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace league
