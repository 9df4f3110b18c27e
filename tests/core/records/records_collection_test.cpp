// PGN collections read game by game as a stream, the names a file's format is taken from, and
// tag values with quotes and backslashes written and read as other PGN programs do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/gbk_text.h"
#include "core/records/pgn_text.h"
#include "core/records/record_games.h"
#include "core/records/record_words.h"
#include "platform/format_text.h"
#include "platform/safe_file_writer.h"
#include "records_test_support.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace collection_cases {

using records::GameStep;
using records::RecordFileGames;
using records_test::DataPath;
using records_test::NewGame;
using records_test::ReadBytes;
using records_test::RecordedComments;
using records_test::RecordedMoves;
using records_test::ScratchDir;

struct StreamedGames {
    std::vector<std::string> texts;
    std::vector<GameStep> steps;
    bool collectionAtFirst = false;
};

StreamedGames StreamAll(const std::string& path) {
    StreamedGames all;
    RecordFileGames games(path);
    std::string bytes;
    for (GameStep step; (step = games.Next(bytes)) != GameStep::END;) {
        all.steps.push_back(step);
        if (step == GameStep::UNREADABLE) break;
        if (all.texts.empty()) all.collectionAtFirst = games.IsCollection();
        EXPECT_EQ(games.Number(), static_cast<int>(all.steps.size()));
        all.texts.push_back(bytes);
    }
    return all;
}

// Every game of a real collection comes out whole, in order, and is read as the game the reader
// cut from the whole text would be: nothing lost between games, nothing doubled.
TEST(PgnCollections, EveryGameOfARealCollectionIsGivenWhole) {
    const std::string path = DataPath("pgn/iccs-1125-games.pgn");
    const StreamedGames all = StreamAll(path);
    ASSERT_EQ(all.texts.size(), 1125u);
    EXPECT_TRUE(all.collectionAtFirst);
    std::string joined;
    for (const std::string& text : all.texts) joined += text;
    const std::string whole = ReadBytes(path);
    EXPECT_EQ(joined, whole);
    std::string_view rest = whole;
    for (size_t i = 0; i < all.texts.size(); ++i) {
        const size_t length = records::pgn::FirstGameLength(rest);
        ASSERT_EQ(all.texts[i], rest.substr(0, length)) << "game " << i + 1;
        rest.remove_prefix(length);
    }
    int moves = 0;
    for (size_t i : {size_t{0}, size_t{561}, all.texts.size() - 1}) {
        auto game = NewGame();
        CChessRecord record;
        ASSERT_TRUE(record.ReadRecord(*game, all.texts[i], path).ok) << i;
        EXPECT_GT(game->m_nLastPly, 20);
        moves += game->m_nLastPly;
    }
    EXPECT_GT(moves, 60);
}

