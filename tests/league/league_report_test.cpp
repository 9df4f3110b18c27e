#include "league/league_report.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "league/league_ratings.h"
#include "platform/codepage.h"

namespace league {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace league_report_cases {

std::string Line(char c, int n) { return std::string(n, c) + "\n"; }

std::vector<CPlayer> TwoEngines() {
    std::vector<CPlayer> players(2);
    players[0].m_strName = "ab";
    players[0].m_strAuthor = "x";
    players[0].m_strPath = "/e/a";
    players[0].m_nProtocol = 2;
    players[1].m_strName = "engine";
    players[1].m_strAuthor = "yy";
    players[1].m_strPath = "/e/bb";
    players[1].m_strPositionCmd = "cfg";
    players[1].m_nProtocol = 9;
    for (auto& p : players) {
        p.m_nElo = 2500;
        p.m_nK = 20;
    }
    return players;
}

// The whole report of a two-engine round robin (one cycle): header, both rounds with their
// results and standings, the final result. Names of 2 and 6 bytes align on 6.
TEST(LeagueReport, SmallLeagueAsGoldenBytes) {
    std::vector<CPlayer> players = TwoEngines();
    Schedule schedule;
    ASSERT_EQ(schedule.MakeRoundRobin(2, 1), 2);
    LeagueInfo info;
    info.event = "Test";
    info.site = "CHINA";
    info.organiser = "PLAYER";
    info.players = 2;
    info.threads = 1;
    info.cycles = 1;
    info.maxRounds = 1;
    info.timeControl.baseMinutes = 10;
    const ReportLayout layout(players, schedule.GamesPerRound());

    TempFolder folder;
    const std::string path = (folder / "report.ini").string();
    ReportFile report;
    ASSERT_TRUE(report.Create(path));
    ASSERT_TRUE(report.Append(ReportHeader(info, players, layout, schedule)));
    ASSERT_TRUE(report.Append(RoundHeader(layout, 0, 0)));
    UpdateElo(players[1], players[0], kRedWins);
    ASSERT_TRUE(report.Append(ResultLine(layout, 65000, 0, 1, kRedWins, "red won\r\nby mate\r\n")));
    ASSERT_TRUE(report.Append(Standings(layout, players)));
    ASSERT_TRUE(report.Append(RoundHeader(layout, 0, 1)));
    UpdateElo(players[0], players[1], kRedWins);
    ASSERT_TRUE(report.Append(ResultLine(layout, 90061000, 1, 0, kRedWins, "")));
    ASSERT_TRUE(report.Append(FinalResult(layout, players)));
    report.Close();

    const std::string eq96 = Line('=', 96);
    std::string expected =
        eq96 + "                                           引擎联赛报告                                         \n" +
        eq96 + "\n" +
        "[比赛名称]            Test\n"
        "[比赛地点]            CHINA\n"
        "[组 织 者]            PLAYER\n"
        "[引擎数目]                   2\n"
        "[线程数目]                   1\n"
        "[循环次数]                   1\n"
        "[最大轮数]                   1\n"
        "[联赛模式]                   0\n"
        "[局    时]                  10 分钟\n"
        "[步    时]                   0 秒\n"
        "[读    秒]                   0 秒\n"
        "[加    时]                   0 秒\n"
        "[初始局面]            rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1\n"
        "\n[参赛引擎列表]\n" +
        Line('=', 3 + 5 + 2 + 6 + 63) +
        "No. 引擎    作者  协议      ELO    K   胜   和   负  积分  文件名  配置文件\n" +
        Line('-', 3 + 5 + 2 + 6 + 63) +
        " 1  ab      x       UCCI  2500  20    0    0    0     0  /e/a   \n"
        " 2  engine  yy   UNKNOWN  2500  20    0    0    0     0  /e/bb  cfg\n" +
        Line('=', 3 + 5 + 2 + 6 + 63) + "\n[循环赛对阵表]\n" + Line('=', 2 * 6 + 7 + 9) +
        "  1-1-1    ab     - engine\n"
        "  1-2-1    engine - ab    \n" +
        Line('=', 2 * 6 + 7 + 9) + "\n\n[比赛开始]\n" + "\nRound 1-1:\n" + Line('=', 52) +
        "0d 00:01:05    ab        2-0    engine    {red won by mate }\n" + Line('-', 52) +
        "No. 引擎            ELO   K    胜   和   负  积分  \n" + Line('-', 52) +
        " 1  ab              2510  20    1    0    0     2\n"
        " 2  engine          2490  20    0    0    1     0\n" +
        Line('=', 52) + "\nRound 1-2:\n" + Line('=', 52) + "1d 01:01:01    engine    2-0    ab        {}\n" +
        "\nFinal Result:\n" + Line('-', 52) + "No. 引擎            ELO   K    胜   和   负  积分  \n" + Line('-', 52) +
        " 1  ab              2500  20    1    0    1     2\n"
        " 1  engine          2500  20    1    0    1     2\n" +
        Line('=', 52) + "\n==========比赛结束==========\n";
    std::string crlf;
    for (char c : Gbk(expected)) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    EXPECT_EQ(ReadBytes(folder / "report.ini"), crlf);
}

TEST(LeagueReport, ByeLinesAndOpeningHeader) {
    std::vector<CPlayer> players = TwoEngines();
    const ReportLayout layout(players, 1);
    EXPECT_EQ(ByeLine(layout, 0, 0, 2, 2, kRedWins, "c"),
              "0d 00:00:00    ab        2-0    --                      {c}\n");
    EXPECT_EQ(ByeLine(layout, 0, 2, 1, 2, kBlackWins, ""),
              "0d 00:00:00    --                      0-2    engine    {}\n");

    Schedule schedule;
    schedule.MakePointsRound(0, 2, 1, 1, 0, {});
    LeagueInfo info;
    info.players = 2;
    info.mode = ScheduleMode::PointsPairing;
    info.timeControl.period = true;
    info.timeControl.periodMoves = 40;
    info.timeControl.periodMinutes = 90;
    info.openingNumber = 12;
    info.openingFen = "fen";
    const std::string header = ReportHeader(info, players, layout, schedule);
    EXPECT_NE(header.find(Gbk("[步    数]                  40 步\n[时    间]                  90 分钟\n")),
              std::string::npos);
    EXPECT_NE(header.find(Gbk("[初始局面]            <00012> fen\n")), std::string::npos);
    // Points pairing writes no schedule table.
    EXPECT_EQ(header.find(Gbk("对阵表")), std::string::npos);
}

TEST(LeagueReport, ResultAndProtocolTexts) {
    EXPECT_STREQ(ResultText(0), "*-*");
    EXPECT_STREQ(ResultText(2), "1-1");
    EXPECT_STREQ(ResultText(3), "0-2");
    EXPECT_STREQ(ResultText(-1), "*-*");
    EXPECT_STREQ(ProtocolName(3), "WINBOARD");
    EXPECT_STREQ(ProtocolName(4), "UNKNOWN");
}

TEST(LeagueReport, ReportThatCannotBeCreatedIsRefused) {
    TempFolder folder;
    ReportFile report;
    EXPECT_FALSE(report.Create((folder / "missing" / "r.ini").string()));
    EXPECT_FALSE(report.Append("x"));
}

}  // namespace league_report_cases
}  // namespace
}  // namespace league
