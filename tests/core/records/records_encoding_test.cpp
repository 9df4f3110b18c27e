// The text encoding of each PGN game told by the game itself: a file's mark says UTF-8 only of
// games that are, and a game without the mark is UTF-8 when its whole text reads best so.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "core/records/record_games.h"
#include "core/records/record_words.h"
#include "records_test_support.h"

namespace {

using records_test::DataPath;
using records_test::NewGame;
using records_test::ReadBytes;
using records_test::RecordedMoves;

struct Reading {
    bool ok = false;
    std::string error;
    std::string event, red, black;  // GBK
    std::vector<std::string> moves, comments;
};

Reading ReadingOf(const CChessRecord& record, const CChessGame& game, const RecordReadResult& result) {
    return {result.ok,
            result.error,
            record.m_strEvent,
            record.m_strRed,
            record.m_strBlack,
            RecordedMoves(game),
            records_test::RecordedComments(game)};
}

Reading ReadText(std::string_view text) {
    auto game = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecord(*game, text, "game.pgn");
    return ReadingOf(record, *game, result);
}

// Every game of a file, each opened by its number as the window opens it.
std::vector<Reading> ReadFile(const std::string& path) {
    std::vector<Reading> games;
    for (int number = 1;; ++number) {
        auto game = NewGame();
        CChessRecord record;
        const RecordReadResult result = record.ReadRecordFile(*game, path, number);
        if (!result.ok && result.fileFault) break;
        games.push_back(ReadingOf(record, *game, result));
    }
    return games;
}

void ExpectSame(const Reading& a, const Reading& b) {
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.event, b.event);
    EXPECT_EQ(a.red, b.red);
    EXPECT_EQ(a.black, b.black);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.comments, b.comments);
}

const std::string kMark(records::kUtf8Mark);

// Games in UTF-8 (as an editor saves them) and the same in GBK: Chinese moves, coordinate moves
// with Chinese names, comments.
const char* const kGames =
    "[Event \"全国象棋锦标赛\"]\n[Red \"许银川\"]\n[Black \"胡荣华\"]\n\n"
    "1. 炮二平五 马８进７ {红方先行} 2. 马二进三 车９平８ 1-0\n\n"
    "[Event \"快棋赛\"]\n[Red \"红方\"]\n[Black \"黑方\"]\n\n1. h2e2 h9g7 {中炮} 2. h0g2 *\n\n";

// A file saved as UTF-8 with its mark and GBK games appended to it (as "cat a.pgn b.pgn" makes
// them), and a mark before a GBK game alone: each game is read in its own encoding, the GBK ones
// whole, as they are read without the mark.
TEST(PgnEncodings, AMarkSaysUtf8OnlyOfTheGamesThatAre) {
    TempFolder folder;
    const std::string gbkGames = Gbk(kGames);
    const std::vector<Reading> expected = ReadFile([&] {
        const std::string path = (folder / "gbk.pgn").string();
        WriteBytes(path, gbkGames);
        return path;
    }());
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(expected[0].red, Gbk("许银川"));
    EXPECT_EQ(expected[0].moves.size(), 4u);
    EXPECT_EQ(expected[1].red, Gbk("红方"));
    EXPECT_EQ(expected[1].comments[2], Gbk("中炮"));

    const std::string path = (folder / "cat.pgn").string();
    WriteBytes(path, kMark + kGames + gbkGames);
    const std::vector<Reading> games = ReadFile(path);
    ASSERT_EQ(games.size(), 4u);
    for (size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE("game " + std::to_string(i + 1));
        ExpectSame(games[i], expected[i % 2]);
    }
    // One text with the mark, as the reader of a text is given it.
    ExpectSame(ReadText(kMark + gbkGames), expected[0]);

    // The real GBK game and the 15 real UTF-8 games after it, behind one mark.
    const std::string gbkGame = ReadBytes(DataPath("pgn/chinese-notation-gbk.pgn"));
    const std::string utf8Games = ReadBytes(DataPath("pgn/chinese-notation-utf8.pgn"));
    WriteBytes(path, kMark + gbkGame + "\n" + utf8Games);
    const std::vector<Reading> real = ReadFile(path);
    ASSERT_EQ(real.size(), 16u);
    ExpectSame(real[0], ReadText(gbkGame));
    EXPECT_EQ(real[0].moves.size(), 25u);
    EXPECT_EQ(real[0].red, Gbk("象棋巫师(大师)"));
    std::string_view rest = utf8Games;
    for (size_t i = 1; i < real.size(); ++i) {
        SCOPED_TRACE("game " + std::to_string(i + 1));
        auto game = NewGame();
        CChessRecord record;
        size_t consumed = 0;
        const RecordReadResult result = record.ReadPgn(*game, rest, &consumed);
        rest.remove_prefix(consumed);
        ExpectSame(real[i], ReadingOf(record, *game, result));
        EXPECT_GT(real[i].moves.size(), 20u);
    }
}