// Line ends of every kind, a last game with no line end, an end-of-file mark, a file of one
// game; a game larger than a game may be is passed over and the next one still comes, but a line
// that long ends the file's reading at once.
TEST(PgnCollections, SplittingRulesAndAGameTooLarge) {
    const std::string dir = ScratchDir("collections");
    const std::string one = "[Red \"a\"]\r\n\r\n1. h2e2 h9g7\r\n";
    const std::string two = "[Red \"b\"]\n[Black \"c\"]\n1. b2e2 1-0\n\n";
    const std::string three = "[Red \"d\"]\n1. h0g2\x1a";
    struct Case {
        const char* what;
        std::vector<std::string> games;
        bool collection;
    };
    const Case cases[] = {
        {"three games", {one, two, three}, true},
        {"one game", {one}, false},
        {"a game of moves only, then tagged ones", {"1. h2e2\n", two, three}, true},
        {"brackets inside move lines start no game",
         {"[Red \"e\"]\n1. h2e2 {see [1]} h9g7 [x]\n  {[}\n", two, three},
         true},
        {"lines of a comment that start with a bracket are the comment's",
         {"[Red \"f\"]\n1. h2e2 {[%clk 0:05:00]\n[%clk 0:04:59] wrapped\n\n[and more]} h9g7 {\n[x]\n}\n", two, three},
         true},
        {"a brace after a semicolon or in an escape line opens nothing",
         {"[Red \"g\"]\n1. h2e2 ; not {a comment\n%nor {this\nh9g7 {a}{b}\n", two, three},
         true},
        {"an escape line among the tags is no move line",
         {"[Red \"h\"]\n% a note\n[Black \"i\"]\n1. h2e2\n", two},
         true},
        {"a comment over lines inside a variation", {"[Red \"j\"]\n1. h2e2 (1. c3c4 {\n[no tag]}) h9g7\n", two}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (const std::string& game : c.games) text += game;
        const std::string path = dir + "/games.pgn";
        ASSERT_TRUE(platform::WriteFileSafely(path, text));
        const StreamedGames all = StreamAll(path);
        EXPECT_EQ(all.texts, c.games);
        EXPECT_EQ(all.collectionAtFirst, c.collection);
        // The reader cuts a text by the same rule.
        std::string_view rest = text;
        for (const std::string& game : c.games) {
            EXPECT_EQ(records::pgn::FirstGameLength(rest), game.size());
            rest.remove_prefix(std::min(rest.size(), game.size()));
        }
    }
    // A game of 64 MB and more, in lines of a megabyte, between two small ones.
    const std::string path = dir + "/large.pgn";
    {
        std::ofstream out(path, std::ios::binary);
        out << one << "[Red \"huge\"]\n1. h2e2 {";
        const std::string block = std::string((1 << 20) - 1, 'x') + "\n";
        for (std::size_t written = 0; written <= records::kMaxRecordFileBytes; written += block.size()) out << block;
        out << "}\n" << two;
    }
    const StreamedGames all = StreamAll(path);
    EXPECT_EQ(all.steps, (std::vector<GameStep>{GameStep::GAME, GameStep::TOO_LARGE, GameStep::GAME}));
    ASSERT_EQ(all.texts.size(), 3u);
    EXPECT_EQ(all.texts[0], one);
    EXPECT_TRUE(all.texts[1].empty());
    EXPECT_EQ(all.texts[2], two);
    // Game 2 asked for by number names the reason; the others open.
    auto game = NewGame();
    CChessRecord record;
    RecordReadResult result = record.ReadRecordFile(*game, path, 2);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, platform::FormatText(records::words::kGameTooLarge, path.c_str()));
    EXPECT_TRUE(result.fileFault);
    result = record.ReadRecordFile(*game, path, 3);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(record.m_nGamesInFile, 3);
    EXPECT_EQ(record.m_nGameNumber, 3);
    EXPECT_EQ(record.m_strRed, "b");
    std::filesystem::remove(path);

    // The same game written on one line: nothing after it is looked at, whichever game is asked.
    {
        std::ofstream out(path, std::ios::binary);
        out << one << "[Red \"huge\"]\n1. h2e2 {";
        const std::string block(1 << 20, 'x');
        for (std::size_t written = 0; written <= records::kMaxRecordFileBytes; written += block.size()) out << block;
        out << "}\n" << two;
    }
    const StreamedGames cut = StreamAll(path);
    EXPECT_EQ(cut.steps, (std::vector<GameStep>{GameStep::GAME, GameStep::TOO_LARGE}));
    for (int number : {1, 2, 3}) {
        result = record.ReadRecordFile(*game, path, number);
        EXPECT_FALSE(result.ok) << number;
        EXPECT_EQ(result.error, platform::FormatText(records::words::kGameTooLarge, path.c_str())) << number;
    }
    std::filesystem::remove(path);
}

// The text with each of its line ends ("\n", "\r\n") made "\r", as old Macintosh editors end lines.
std::string WithCarriageReturns(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\n' ? '\r' : text[i];
    }
    return out;
}

