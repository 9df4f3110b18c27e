// PGN records: the real collections (coordinate, Chinese in UTF-8 converted to GBK, GBK, Big5
// made by the test), round trips in both move forms, and the reader's edge cases.
#include <gtest/gtest.h>
#include <opencc/opencc.h>

#include <climits>
#include <cstdint>
#include <regex>

#include "common/gbk_text.h"
#include "core/records/pgn_text.h"
#include "core/records/record_words.h"
#include "platform/codepage.h"
#include "records_test_support.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace records_pgn_cases {

using records_test::DataPath;
using records_test::NewGame;
using records_test::ReadBytes;
using records_test::RecordedComments;
using records_test::RecordedMoves;

// The games of a PGN text, each read into a fresh game: its moves, whether it read, and the
// warning of a game read only up to a bad move.
struct ReadGame {
    bool ok;
    std::vector<std::string> moves;
    std::string red;
    std::string warning;
};

std::vector<ReadGame> ReadAllGames(std::string_view text) {
    std::vector<ReadGame> games;
    auto game = NewGame();
    while (!text.empty()) {
        CChessRecord record;
        size_t consumed = 0;
        const RecordReadResult result = record.ReadPgn(*game, text, &consumed);
        games.push_back({result.ok, RecordedMoves(*game), record.m_strRed, result.error});
        text.remove_prefix(consumed);
    }
    return games;
}

// Coordinate moves written in a game's move text.
std::vector<std::vector<std::string>> CoordinateTokensPerGame(const std::string& text) {
    std::vector<std::vector<std::string>> games;
    const std::regex token("\\b[a-i][0-9][a-i][0-9]\\b");
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t length = records::pgn::FirstGameLength(rest);
        const std::string game(rest.substr(0, length));
        std::vector<std::string> moves;
        const std::string moveText = game.substr(game.find("\n\n"));
        for (auto it = std::sregex_iterator(moveText.begin(), moveText.end(), token); it != std::sregex_iterator();
             ++it)
            moves.push_back(it->str());
        games.push_back(moves);
        rest.remove_prefix(length);
    }
    return games;
}

TEST(PgnRealFiles, AllCoordinateGamesReadAsSeparateGamesWithAllTheirMoves) {
    const std::string text = ReadBytes(DataPath("pgn/iccs-1125-games.pgn"));
    const std::vector<ReadGame> games = ReadAllGames(text);
    const auto expected = CoordinateTokensPerGame(text);
    ASSERT_EQ(games.size(), 1125u);
    ASSERT_EQ(expected.size(), 1125u);
    size_t plies = 0;
    for (size_t i = 0; i < games.size(); ++i) {
        EXPECT_TRUE(games[i].ok) << "game " << i;
        EXPECT_EQ(games[i].warning, "") << "game " << i;
        EXPECT_EQ(games[i].moves, expected[i]) << "game " << i;
        plies += games[i].moves.size();
    }
    EXPECT_GT(plies, 50000u);
    EXPECT_EQ(games[0].red, "LIU DianZhong");
    EXPECT_EQ(games[1].red, "LIU DaHua");
}

TEST(PgnRealFiles, ChineseNotationGamesMatchTheirCoordinateTwins) {
    const std::vector<ReadGame> chinese = ReadAllGames(Gbk(ReadBytes(DataPath("pgn/chinese-notation-utf8.pgn"))));
    const std::vector<ReadGame> coordinate = ReadAllGames(ReadBytes(DataPath("pgn/chinese-notation-utf8.iccs.pgn")));
    ASSERT_EQ(chinese.size(), 15u);
    ASSERT_EQ(coordinate.size(), 15u);
    // The one place where the two collections disagree: game 1 writes 后兵进一 (the rear of two
    // red pawns on the e-file) where its twin plays the front pawn (e5e6). The reader follows the
    // notation; every later move of that game is the same again.
    const std::string knownDifference = "game 1 ply 71: e3e4 / e5e6";
    std::vector<std::string> differences;
    for (size_t i = 0; i < chinese.size(); ++i) {
        EXPECT_TRUE(chinese[i].ok) << "game " << i;
        EXPECT_EQ(chinese[i].warning, "") << "game " << i;
        EXPECT_EQ(coordinate[i].warning, "") << "game " << i;
        ASSERT_EQ(chinese[i].moves.size(), coordinate[i].moves.size()) << "game " << i;
        EXPECT_GT(chinese[i].moves.size(), 10u) << "game " << i;
        for (size_t ply = 0; ply < chinese[i].moves.size(); ++ply)
            if (chinese[i].moves[ply] != coordinate[i].moves[ply])
                differences.push_back("game " + std::to_string(i) + " ply " + std::to_string(ply + 1) + ": " +
                                      chinese[i].moves[ply] + " / " + coordinate[i].moves[ply]);
    }
    EXPECT_EQ(differences, std::vector<std::string>{knownDifference});
}

// Saved by a current editor, the file is UTF-8 as it stands: its games read as from GBK.
TEST(PgnRealFiles, Utf8GamesReadAsTheyStandLikeTheirGbkForm) {
    const std::string utf8 = ReadBytes(DataPath("pgn/chinese-notation-utf8.pgn"));
    const std::vector<ReadGame> asFile = ReadAllGames(utf8);
    const std::vector<ReadGame> asGbk = ReadAllGames(Gbk(utf8));
    ASSERT_EQ(asFile.size(), 15u);
    ASSERT_EQ(asGbk.size(), 15u);
    for (size_t i = 0; i < asFile.size(); ++i) {
        EXPECT_TRUE(asFile[i].ok) << "game " << i;
        EXPECT_EQ(asFile[i].warning, "") << "game " << i;
        EXPECT_GT(asFile[i].moves.size(), 10u) << "game " << i;
        EXPECT_EQ(asFile[i].moves, asGbk[i].moves) << "game " << i;
    }
    // Opened as a file, the first game with its header.
    auto game = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecordFile(*game, DataPath("pgn/chinese-notation-utf8.pgn"));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(record.m_strRed, "ZHAO GuoRong");
    EXPECT_EQ(RecordedMoves(*game), asGbk[0].moves);
}

