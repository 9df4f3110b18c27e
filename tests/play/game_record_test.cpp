#include "play/game_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/temp_folder.h"
#include "core/records/record.h"
#include "play/game_players.h"
#include "play/text_format.h"
#include "play/verdict_texts.h"
#include "play_fixtures.h"

namespace play {
namespace {

using testing::GameFrom;
using testing::Play;

std::unique_ptr<CChessGame> OpeningWithScores() {
    auto game = GameFrom(START_FEN);
    for (const char* move : {"h2e2", "h9g7", "h0g2", "i9h9"}) Play(*game, move);
    game->m_nLastPly = game->m_nPly;
    // Scores are kept from red's side; moves 2 and 4 are black's.
    game->m_score[1] = 30;
    game->m_score[2] = -25;
    game->m_score[3] = 40;
    game->m_score[4] = 0;
    return game;
}

TEST(GameRecord, FinalScore) {
    auto game = OpeningWithScores();
    const std::string lostOnTime = FormatText(kLostOnTime, kSideNames[1], kSideNames[0]);
    EXPECT_EQ(FinalScore(*game, "anything"), 0);   // black's last move, score 0
    EXPECT_EQ(FinalScore(*game, lostOnTime), 40);  // the move before, red's
    game->m_score[4] = -60;
    EXPECT_EQ(FinalScore(*game, lostOnTime), -60);  // black made it: red's side all the same
    game->m_nLastPly = 4;
    EXPECT_EQ(FinalScore(*game, "anything"), 40);

    auto blackStarts = GameFrom("4k4/9/9/9/9/9/9/9/4R4/3K5 b - - 0 1");
    Play(*blackStarts, "e9f9");
    blackStarts->m_nLastPly = 2;
    blackStarts->m_score[1] = 15;
    EXPECT_EQ(FinalScore(*blackStarts, ""), 15);
}

TEST(GameRecord, MoveTimeTotalsGoInPairs) {
    auto game = GameFrom(START_FEN);
    for (const char* move : {"h2e2", "h9g7", "h0g2"}) Play(*game, move);
    for (int k = 1; k <= 4; ++k) game->m_moveTime[k] = 1000 * k;
    // Three moves: the pair of move 3 includes entry 4.
    const SideTimes times = MoveTimeTotals(*game);
    EXPECT_EQ(times.red, 1000 + 3000);
    EXPECT_EQ(times.black, 2000 + 4000);
}

TEST(GameRecord, SummaryUnderTheVerdict) {
    const std::string verdict = Gbk("红方认输,黑方胜！\r\n");
    EXPECT_EQ(AppendSummary(verdict, -35, {12345, 6500}),
              verdict + Gbk("\r\n红方分数：-35\r\n黑方用时：     6.500秒\r\n红方用时：    12.345秒\r\n"
                            "双方实际花费时间：    18.845秒"));
    const std::string huge(20000, 'x');
    EXPECT_EQ(AppendSummary(huge, 0, {}).size(), 10367u);
}

TEST(GameRecord, TimeControlAndHeader) {
    struct Case {
        ClockValues settings;  // mode, per move, period moves and time, base, step, byo-yomi, increment
        const char* text;
    };
    const Case cases[] = {
        {{64, 0, 0, 0, 600000, 30000, 20000, 0}, "10+0+20 0"},
        {{64, 0, 0, 0, 300000, 120000, 30000, 5000}, "5+2+30 5"},
        {{2, 5000}, "*5"},
        {{32, 0, 40, 5400000}, "40:90"},
        {{1, 5000}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeControlText(c.settings), c.text);

    CChessRecord header;
    header.m_strEvent = "old";
    HeaderPlayers players{"Red Engine", "Black Engine", 61500, 2, {2, 5000}};
    std::tm day{};
    day.tm_year = 126;
    day.tm_mon = 11;
    day.tm_mday = 3;
    day.tm_hour = 12;
    FillGameHeader(header, players, std::mktime(&day));
    EXPECT_EQ(header.m_strEvent, "");
    EXPECT_EQ(header.m_strDate, "2026.12.03");
    EXPECT_EQ(header.m_strRed, "Red Engine");
    EXPECT_EQ(header.m_strBlack, "Black Engine");
    EXPECT_EQ(header.m_strRedTime, "61.500");
    EXPECT_EQ(header.m_strBlackTime, "0.002");
    EXPECT_EQ(header.m_strTimeControl, "*5");
}

// A record carried on here keeps its header but names who played on, with the times used: the
// engine before any name; the person where the record names nobody; the record's own name for a
// side the person played; a side nobody played keeps what the record says.
TEST(GameRecord, ACarriedOnRecordNamesWhoPlayedOnWithTheTimes) {
    struct Case {
        const char* name;
        const char* red;
        const char* black;
        const char* redEngine;  // played red here
        bool personMovedBlack;
        const char* timeControl;
        const char* namedRed;
        const char* namedBlack;
        const char* keptTimeControl;
    };
    const Case cases[] = {
        {"a record of nobody, engine against person", "RedPly", "BlkPly", "Fairy", true, "", "Fairy", "Player", "*5"},
        {"a record of nobody, black unplayed", "", "BlkPly", "Fairy", false, "", "Fairy", "BlkPly", "*5"},
        {"a named record carried on by hand", "Xu", "Lu", "", true, "10+0+20 0", "Xu", "Lu", "10+0+20 0"},
        {"a named record, the engine took red", "Xu", "Lu", "Fairy", true, "", "Fairy", "Lu", "*5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamePlayers players;
        players.NewGame();
        players.SetGivenNames(c.red, c.black);
        if (*c.redEngine) {
            players.Moved(1);
            players.EnginePlayed(1, c.redEngine);
        }
        if (c.personMovedBlack) players.Moved(0);
        CChessRecord header;
        header.m_strEvent = "kept";
        header.m_strRed = c.red;
        header.m_strBlack = c.black;
        header.m_strTimeControl = c.timeControl;
        NameCarriedOnGame(header, players, {61500, 2}, {2, 5000});
        EXPECT_EQ(header.m_strRed, c.namedRed);
        EXPECT_EQ(header.m_strBlack, c.namedBlack);
        EXPECT_EQ(header.m_strRedTime, "61.500");
        EXPECT_EQ(header.m_strBlackTime, "0.002");
        EXPECT_EQ(header.m_strTimeControl, c.keptTimeControl);
        EXPECT_EQ(header.m_strEvent, "kept");
    }
}

class AutoSaveTest : public ::testing::Test {
protected:
    std::time_t At(int second) {
        std::tm time{};
        time.tm_year = 126;
        time.tm_mon = 11;
        time.tm_mday = 13;
        time.tm_hour = 19;
        time.tm_min = 20;
        time.tm_sec = second;
        return std::mktime(&time);
    }
    std::string LogFolder() { return (folder / "LOG").string() + "/"; }

    TempFolder folder;
    CChessRecord header;
};

TEST_F(AutoSaveTest, SavesReadBackAndEachGameKeepsItsOwnFile) {
    GameAutoSaver saver(LogFolder());
    auto game = OpeningWithScores();
    game->m_comments[4] = "score:0 time:100";
    header.m_strRed = "R";
    std::string error;
    ASSERT_TRUE(saver.Save(*game, header, 0, At(5), &error)) << error;
    EXPECT_EQ(saver.Path(), LogFolder() + "2026.12.13 19.20.05.pgn");

    // Later moves rewrite the same file, whatever the time.
    Play(*game, "i0h0");
    game->m_nLastPly = game->m_nPly;
    ASSERT_TRUE(saver.Save(*game, header, RESULT_DRAW, At(9), &error)) << error;
    EXPECT_EQ(saver.Path(), LogFolder() + "2026.12.13 19.20.05.pgn");

    CChessRecord readBack;
    auto replay = std::make_unique<CChessGame>();
    const auto read = readBack.ReadRecordFile(*replay, saver.Path());
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(replay->m_nLastPly, 6);
    EXPECT_EQ(readBack.m_strRed, "R");
    EXPECT_EQ(readBack.m_nResult, RESULT_DRAW);
    while (replay->m_nPly < replay->m_nLastPly) replay->MakeMove(replay->m_history[replay->m_nPly] & 0xFFFF);
    EXPECT_EQ(replay->GetFen(replay->m_nPly), game->GetFen(game->m_nPly));
    EXPECT_EQ(replay->m_comments[4], "score:0 time:100");

    // A new game in the same second, and a game continued from a loaded file, get files of
    // their own.
    saver.NewGame();
    ASSERT_TRUE(saver.Save(*game, header, 0, At(5), &error));
    EXPECT_EQ(saver.Path(), LogFolder() + "2026.12.13 19.20.05 (2).pgn");
    saver.NewGame();
    ASSERT_TRUE(saver.Save(*game, header, 0, At(5), &error));
    EXPECT_EQ(saver.Path(), LogFolder() + "2026.12.13 19.20.05 (3).pgn");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "LOG"), std::filesystem::directory_iterator()),
              3);
}

// A game of one move whose end is found at the next turn (the other side mated, out of moves): the
// save after the move and the one at the end are one file.
TEST_F(AutoSaveTest, TheEndOfAOneMoveGameGoesIntoTheFileOfItsMove) {
    GameAutoSaver saver(LogFolder());
    std::string error;
    auto game = GameFrom(START_FEN);
    testing::Play(*game, "h2e2");
    game->m_nLastPly = game->m_nPly;
    ASSERT_TRUE(saver.Save(*game, header, RESULT_NONE, At(7), &error)) << error;
    const std::string first = saver.Path();
    ASSERT_TRUE(saver.Save(*game, header, RESULT_REDWIN, At(7), &error)) << error;
    EXPECT_EQ(saver.Path(), first);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "LOG"), std::filesystem::directory_iterator()),
              1);

    // The same first move in the next game opens a file of its own.
    saver.NewGame();
    ASSERT_TRUE(saver.Save(*game, header, RESULT_NONE, At(7), &error)) << error;
    EXPECT_NE(saver.Path(), first);
}