struct ReadGame {
    std::vector<std::string> moves, comments;
    std::string red, black;
};

ReadGame ReadOf(const std::string& bytes, const std::string& name) {
    auto game = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecord(*game, bytes, name);
    EXPECT_TRUE(result.ok && result.error.empty()) << result.error;
    return {RecordedMoves(*game), RecordedComments(*game), record.m_strRed, record.m_strBlack};
}

void ExpectSameGames(const StreamedGames& a, const StreamedGames& b) {
    ASSERT_EQ(a.texts.size(), b.texts.size());
    for (size_t i = 0; i < a.texts.size(); ++i) {
        const ReadGame x = ReadOf(a.texts[i], "a.pgn"), y = ReadOf(b.texts[i], "b.pgn");
        ASSERT_EQ(x.moves, y.moves) << "game " << i + 1;
        ASSERT_EQ(x.comments, y.comments) << "game " << i + 1;
        ASSERT_EQ(x.red, y.red) << "game " << i + 1;
        ASSERT_EQ(x.black, y.black) << "game " << i + 1;
    }
}

// A file of old Macintosh editors ends its lines with "\r" alone: its games, their tags, moves
// and comments over several lines read as those of the same file with any other line ends, by
// the stream every reader of a file's games takes them from and by the reader of one text; so
// does a file in which the kinds of line end change from game to game.
TEST(PgnCollections, ACarriageReturnAloneEndsALine) {
    TempFolder folder;
    const std::string games[] = {
        Gbk("[Event \"杯赛\"]\n[Red \"许银川\"]\n[Black \"胡荣华\"]\n\n{开局\n两行}\n"
            "  1. 炮二平五 马８进７ {应着\n[次行]}\n  2. 马二进三 (2. 兵七进一 {变着\n}) 车９平８\n 1-0\n"),
        "[Red \"a\"]\n[Black \"b\"]\n\n1. h2e2 h9g7 ; to the line end\n2. h0g2 {two\nlines} i9h9\n*\n",
        "[Format \"ICCS\"]\n[Red \"c\"]\n\n  H2-E2   H9-G7 \x1a",
    };
    std::string lf;
    for (const std::string& game : games) lf += game;
    const std::string lfPath = (folder / "lf.pgn").string();
    WriteBytes(lfPath, lf);
    const StreamedGames byLf = StreamAll(lfPath);
    ASSERT_EQ(byLf.texts.size(), 3u);
    EXPECT_EQ(ReadOf(byLf.texts[0], "x.pgn").comments.size(), 5u);

    std::string mixed = WithCarriageReturns(games[0]);
    for (char c : games[1]) mixed += c == '\n' ? std::string("\r\n") : std::string(1, c);
    mixed += games[2];
    for (const auto& [what, text] :
         {std::pair<const char*, std::string>{"only carriage returns", WithCarriageReturns(lf)},
          {"carriage returns, then CR LF and LF", mixed}}) {
        SCOPED_TRACE(what);
        const std::string path = (folder / "cr.pgn").string();
        WriteBytes(path, text);
        const StreamedGames byCr = StreamAll(path);
        ExpectSameGames(byCr, byLf);
        std::string joined;
        for (const std::string& game : byCr.texts) joined += game;
        EXPECT_EQ(joined, text);
        // The reader of one text cuts the games alike, and the window opens each by its number.
        std::string_view rest = text;
        for (const std::string& game : byCr.texts) {
            EXPECT_EQ(records::pgn::FirstGameLength(rest), game.size());
            rest.remove_prefix(std::min(rest.size(), game.size()));
        }
        auto game = NewGame();
        CChessRecord record;
        ASSERT_TRUE(record.ReadRecordFile(*game, path, 2).ok);
        EXPECT_EQ(record.m_nGamesInFile, 3);
        EXPECT_EQ(record.m_strRed, "a");
    }

    // A real collection of 1,125 games written with carriage returns alone.
    const std::string real = ReadBytes(DataPath("pgn/iccs-1125-games.pgn"));
    const std::string crPath = (folder / "iccs-cr.pgn").string();
    WriteBytes(crPath, WithCarriageReturns(real));
    const StreamedGames byCr = StreamAll(crPath);
    EXPECT_EQ(byCr.texts.size(), 1125u);
    ExpectSameGames(byCr, StreamAll(DataPath("pgn/iccs-1125-games.pgn")));
    auto game = NewGame();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*game, crPath, 1125).ok);
    EXPECT_EQ(record.m_nGamesInFile, 1125);
}