TEST(PgnRealFiles, GbkGameReadsItsHeaderAndMovesAndIgnoresTheTextAfterThem) {
    auto game = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecordFile(*game, DataPath("pgn/chinese-notation-gbk.pgn"));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.error, "") << "the text after the result is no bad move";
    EXPECT_EQ(record.m_nFormat, RF_PGN);
    EXPECT_EQ(records::GbkToUtf8(record.m_strRed), "象棋巫师(大师)");
    EXPECT_EQ(records::GbkToUtf8(record.m_strBlack), "象棋爱好者");
    EXPECT_EQ(record.m_strEcco, "B10");
    EXPECT_EQ(records::GbkToUtf8(record.m_strOpening), "中炮对单提马");
    EXPECT_EQ(record.m_strGame, "Chinese Chess");
    EXPECT_EQ(record.m_nResult, RESULT_NONE);
    EXPECT_EQ(game->m_nLastPly - 1, 25);
    EXPECT_EQ(RecordedMoves(*game).front(), "h2e2");
    EXPECT_EQ(records::GbkToUtf8(game->NotationAt(25)), "炮五进三");
    EXPECT_EQ(game->m_comments[25], "");
}

// Simplified GBK text written as traditional Big5, as Taiwanese and Hong Kong files are.
std::string GbkToBig5(const std::string& gbk) {
    const std::string utf8 = records::GbkToUtf8(gbk);
    opencc_t converter = opencc_open("s2t.json");
    EXPECT_NE(converter, reinterpret_cast<opencc_t>(-1));
    char* traditional = opencc_convert_utf8(converter, utf8.data(), utf8.size());
    std::string text(traditional);
    opencc_convert_utf8_free(traditional);
    opencc_close(converter);
    return platform::ConvertExact(platform::Encoding::Utf8, platform::Encoding::Big5, text).value();
}

TEST(PgnBig5, Big5GameReadsToTheSameMovesAndASimplifiedHeader) {
    const std::string gbk = ReadBytes(DataPath("pgn/chinese-notation-gbk.pgn"));
    const std::string big5 = GbkToBig5(gbk);
    ASSERT_NE(big5, gbk);
    auto fromGbk = NewGame();
    auto fromBig5 = NewGame();
    CChessRecord gbkRecord, big5Record;
    ASSERT_TRUE(gbkRecord.ReadRecord(*fromGbk, gbk, "game.pgn").ok);
    const RecordReadResult result = big5Record.ReadRecord(*fromBig5, big5, "game.pgn");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(RecordedMoves(*fromBig5), RecordedMoves(*fromGbk));
    EXPECT_EQ(big5Record.m_strRed, gbkRecord.m_strRed);
    EXPECT_EQ(big5Record.m_strOpening, gbkRecord.m_strOpening);
}

// A Big5 file with a 2 MB tag of bytes that are no Big5: converted in one pass, each bad byte a
// "?", and the moves read as in any Big5 file.
TEST(PgnBig5, AHugeTagOfBadBytesIsConvertedInOnePass) {
    const std::string moves = GbkToBig5(Gbk("1. 炮二平五 马８进７\n"));
    const std::string text = "[Event \"" + std::string(2 << 20, '\xFF') + "\"]\n" + moves;
    auto game = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecord(*game, text, "game.pgn");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(RecordedMoves(*game), (std::vector<std::string>{"h2e2", "h9g7"}));
    EXPECT_EQ(record.m_strEvent.substr(0, 8), "????????");
}

// What a reading of one game gives: every field a reader fills.
struct GameReading {
    size_t consumed = 0;
    bool ok = false;
    std::string error;
    std::vector<std::string> header;
    int result = 0;
    int engineSide = 0;
    bool hasTimes = false;
    std::string startFen;
    std::vector<std::uint32_t> history;  // moves with their captures and checkers
    std::vector<std::string> notation, comments;
    std::vector<int> scores, times;
};

GameReading ReadingOf(const CChessRecord& record, const CChessGame& game, const RecordReadResult& read,
                      size_t consumed) {
    GameReading reading;
    reading.consumed = consumed;
    reading.ok = read.ok;
    reading.error = read.error;
    for (const std::string* field : {&record.m_strEvent, &record.m_strRed, &record.m_strBlack, &record.m_strDate,
                                     &record.m_strSite, &record.m_strTitle, &record.m_strSubtitle})
        reading.header.push_back(*field);
    reading.result = record.m_nResult;
    reading.engineSide = record.m_nEngineSide;
    reading.hasTimes = record.m_bHasTimes != 0;
    reading.startFen = game.m_szStartFen;
    for (int ply = 0; ply < game.m_nLastPly; ++ply) {
        reading.history.push_back(game.m_history[ply]);
        reading.notation.emplace_back(game.m_notation[ply], 8);
        reading.comments.push_back(game.m_comments[ply]);
        reading.scores.push_back(game.m_score[ply]);
        reading.times.push_back(game.m_moveTime[ply]);
    }
    return reading;
}

bool operator==(const GameReading& a, const GameReading& b) {
    return a.consumed == b.consumed && a.ok == b.ok && a.error == b.error && a.header == b.header &&
           a.result == b.result && a.engineSide == b.engineSide && a.hasTimes == b.hasTimes &&
           a.startFen == b.startFen && a.history == b.history && a.notation == b.notation && a.comments == b.comments &&
           a.scores == b.scores && a.times == b.times;
}