// A game without the mark whose moves are coordinates, so that no Chinese move tells its
// encoding, is UTF-8 when its names, events and comments read so: kept in GBK as the program
// keeps text, and saved so. Text that reads better as GBK stays GBK.
TEST(PgnEncodings, WithoutAMarkTheWholeGameTellsUtf8FromGbk) {
    const std::string utf8Game =
        "[Event \"快棋赛\"]\n[Red \"红方\"]\n[Black \"黑方\"]\n\n1. h2e2 h9g7 {中炮} 2. h0g2 *\n";
    const Reading utf8 = ReadText(utf8Game);
    EXPECT_TRUE(utf8.ok);
    EXPECT_EQ(utf8.red, Gbk("红方"));
    EXPECT_EQ(utf8.black, Gbk("黑方"));
    EXPECT_EQ(utf8.event, Gbk("快棋赛"));
    EXPECT_EQ(utf8.comments[2], Gbk("中炮"));
    EXPECT_EQ(utf8.moves, (std::vector<std::string>{"h2e2", "h9g7", "h0g2"}));
    ExpectSame(ReadText(Gbk(utf8Game)), utf8);

    // Saved, the names are the GBK the program writes, and read back the same.
    auto game = NewGame();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecord(*game, utf8Game, "game.pgn").ok);
    std::string saved;
    ASSERT_TRUE(record.WriteRecord(*game, saved, "saved.pgn", true, true));
    EXPECT_NE(saved.find(Gbk("[Red \"红方\"]")), std::string::npos);
    ExpectSame(ReadText(saved), utf8);

    // GBK names that are valid UTF-8 as well ("卢录" would be "¬¼"): GBK reads better.
    const std::string gbkAlsoUtf8 = Gbk("[Red \"卢录\"]\n[Black \"茅\"]\n\n1. h2e2 *\n");
    EXPECT_EQ(ReadText(gbkAlsoUtf8).red, Gbk("卢录"));
    EXPECT_EQ(ReadText(gbkAlsoUtf8).black, Gbk("茅"));
    // Names of players of other countries in UTF-8.
    const Reading latin = ReadText("[Red \"Lê Phan Trọng Tín\"]\n[Black \"Иван\"]\n\n1. h2e2 *\n");
    EXPECT_EQ(latin.red, records::Utf8ToGbk("Lê Phan Trọng Tín"));  // what GBK holds of them
    EXPECT_EQ(Utf8(latin.red).substr(0, 3), "Lê");
    EXPECT_EQ(latin.black, Gbk("Иван"));

    // The real collection's few Chinese names and events, UTF-8 among coordinate games.
    auto real = NewGame();
    CChessRecord realRecord;
    ASSERT_TRUE(realRecord.ReadRecordFile(*real, DataPath("pgn/iccs-1125-games.pgn"), 1).ok);
    int chinese = 0;
    for (int number = 1; number <= realRecord.m_nGamesInFile; ++number) {
        ASSERT_TRUE(realRecord.ReadRecordFile(*real, DataPath("pgn/iccs-1125-games.pgn"), number).ok);
        if (realRecord.m_strBlack == Gbk("洪祥森")) ++chinese;
        if (realRecord.m_strEvent == Gbk("2009年首届全国智力运动会象棋赛专业组男子个人快棋 2009")) ++chinese;
    }
    EXPECT_GE(chinese, 2);
}

}  // namespace