TEST(PgnCollections, AGameIsOpenedByItsNumberAndTheCountIsKnown) {
    const std::string path = DataPath("pgn/iccs-1125-games.pgn");
    auto game = NewGame();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*game, path).ok);
    EXPECT_EQ(record.m_nGamesInFile, 1125);
    EXPECT_EQ(record.m_nGameNumber, 1);
    EXPECT_EQ(record.m_strRed, "LIU DianZhong");
    const std::vector<std::string> first = RecordedMoves(*game);
    ASSERT_TRUE(record.ReadRecordFile(*game, path, 1125).ok);
    EXPECT_EQ(record.m_nGameNumber, 1125);
    EXPECT_NE(RecordedMoves(*game), first);
    const RecordReadResult none = record.ReadRecordFile(*game, path, 1126);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, platform::FormatText(records::words::kNoSuchGame, 1126, 1125, path.c_str()));
    EXPECT_TRUE(none.fileFault);
    EXPECT_EQ(record.m_nGamesInFile, 1125);
    // A file of one game says so; one that cannot be read says that.
    ASSERT_TRUE(record.ReadRecordFile(*game, DataPath("pgn/chinese-notation-gbk.pgn")).ok);
    EXPECT_EQ(record.m_nGamesInFile, 1);
    const std::string missing = ScratchDir("collections") + "/missing.pgn";
    const RecordReadResult unreadable = record.ReadRecordFile(*game, missing);
    EXPECT_FALSE(unreadable.ok);
    EXPECT_EQ(unreadable.error, platform::FormatText(records::words::kCannotReadFile, missing.c_str()));
}