// The 1,125 master games read from their coordinate moves, given a result, a date, scores and
// times in comments (some of two lines), and written by the program in Chinese notation: read back
// from one collection, in GBK and in UTF-8, every game gives what its first reading gave, up to
// the notation of each move, and ends where its writing ended.
TEST(PgnRealFiles, MasterGamesWrittenInChineseReadBackAsTheyWereRead) {
    const std::string coordinate = ReadBytes(DataPath("pgn/iccs-1125-games.pgn"));
    std::string collection;
    std::vector<GameReading> expected;
    auto game = NewGame();
    std::string_view rest = coordinate;
    for (int number = 0; !rest.empty(); ++number) {
        CChessRecord record;
        size_t consumed = 0;
        ASSERT_TRUE(record.ReadPgn(*game, rest, &consumed).ok) << "game " << number;
        rest.remove_prefix(consumed);
        record.m_nResult = number % 4;
        record.m_strDate = number % 3 == 0 ? "1997-05-0" + std::to_string(number % 9 + 1) : "";
        for (int ply = number % 5 + 1; ply < game->m_nLastPly; ply += 7) {
            game->m_comments[ply] = "score:" + std::to_string(ply * 37 % 500 - 250) + " time:" + std::to_string(ply);
            if (ply % 3 == 0) game->m_comments[ply] += "\r\n" + Gbk("好棋");
        }
        std::string bytes;
        ASSERT_TRUE(record.WriteRecord(*game, bytes, "game.pgn", false, true));
        // The expected reading: the written game read back on its own.
        auto alone = NewGame();
        CChessRecord again;
        const RecordReadResult read = again.ReadPgn(*alone, bytes);
        ASSERT_TRUE(read.ok) << "game " << number;
        EXPECT_EQ(RecordedMoves(*alone), RecordedMoves(*game)) << "game " << number;
        EXPECT_EQ(RecordedComments(*alone), RecordedComments(*game)) << "game " << number;
        for (int ply = 1; ply < game->m_nLastPly; ++ply)
            ASSERT_EQ(std::string(alone->m_notation[ply], 8), std::string(game->m_notation[ply], 8))
                << "game " << number << " ply " << ply;
        expected.push_back(ReadingOf(again, *alone, read, bytes.size()));
        collection += bytes;
    }
    ASSERT_EQ(expected.size(), 1125u);
    for (const bool utf8 : {false, true}) {
        const std::string text = utf8 ? records::GbkToUtf8(collection) : collection;
        std::string_view left = text;
        size_t games = 0;
        while (!left.empty() && games < expected.size()) {
            CChessRecord record;
            size_t consumed = 0;
            const RecordReadResult read = record.ReadPgn(*game, left, &consumed);
            GameReading reading = ReadingOf(record, *game, read, consumed);
            // UTF-8 text is longer: its length is checked by what is left at the end.
            if (utf8) reading.consumed = expected[games].consumed;
            ASSERT_TRUE(reading == expected[games]) << (utf8 ? "UTF-8" : "GBK") << " game " << games;
            left.remove_prefix(consumed);
            ++games;
        }
        EXPECT_EQ(games, expected.size());
        EXPECT_TRUE(left.empty()) << left.size() << " bytes left";
    }
}

std::unique_ptr<CChessGame> BlackFirstGameWithComments() {
    auto game = NewGame();
    EXPECT_EQ(SetPosition("3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/3AK2R1 b - - 0 1", game.get()), 1);
    for (const char* move : {"d9e9", "h0h9", "e9d9", "h9h8", "c5c4"})
        EXPECT_TRUE(records::PlayRecordMove(*game, IccsToMove(move))) << move;
    game->m_comments[0] = "before the first move";
    game->m_comments[1] = Gbk("黑先");
    game->m_comments[3] = "two\r\nlines";
    game->m_comments[5] = "last";
    return game;
}

CChessRecord SampleHeader() {
    CChessRecord header;
    header.m_strEvent = "Cup";
    header.m_strRound = "3";
    header.m_strDate = "2016-07-10";
    header.m_strSite = "Beijing";
    header.m_strRedTeam = "North";
    header.m_strRed = Gbk("胡荣华");
    header.m_strRedTitle = "GM";
    header.m_strBlackTeam = "South";
    header.m_strBlack = Gbk("许银川");
    header.m_strTimeControl = "10-5-0";
    header.m_strRedTime = "600";
    header.m_strBlackTime = "590";
    header.m_strEcco = "A00";
    header.m_strOpening = "Opening";
    header.m_strVariation = "Variation";
    header.m_nResult = RESULT_DRAW;
    return header;
}

class PgnRoundTrip : public testing::TestWithParam<bool> {};

TEST_P(PgnRoundTrip, GameWithCommentsAndSetUpStartReadsBackUnchanged) {
    const bool iccs = GetParam();
    auto game = BlackFirstGameWithComments();
    game->UndoMove();
    game->UndoMove();
    CChessRecord header = SampleHeader();
    std::string bytes;
    ASSERT_TRUE(header.WriteRecord(*game, bytes, "out.pgn", iccs, true));
    EXPECT_EQ(game->m_nPly, 4);  // saving leaves the shown position alone

    auto back = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecord(*back, bytes, "out.pgn");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_STREQ(back->m_szStartFen, game->m_szStartFen);
    EXPECT_EQ(back->m_nStartSide, SIDE_BLACK);
    EXPECT_EQ(RecordedMoves(*back), RecordedMoves(*game));
    EXPECT_EQ(RecordedComments(*back), RecordedComments(*game));
    EXPECT_EQ(record.m_bIccs, iccs ? 1 : 0);
    for (auto member :
         {&CChessRecord::m_strEvent, &CChessRecord::m_strRound, &CChessRecord::m_strDate, &CChessRecord::m_strSite,
          &CChessRecord::m_strRedTeam, &CChessRecord::m_strRedTitle, &CChessRecord::m_strBlackTeam,
          &CChessRecord::m_strTimeControl, &CChessRecord::m_strRedTime, &CChessRecord::m_strBlackTime,
          &CChessRecord::m_strEcco, &CChessRecord::m_strOpening, &CChessRecord::m_strVariation})
        EXPECT_EQ(record.*member, header.*member);
    EXPECT_EQ(record.m_strRed, header.m_strRed);
    EXPECT_EQ(record.m_strBlack, header.m_strBlack);
    EXPECT_EQ(record.m_nResult, RESULT_DRAW);

    // Written again, the file is the same: comments do not grow.
    std::string again;
    ASSERT_TRUE(record.WriteRecord(*back, again, "again.pgn", iccs, true));
    EXPECT_EQ(again, bytes);
}