TEST_F(AutoSaveTest, AnotherGameNeverWritesIntoTheLastGamesFile) {
    GameAutoSaver saver(LogFolder());
    std::string error;
    auto game = OpeningWithScores();  // h2e2 h9g7 h0g2 i9h9
    ASSERT_TRUE(saver.Save(*game, header, 0, At(1), &error));
    const std::string first = saver.Path();

    // Take back two plies and play on differently: still this game's file.
    game->UndoMove();
    game->UndoMove();
    testing::Play(*game, "b0c2");
    game->m_nLastPly = game->m_nPly;
    ASSERT_TRUE(saver.Save(*game, header, 0, At(2), &error));
    EXPECT_EQ(saver.Path(), first);

    // A game loaded from a file and continued, without anyone starting a new game here.
    auto loaded = GameFrom(START_FEN);
    for (const char* move : {"c3c4", "c6c5", "h2e2", "h9g7"}) testing::Play(*loaded, move);
    loaded->m_nLastPly = loaded->m_nPly;
    ASSERT_TRUE(saver.Save(*loaded, header, 0, At(3), &error));
    EXPECT_EQ(saver.Path(), LogFolder() + "2026.12.13 19.20.03.pgn");

    // A game from another start position.
    auto setUp = GameFrom("4k4/9/9/9/9/9/9/9/4R4/3K5 w - - 0 1");
    testing::Play(*setUp, "d0d1");
    testing::Play(*setUp, "e9f9");
    setUp->m_nLastPly = setUp->m_nPly;
    ASSERT_TRUE(saver.Save(*setUp, header, 0, At(4), &error));
    EXPECT_EQ(saver.Path(), LogFolder() + "2026.12.13 19.20.04.pgn");

    // The first file still holds the first game.
    CChessRecord record;
    auto replay = std::make_unique<CChessGame>();
    ASSERT_TRUE(record.ReadRecordFile(*replay, first).ok);
    EXPECT_EQ(replay->m_history[3] & 0xFFFF, IccsToMove("b0c2"));
}

TEST_F(AutoSaveTest, FailedSaveIsReportedAndNotTakenAsTheGamesFile) {
    WriteBytes(folder / "LOG", "a file where the folder should be");
    GameAutoSaver saver(LogFolder());
    auto game = OpeningWithScores();
    std::string error;
    EXPECT_FALSE(saver.Save(*game, header, 0, At(1), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(saver.Path().empty());
}

}  // namespace
}  // namespace play