// A file saved as UTF-8 by a Windows editor begins with the mark: it is no game of its own, and
// says that every game of the file is UTF-8, its tags too when its moves are coordinates. Each
// reader of a file's games, the window's game by its number among them, reads them so.
TEST(PgnCollections, ALeadingUtf8MarkIsPassedOver) {
    const std::string dir = ScratchDir("utf8_mark");
    const std::string path = dir + "/marked.pgn";
    const std::string games =
        "[Event \"象棋\"]\n[Red \"许银川\"]\n\n1. h2e2 h9g7 *\n"
        "[Red \"胡荣华\"]\n1. 炮二平五 马８进７ 2. 马二进三 *\n"
        "[Red \"吕钦\"]\n1. h2e2 *\n";
    ASSERT_TRUE(platform::WriteFileSafely(path, std::string(records::kUtf8Mark) + games));
    const StreamedGames all = StreamAll(path);
    ASSERT_EQ(all.texts.size(), 3u);
    const std::vector<std::pair<const char*, size_t>> expected = {{"许银川", 2}, {"胡荣华", 3}, {"吕钦", 1}};
    for (int number = 1; number <= 3; ++number) {
        auto game = NewGame();
        CChessRecord record;
        const RecordReadResult result = record.ReadRecordFile(*game, path, number);
        ASSERT_TRUE(result.ok) << number << ": " << result.error;
        EXPECT_EQ(record.m_nGamesInFile, 3);
        EXPECT_EQ(record.m_strRed, Gbk(expected[number - 1].first)) << number;
        EXPECT_EQ(RecordedMoves(*game).size(), expected[number - 1].second) << number;
        if (number == 1) {
            EXPECT_EQ(record.m_strEvent, Gbk("象棋"));
        }
    }
    // Real collections with the mark: the same games and names as without it.
    for (const char* name : {"pgn/chinese-notation-utf8.pgn", "pgn/iccs-1125-games.pgn"}) {
        SCOPED_TRACE(name);
        const std::string marked = dir + "/real.pgn";
        ASSERT_TRUE(platform::WriteFileSafely(marked, std::string(records::kUtf8Mark) + ReadBytes(DataPath(name))));
        const StreamedGames withMark = StreamAll(marked);
        const StreamedGames without = StreamAll(DataPath(name));
        ASSERT_EQ(withMark.texts.size(), without.texts.size());
        for (size_t i = 0; i < without.texts.size(); ++i) {
            auto a = NewGame(), b = NewGame();
            CChessRecord ra, rb;
            ASSERT_TRUE(ra.ReadRecord(*a, withMark.texts[i], marked).ok) << i;
            ASSERT_TRUE(rb.ReadRecord(*b, without.texts[i], marked).ok) << i;
            ASSERT_EQ(RecordedMoves(*a), RecordedMoves(*b)) << i;
            ASSERT_EQ(ra.m_strRed, rb.m_strRed) << i;
            ASSERT_EQ(ra.m_strEvent, rb.m_strEvent) << i;
            ASSERT_EQ(ra.m_strDate, rb.m_strDate) << i;
        }
    }
    // A position file with the mark.
    const std::string fen = dir + "/marked.fen";
    ASSERT_TRUE(platform::WriteFileSafely(fen, std::string(records::kUtf8Mark) + records::kStandardStartFen));
    auto game = NewGame();
    CChessRecord record;
    EXPECT_TRUE(record.ReadRecordFile(*game, fen).ok);
}