INSTANTIATE_TEST_SUITE_P(BothMoveForms, PgnRoundTrip, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Coordinate" : "Chinese"; });

TEST(PgnWriting, ChineseFormLayout) {
    auto game = BlackFirstGameWithComments();
    CChessRecord header = SampleHeader();
    std::string bytes;
    header.WritePgn(*game, bytes, false, false);
    const std::string moves = bytes.substr(bytes.find("[FEN"));
    const std::string expected = std::string("[FEN \"3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/3AK2R1 b - - 0 1\"]\r\n") + "     " +
                                 Gbk("将４平５") + "\r\n" + "  2. " + Gbk("车二进九") + "\r\n" + "     " +
                                 Gbk("将５平４") + "\r\n" + "  3. " + Gbk("车二退一") + "\r\n" + "     " +
                                 Gbk("卒３进１") + "\r\n" + " 1/2-1/2\r\n";
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(bytes.substr(0, 24), "[Game \"Chinese Chess\"]\r\n");
    EXPECT_NE(bytes.find("[RedTitle \"GM\"]\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("[BlackTitle"), std::string::npos);  // empty titles are left out
}

TEST(PgnWriting, CoordinateFormLayout) {
    auto game = BlackFirstGameWithComments();
    CChessRecord header;
    std::string bytes;
    header.WritePgn(*game, bytes, true, false);
    EXPECT_EQ(bytes.substr(0, 17), "[Format \"ICCS\"]\r\n");
    const std::string tail = bytes.substr(bytes.find("\"]\r\n\r\n") + 6);
    EXPECT_EQ(tail, "D9-E9 H0-H9 E9-D9 H9-H8 C5-C4 \x1a");
    EXPECT_EQ(bytes.find(" *"), std::string::npos);  // no result token
}

RecordReadResult ReadText(CChessRecord& record, CChessGame& game, const std::string& text) {
    return record.ReadRecord(game, text, "t.pgn");
}

// A move is kept in the program's own notation, however the file wrote it: the readers keep a
// move's text only when it is exactly that notation.
TEST(PgnReading, MovesWrittenInOtherFormsGetTheProgramsNotation) {
    struct Case {
        const char* name;
        const char* fen;     // "" for the start position
        const char* moves;   // UTF-8, made GBK
        const char* stored;  // the notation kept of the last move, UTF-8
    };
    const Case cases[] = {
        {"own form", "", "炮二平五 马８进７", "马８进７"},
        {"ascii digits", "", "炮2平5", "炮二平五"},
        {"black's digits for red", "", "炮二平５", "炮二平五"},
        {"red's numerals for black", "", "炮二平五 马八进七", "马８进７"},
        {"traditional piece", "", "砲二平五", "炮二平五"},
        {"traditional direction", "", "炮二平五 馬８進７", "马８进７"},
        {"black's bishop name for red", "", "象三进五", "相三进五"},
        {"red's advisor name for black", "", "炮二平五 仕４进５", "士４进５"},
        {"a numeral for a direction", "", "车一进一 车１进１ 车一四一", "车一退一"},
        {"the front of two rooks named by its file", "4k4/9/9/9/9/9/4R4/9/4R4/3K5 w - - 0 1", "车五进一", "后车进一"},
        {"two bishops on a file", "3k5/9/9/9/9/9/9/4B4/9/4B1K2 w - - 0 1", "相五进三", "相五进三"},
        {"a king named on the wrong file", "", "帅四进一", "帅五进一"},
    };
    for (const Case& c : cases) {
        std::string text = std::string("[Event \"e\"]\n");
        if (c.fen[0] != '\0') text += std::string("[FEN \"") + c.fen + "\"]\n";
        text += Gbk(std::string("1. ") + c.moves + "\n");
        auto game = NewGame();
        CChessRecord record;
        const RecordReadResult result = ReadText(record, *game, text);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.error;
        ASSERT_EQ(result.error, "") << c.name;
        ASSERT_GT(game->m_nLastPly, 1) << c.name;
        const int last = game->m_nLastPly - 1;
        EXPECT_EQ(std::string(game->m_notation[last], 8), Gbk(c.stored)) << c.name;
        // The same as the notation written from the position before the move.
        game->UndoMove();
        char written[8];
        WriteMoveToChinese(static_cast<MOVE>(game->m_history[last] & 0xFFFF), *game, written);
        EXPECT_EQ(std::string(written, 8), Gbk(c.stored)) << c.name;
    }
}

TEST(PgnReading, EdgeCasesOfTheMoveText) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> moves;
        bool warned = false;  // reading stopped at a move that cannot be played
    };
    const std::string start = "[Event \"e\"]\n";
    const std::vector<Case> cases = {
        {"ascii digits", start + Gbk("1. 炮2平5 马8进7\n"), {"h2e2", "h9g7"}},
        {"seven-byte token", start + Gbk("1. 炮二平5\n"), {"h2e2"}},
        {"traditional pieces", start + Gbk("1. 砲二平五 馬８進７\n"), {"h2e2", "h9g7"}},
        {"dash coordinates", start + "1. H2-E2 H9-G7\n", {"h2e2", "h9g7"}},
        {"lower-case coordinates", start + "1. h2e2 h9g7 *\n", {"h2e2", "h9g7"}},
        {"illegal move stops", start + "1. h2e2 h9h5 h0g2\n", {"h2e2"}, true},
        {"unknown notation stops", start + Gbk("1. 炮二平五 象３进３ 马二进三\n"), {"h2e2"}, true},
        {"a bad move in a later line stops",
         start + "1. h2e2 h9g7\n2. h0g2 i9i3\n3. i0h0\n",
         {"h2e2", "h9g7", "h0g2"},
         true},
        {"result ends the game", start + "1. h2e2 1-0 h9g7\n", {"h2e2"}},
        {"black's win ends the game", start + "1. h2e2 0-1 h9g7\n", {"h2e2"}},
        {"a draw ends the game", start + "1. h2e2 1/2-1/2 h9g7\n", {"h2e2"}},
        {"a draw in decimals ends the game", start + "1. h2e2 0.5-0.5 h9g7\n", {"h2e2"}},
        {"an open result ends the game", start + "1. h2e2 * h9g7\n", {"h2e2"}},
        {"move numbers are no results",
         start + "1. h2e2 10. h9g7 100. h0g2 1. i9h9\n",
         {"h2e2", "h9g7", "h0g2", "i9h9"}},
        {"moves after a comment", start + "1. h2e2 {good} h9g7\n", {"h2e2", "h9g7"}},
        {"WXF moves are not read", "[Format \"WXF\"]\n1. C2.5 H8+7\n", {}},
        {"four-letter form found", start + "1. C2.5 H8+7\n", {}},
        {"CR LF lines", "[Event \"e\"]\r\n\r\n1. h2e2 h9g7\r\n", {"h2e2", "h9g7"}},
    };
    for (const Case& c : cases) {
        auto game = NewGame();
        CChessRecord record;
        const RecordReadResult result = ReadText(record, *game, c.text);
        EXPECT_TRUE(result.ok) << c.name << ": " << result.error;
        EXPECT_EQ(RecordedMoves(*game), c.moves) << c.name;
        EXPECT_EQ(result.error, c.warned ? records::words::kBadMoveStop : "") << c.name;
        EXPECT_EQ(result.icon, c.warned ? platform::Icon::Question : platform::Icon::None) << c.name;
    }
}

// Chinese move text written a move a line, as this program and most others write it, with what
// other programs put between its lines: a comment over lines that holds a line like a tag, an
// escape line, a ";" comment, a variation over lines, stray characters, line ends of old
// Macintosh editors; and lines after the one where reading stops (at a result, a move that cannot
// be played, a move cut by a line end, which is no move) that open a comment over a line like a
// tag, behind a ";" comment, which opens none on its own line. Each read in GBK and in UTF-8 and
// followed by another game, which must start where its game ends.
TEST(PgnReading, MovesALineWithWhatOtherProgramsPutBetweenTheLines) {
    struct Case {
        const char* name;
        std::string moveText;  // UTF-8
        std::vector<std::string> moves;
        std::vector<std::string> comments;  // UTF-8, of the plies from 0
        bool warned = false;                // reading stopped at a move that cannot be played
    };
    const std::string afterStop = " ;x {\n     马８进７\n{\n[Event \"not a game\"]\n}\n";
    const std::vector<Case> cases = {
        {"a comment over lines holding a line like a tag",
         "  1. 炮二平五\n     马８进７ {a\nb\n[Event \"b\"]\n}\n  2. 马二进三\n",
         {"h2e2", "h9g7", "h0g2"},
         {"", "", "a\r\nb\r\n[Event \"b\"]\r\n", ""}},
        {"an escape line", "  1. 炮二平五\n%x {\n     马８进７\n", {"h2e2", "h9g7"}, {"", "", ""}},
        {"a comment to the line's end", "  1. 炮二平五 ;好 {\n     马８进７\n", {"h2e2", "h9g7"}, {"", "好 {", ""}},
        {"a variation over lines, with a \";\" comment",
         "  1. 炮二平五\n (1. 相三进五 ;x)\n     马８进７)\n     马８进７\n",
         {"h2e2", "h9g7"},
         {"", "", ""}},
        {"stray characters",
         "  1. 炮二平五 !?\n     马８进７ x\n  2. 马二进三\n",
         {"h2e2", "h9g7", "h0g2"},
         {"", "", "", ""}},
        {"line ends of old Macintosh editors",
         "  1. 炮二平五\r     马８进７\r\r  2. 马二进三\r",
         {"h2e2", "h9g7", "h0g2"},
         {"", "", "", ""}},
        {"a result", "  1. 炮二平五\n 1-0" + afterStop, {"h2e2"}, {"", ""}},
        {"a move that cannot be played", "  1. 炮二平五\n     车９进５" + afterStop, {"h2e2"}, {"", ""}, true},
        {"a move cut by a line end", "  1. 炮二平五\n     马８进\n７" + afterStop, {"h2e2"}, {"", ""}, true},
    };
    const std::string next = "[Event \"next\"]\n1. h2e2\n";
    for (const Case& c : cases) {
        const std::string utf8 = "[Event \"e\"]\n" + c.moveText;
        std::vector<std::string> comments;
        for (const std::string& comment : c.comments) comments.push_back(Gbk(comment));
        for (const auto& [encoding, text] : {std::pair<const char*, std::string>{"GBK", Gbk(utf8)}, {"UTF-8", utf8}}) {
            auto game = NewGame();
            CChessRecord record;
            size_t consumed = 0;
            const RecordReadResult result = record.ReadPgn(*game, text + next, &consumed);
            EXPECT_TRUE(result.ok) << c.name << ", " << encoding;
            EXPECT_EQ(result.error, c.warned ? records::words::kBadMoveStop : "") << c.name << ", " << encoding;
            EXPECT_EQ(RecordedMoves(*game), c.moves) << c.name << ", " << encoding;
            EXPECT_EQ(RecordedComments(*game), comments) << c.name << ", " << encoding;
            EXPECT_EQ(consumed, text.size()) << c.name << ", " << encoding;
        }
    }
}

// UTF-8 move text reads as the same text converted to GBK reads, whatever stands between its
// moves: comments (over lines too), characters GBK writes otherwise or not at all, GBK bytes, a
// move cut by a line end, Chinese tag values (before moves read in place, or with the game
// converted whole when the first move's line holds other Chinese text). Each game is followed by
// another, so the length
// taken of the UTF-8 text is checked too.
TEST(PgnReading, Utf8MoveTextReadsAsItsGbkConversion) {
    struct Case {
        const char* name;
        std::string text;  // UTF-8
        size_t moves;      // moves read, the same both ways
    };
    const std::string start =
        "[Event \"e\"]\r\n[FEN \"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1\"]\r\n";
    const std::vector<Case> cases = {
        {"a move a line", start + "  1. 炮二平五\r\n     马８进７\r\n  2. 马二进三\r\n 1-0\r\n", 3},
        {"moves on one line", start + "1. 炮二平五 马８进７ 2. 马二进三 车９平８\n", 4},
        {"a comment between moves", start + "1. 炮二平五 {好棋 score:30} 马８进７ 2. 马二进三\n", 3},
        {"a comment over lines", start + "1. 炮二平五 {第一行\n第二行 好} 马８进７ {a\n\n}2. 马二进三\n", 3},
        {"an ASCII comment before the first move", start + "{start}\n1. 炮二平五 马８进７\n", 2},
        {"a Chinese comment before the first move", start + "{开局}\n1. 炮二平五 马８进７\n", 2},
        {"Chinese tag values", "[Red \"许银川\"]\n[Black \"吕钦\"]\n1. 炮二平五 马８进７\n", 2},
        {"Chinese tag values and a Chinese comment before the first move's line",
         "[Red \"许银川\"]\n{开局}\n  1. 炮二平五\n     马８进７\n", 2},
        {"Chinese tag values and a Chinese comment on the first move's line",
         "[Red \"许银川\"]\n{开局} 1. 炮二平五 马８进７\n", 2},
        {"a Chinese date and a quoted Chinese event",
         "[Date \"2016年7月10日\"]\n[Event \"\\\"象\\\"杯\"]\n1. 炮二平五\n", 1},
        {"a tag value with a character GBK lacks", "[Red \"\xf0\x9f\x98\x80\"]\n1. 炮二平五 马８进７\n", 2},
        {"ASCII digits", start + "1. 炮二平五 马8进7 2. 马二进三\n", 3},
        {"traditional names", start + "1. 砲二平五 馬８進７ 2. 馬二進三\n", 3},
        {"a character GBK writes with a second byte below 0x80", start + "1. 炮二平五 丂８进７\n", 1},
        {"a character GBK lacks", start + "1. 炮二平五 \xf0\x9f\x98\x80 马８进７\n", 1},
        {"a GBK move after UTF-8 ones", start + "1. 炮二平五 " + Gbk("马８进７") + "\n", 1},
        {"five characters", start + "1. 炮二平五五 马８进７\n", 1},
        {"a move cut by the line end", start + "1. 炮二平五 马８进\n７\n", 1},
        {"a result between moves", start + "1. 炮二平五 马８进７ 1/2-1/2 2. 马二进三\n", 2},
        {"a last line without its end", start + "1. 炮二平五\r\n   马８进７", 2},
        {"a variation", start + "1. 炮二平五 炮８平５ ( 马８进７ 2. 马二进三 ) 2. 马二进三\n", 3},
        {"a variation over lines", start + "1. 炮二平五 (1. 相三进五 {好}\n马８进７\n) 马８进７\n", 2},
        {"a comment to the line's end", start + "1. 炮二平五 ; 好棋 {\n马８进７\n", 2},
        {"an escape line", start + "%私有 {\n1. 炮二平五 马８进７\n", 2},
    };
    const std::string next = "[Event \"next\"]\n1. h2e2\n";
    for (const Case& c : cases) {
        const std::string utf8 = c.text + (c.text.back() == '\n' ? "" : "\n");
        std::vector<GameReading> readings;
        for (const std::string& text : {utf8 + next, records::Utf8ToGbk(utf8) + next}) {
            auto game = NewGame();
            CChessRecord record;
            size_t consumed = 0;
            const RecordReadResult read = record.ReadPgn(*game, text, &consumed);
            readings.push_back(ReadingOf(record, *game, read, consumed));
            EXPECT_EQ(text.substr(consumed), next) << c.name;
        }
        readings[0].consumed = readings[1].consumed;
        EXPECT_TRUE(readings[0] == readings[1]) << c.name;
        EXPECT_TRUE(readings[0].ok) << c.name;
        EXPECT_EQ(readings[0].history.size(), c.moves + 1) << c.name;
    }
}

// Other programs write the moves a game did not take as variations, "(" to the matching ")",
// nested, with comments and move numbers of their own, in every notation: the game keeps the line
// of moves outside them, and their comments are not its comments.
TEST(PgnReading, VariationsArePassedOverInEveryNotation) {
    struct Case {
        const char* name;
        std::string text;  // UTF-8
        std::vector<std::string> moves;
        std::vector<std::string> comments;  // of the plies from 0
    };
    const std::string start = "[Event \"e\"]\n";
    const std::vector<Case> cases = {
        {"a variation of black's move (ply 3 is no 马八进七)",
         start + "1. 炮二平五 炮８平５ ( 马８进７ 2. 马二进三 车９平８ ) 2. 马二进三 马８进７ *\n",
         {"h2e2", "h7e7", "h0g2", "h9g7"},
         {"", "", "", "", ""}},
        {"coordinates written by hand",
         start + "1. h2e2 h9g7 (1... h7e7 2. h0g2) 2. h0g2 i9h9 3. i0h0 *\n",
         {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0"},
         {"", "", "", "", "", ""}},
        {"dash coordinates",
         start + "1. H2-E2 H9-G7 (H7-E7 H0-G2) 2. H0-G2\n",
         {"h2e2", "h9g7", "h0g2"},
         {"", "", "", ""}},
        {"nested variations",
         start + "1. 炮二平五 (1. 相三进五 (1. 兵七进一 卒７进１) 马８进７ (1... 卒７进１)) 马８进７ 2. 马二进三\n",
         {"h2e2", "h9g7", "h0g2"},
         {"", "", "", ""}},
        {"comments inside a variation hold parentheses",
         start + "1. h2e2 {main} (1. c3c4 {a ) in it (} 1... b9c7 ; ) to the end\n 2. b0c2) h9g7 {kept} *\n",
         {"h2e2", "h9g7"},
         {"", "main", "kept"}},
        {"a variation over lines before the first move",
         start + "{start} (1. 相三进五\n马８进７\n) 1. 炮二平五 马８进７\n",
         {"h2e2", "h9g7"},
         {"start", "", ""}},
        {"a variation after the last move",
         start + "1. 炮二平五 马８进７ (1... 炮８平５) 1-0\n",
         {"h2e2", "h9g7"},
         {"", "", ""}},
    };
    for (const Case& c : cases) {
        const std::string gbk = records::Utf8ToGbk(c.text);
        for (const auto& [encoding, text] :
             {std::pair<const char*, std::string>{"GBK", gbk}, {"UTF-8", c.text}, {"Big5", GbkToBig5(gbk)}}) {
            auto game = NewGame();
            CChessRecord record;
            const std::string next = "[Event \"next\"]\n1. h2e2\n";
            size_t consumed = 0;
            const RecordReadResult result = record.ReadPgn(*game, text + next, &consumed);
            EXPECT_TRUE(result.ok) << c.name << ", " << encoding;
            EXPECT_EQ(result.error, "") << c.name << ", " << encoding;
            EXPECT_EQ(RecordedMoves(*game), c.moves) << c.name << ", " << encoding;
            EXPECT_EQ(RecordedComments(*game), c.comments) << c.name << ", " << encoding;
            EXPECT_EQ(consumed, text.size()) << c.name << ", " << encoding;
        }
    }
}

// The standard's other comments: ";" to the line's end, and lines that start with "%", the
// escape to a program's private data. Neither is read as moves, nor opens a "{" comment; the
// first is kept as the comment of its move, joined to the ";" lines that follow it.
TEST(PgnReading, CommentsToTheLineEndAndEscapeLines) {
    auto game = NewGame();
    CChessRecord record;
    const std::string text =
        "[Event \"e\"]\n%escape 1-0 {\n1. h2e2 ; one h9g7 {\n;two score:25\n;\n h9g7 {braces} ;after\n"
        "%private h0g2 (\n2. h0g2 *\n";
    const RecordReadResult result = ReadText(record, *game, text);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(RecordedMoves(*game), (std::vector<std::string>{"h2e2", "h9g7", "h0g2"}));
    EXPECT_EQ(RecordedComments(*game),
              (std::vector<std::string>{"", " one h9g7 {\r\ntwo score:25\r\n", "braces\r\nafter", ""}));
    EXPECT_EQ(game->m_score[1], 25);
}

// Lines of every length around the eight-byte steps of the search for their ends, holding every
// byte but a line end, with either end and none at the text's end.
TEST(PgnText, LinesOfEveryLength) {
    for (const char* end : {"\n", "\r\n"}) {
        std::string text;
        std::vector<std::string> expected;
        std::vector<size_t> offsets;
        unsigned byte = 0;
        for (size_t length = 0; length <= 80; ++length) {
            std::string line;
            while (line.size() < length) {
                byte = byte % 255 + 1;
                if (byte != '\n' && byte != '\r') line += static_cast<char>(byte);
            }
            expected.push_back(line);
            text += line + end;
            offsets.push_back(text.size());
        }
        expected.push_back("last");
        text += "last";
        offsets.push_back(text.size());
        records::pgn::LineCursor lines(text);
        std::vector<std::string> taken;
        std::string_view line;
        for (size_t i = 0; lines.Next(line); ++i) {
            taken.emplace_back(line);
            ASSERT_LT(i, offsets.size());
            EXPECT_EQ(lines.Offset(), offsets[i]) << "line " << i;
        }
        EXPECT_EQ(taken, expected) << (end[0] == '\r' ? "CR LF" : "LF");
    }
}

// The lexical pieces of the move text, at the edges of what they take.
TEST(PgnText, ResultTokens) {
    const std::pair<const char*, size_t> cases[] = {{"*", 1},  {"1-0 ", 3}, {"0-1", 3}, {"1/2-1/2", 7}, {"0.5-0.5 ", 7},
                                                    {"1.", 0}, {"10.", 0},  {"1-", 0},  {"1/2-1/", 0},  {"0.5", 0},
                                                    {"", 0},   {"2-0", 0},  {"01", 0}};
    for (const auto& [text, length] : cases) EXPECT_EQ(records::pgn::ResultTokenLength(text), length) << text;
}

TEST(PgnText, CoordinateMoves) {
    struct Case {
        const char* text;
        size_t taken;
        int from, to;
    };
    const Case cases[] = {
        {"h2e2", 4, 0xAA, 0xA7}, {"H2E2 ", 4, 0xAA, 0xA7}, {"H2-E2", 5, 0xAA, 0xA7}, {"a0i9", 4, 0xC3, 0x3B},
        {"j2e2", 0, 0, 0},       {"h2e", 0, 0, 0},         {"h2-e", 0, 0, 0},        {"@2e2", 0, 0, 0},
        {"`2e2", 0, 0, 0},       {"h:e2", 0, 0, 0},        {"h2e/", 0, 0, 0},        {"\xe8\x32\xe5\x32", 0, 0, 0},
    };  // the last: bytes above 127 with digits behind them, no letters of files
    for (const Case& c : cases) {
        int from = 0, to = 0;
        ASSERT_EQ(records::pgn::ParseCoordinateMove(c.text, from, to), c.taken) << c.text;
        if (c.taken == 0) continue;
        EXPECT_EQ(from, c.from) << c.text;
        EXPECT_EQ(to, c.to) << c.text;
    }
}

TEST(PgnText, Big5PieceNames) {
    EXPECT_TRUE(records::pgn::StartsWithBig5PieceName("\xac\xb6\xa4\x47"));  // Big5 炮二
    EXPECT_FALSE(records::pgn::StartsWithBig5PieceName(Gbk("炮二平五")));
    EXPECT_FALSE(records::pgn::StartsWithBig5PieceName("\xac"));  // half a character
    EXPECT_FALSE(records::pgn::StartsWithBig5PieceName(""));
}

TEST(PgnReading, CommentsAndTheDataTheyCarry) {
    auto game = NewGame();
    CChessRecord record;
    const std::string text =
        "[Event \"e\"]\n{start}\n1. h2e2 {abc}\n h9g7 {score:35 time:1200 side:2}\n"
        "2. h0g2 {first line\nsecond line} g6g5 {score:-12}\n";
    ASSERT_TRUE(ReadText(record, *game, text).ok);
    EXPECT_EQ(RecordedMoves(*game), (std::vector<std::string>{"h2e2", "h9g7", "h0g2", "g6g5"}));
    EXPECT_EQ(game->m_comments[0], "start");
    EXPECT_EQ(game->m_comments[1], "abc");
    EXPECT_EQ(game->m_comments[3], "first line\r\nsecond line");
    EXPECT_EQ(game->m_score[2], -35);  // stored from red's side: black's score negated
    EXPECT_EQ(game->m_score[4], 12);   // after red's move the sign is turned again
    EXPECT_EQ(game->m_moveTime[2], 1200);
    EXPECT_EQ(record.m_bHasTimes, 1);
    EXPECT_EQ(record.m_nEngineSide, 1);  // "side:" counts only in the comment of the first move
}

// A game black begins: black's moves are the odd ones, and theirs are the scores turned to red's
// side.
TEST(PgnReading, ScoresOfAGameBlackBeginsComeFromRedsSide) {
    auto game = NewGame();
    CChessRecord record;
    const std::string text =
        "[FEN \"4k4/9/9/9/9/9/9/9/9/3K1R3 b - - 0 1\"]\n e9e8 {score:-50}\n2. f0f1 {score:300} e8e9\n";
    ASSERT_TRUE(ReadText(record, *game, text).ok);
    ASSERT_EQ(RecordedMoves(*game).size(), 3u);
    EXPECT_EQ(game->m_score[1], 50);   // black's move
    EXPECT_EQ(game->m_score[2], 300);  // red's
}

// Numbers in comments are anyone's text: the lowest int, negated for black's move, and numbers
// past int's range are held to it instead of overflowing.
TEST(PgnReading, CommentNumbersAtTheEdgesOfInt) {
    auto game = NewGame();
    CChessRecord record;
    const std::string text =
        "1. h2e2 {score:-2147483648} h9g7 {score:-2147483648 time:99999999999}\n"
        "2. h0g2 {score:-99999999999} g6g5 {score:99999999999}\n";
    ASSERT_TRUE(ReadText(record, *game, text).ok);
    EXPECT_EQ(game->m_score[1], INT_MIN);
    EXPECT_EQ(game->m_score[2], INT_MAX);
    EXPECT_EQ(game->m_moveTime[2], INT_MAX);
    EXPECT_EQ(game->m_score[3], INT_MIN);
    EXPECT_EQ(game->m_score[4], -INT_MAX);
}

TEST(PgnReading, HeaderValues) {
    auto read = [](const std::string& tags, CChessRecord& record) {
        auto game = NewGame();
        return ReadText(record, *game, tags + "1. h2e2\n").ok;
    };
    const std::pair<const char*, int> results[] = {{"*", RESULT_NONE},       {"1-0", RESULT_REDWIN},
                                                   {"1/2-1/2", RESULT_DRAW}, {"0.5-0.5", RESULT_DRAW},
                                                   {"0-1", RESULT_BLACKWIN}, {"2-0", RESULT_NONE}};
    for (const auto& [value, expected] : results) {
        CChessRecord record;
        ASSERT_TRUE(read(std::string("[Result \"") + value + "\"]\n", record));
        EXPECT_EQ(record.m_nResult, expected) << value;
    }
    CChessRecord record;
    ASSERT_TRUE(read("[Date \"2016.7.10\"]\n[Site \"?\"]\n[Red \"A\"]\n[Red \"B\"]\n[RedTeam \"T\"]\n", record));
    EXPECT_EQ(record.m_strDate, "2016-07-10");
    EXPECT_EQ(record.m_strSite, "unknown");
    EXPECT_EQ(record.m_strRed, "A");  // each tag is read once
    EXPECT_EQ(record.m_strRedTeam, "T");
}

TEST(PgnReading, FilesWithoutMovesOrWithABadFenFail) {
    for (const std::string& text : {std::string("[Event \"e\"]\n[Red \"r\"]\n"), std::string(""),
                                    std::string("[FEN \"rnbakabnr/9/9/9\"]\n1. h2e2\n")}) {
        auto game = NewGame();
        CChessRecord record;
        record.m_strEvent = "stale";
        const RecordReadResult result = ReadText(record, *game, text);
        EXPECT_FALSE(result.ok) << text;
        EXPECT_FALSE(result.error.empty()) << text;
        EXPECT_EQ(record.m_strEvent, "") << text;
    }
}

}  // namespace records_pgn_cases
}  // namespace