// A comment may hold anything the user typed or another format brought: lines that start with
// "[" or "%", braces of either kind, a ";". Saved in either move form into a file of several
// games, each game reads back with its moves and comments.
TEST(PgnCollections, CommentsOfAnyTextAreWrittenAndReadBack) {
    auto game = NewGame();
    ASSERT_EQ(SetPosition(records::kStandardStartFen, game.get()), 1);
    const std::vector<std::string> moves = {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0", "b9c7", "c3c4", "b7b3"};
    for (const std::string& move : moves) ASSERT_TRUE(records::PlayRecordMove(*game, IccsToMove(move.c_str())));
    const std::vector<std::string> comments = {
        "line one\r\n[line two]\r\nline three",
        "[%clk 0:05:00]",
        "a } in the middle",
        "}",
        "\r\n{ an empty first line } and\r\n",
        "%not an escape\r\n; nor this",
        Gbk("注释\r\n[第二行]"),
        "ends with }\r\n[x]\r\n",
        "( not a variation",
    };
    for (size_t ply = 0; ply < comments.size(); ++ply) game->m_comments[ply] = comments[ply];
    const std::string dir = ScratchDir("comments");
    for (const bool iccs : {false, true}) {
        SCOPED_TRACE(iccs ? "coordinates" : "Chinese notation");
        CChessRecord writer;
        std::string one;
        ASSERT_TRUE(writer.WriteRecord(*game, one, "one.pgn", iccs, true));
        // The coordinate form ends without a line end.
        one += "\r\n";
        const std::string path = dir + "/games.pgn";
        ASSERT_TRUE(platform::WriteFileSafely(path, one + one + one));
        const StreamedGames all = StreamAll(path);
        ASSERT_EQ(all.texts.size(), 3u);
        for (const std::string& text : all.texts) {
            EXPECT_EQ(text, one);
            auto back = NewGame();
            CChessRecord reader;
            const RecordReadResult result = reader.ReadRecord(*back, text, path);
            ASSERT_TRUE(result.ok);
            EXPECT_EQ(result.error, "");
            EXPECT_EQ(RecordedMoves(*back), moves);
            EXPECT_EQ(RecordedComments(*back), records_test::RecordedComments(*game));
        }
        EXPECT_EQ(records::pgn::FirstGameLength(one + one), one.size());
    }
}

// What a name's last extension says is what is written and what is read back.
TEST(RecordNames, TheLastExtensionIsWrittenAndReadBack) {
    const std::string dir = ScratchDir("last_extension");
    auto game = NewGame();
    ASSERT_EQ(SetPosition(records::kStandardStartFen, game.get()), 1);
    for (const char* move : {"h2e2", "h9g7", "h0g2"}) ASSERT_TRUE(records::PlayRecordMove(*game, IccsToMove(move)));
    struct Case {
        const char* name;
        RecordFormat format;
    };
    for (const Case& c : {Case{"game.xqf.mxq", RF_MXQ}, Case{"game.mxq.xqf", RF_XQF}, Case{"a.xqf.pgn", RF_PGN},
                          Case{"game.xqf.fen", RF_FEN}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        CChessRecord writer;
        ASSERT_EQ(writer.WriteFile(game.get(), path, false, false), 1);
        auto back = NewGame();
        CChessRecord reader;
        const RecordReadResult result = reader.ReadRecordFile(*back, path);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(reader.m_nFormat, c.format);
        if (c.format != RF_FEN) {
            EXPECT_EQ(RecordedMoves(*back), RecordedMoves(*game));
        }
    }
    EXPECT_EQ(ReadBytes(dir + "/game.xqf.fen").substr(0, 9), "rnbakab1r");
}

// 乗 is 0x81 0x5C in GBK: its second byte is a backslash and stays as it is.
constexpr const char kBackslashTrail[] = "\x81\x5c";

TEST(PgnTags, QuotesAndBackslashesAreEscapedAndBothFormsRead) {
    const std::string event = Gbk("\"中立杯\"象棋电视快棋赛");
    const std::string site = std::string("C:\\") + kBackslashTrail + "\\";
    auto game = NewGame();
    ASSERT_EQ(SetPosition(records::kStandardStartFen, game.get()), 1);
    ASSERT_TRUE(records::PlayRecordMove(*game, IccsToMove("h2e2")));
    CChessRecord writer;
    writer.m_strEvent = event;
    writer.m_strOpening = kBackslashTrail;
    writer.m_strSite = site;
    std::string out;
    ASSERT_TRUE(writer.WriteRecord(*game, out, "g.pgn", false, false));
    EXPECT_NE(out.find(Gbk("[Event \"\\\"中立杯\\\"象棋电视快棋赛\"]")), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("[Opening \"") + kBackslashTrail + "\"]"), std::string::npos);
    EXPECT_NE(out.find(std::string("[Site \"C:\\\\") + kBackslashTrail + "\\\\\"]"), std::string::npos);
    auto back = NewGame();
    CChessRecord reader;
    ASSERT_TRUE(reader.ReadRecord(*back, out, "g.pgn").ok);
    EXPECT_EQ(reader.m_strEvent, event);
    EXPECT_EQ(reader.m_strOpening, kBackslashTrail);
    EXPECT_EQ(reader.m_strSite, site);
    // Files written before escaping: the value runs to its closing quote and bracket.
    const std::string old =
        Gbk("[Event \"\"中立杯\"象棋电视快棋赛\"]\r\n[Site \"C:\\棋谱\\\"]\r\n[Opening \"a\\b\"]\r\n") +
        "\r\n1. h2e2\r\n";
    ASSERT_TRUE(reader.ReadRecord(*back, old, "old.pgn").ok);
    EXPECT_EQ(reader.m_strEvent, event);
    EXPECT_EQ(reader.m_strSite, Gbk("C:\\棋谱\\"));
    EXPECT_EQ(reader.m_strOpening, "a\\b");
}

}  // namespace collection_cases
}  // namespace
