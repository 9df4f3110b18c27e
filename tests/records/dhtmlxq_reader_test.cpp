// DhtmlXQ pages made here, turned into PGN text and read back by the PGN reader.
#include "records/dhtmlxq_reader.h"

#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "core/records/record.h"
#include "records/tool_test_support.h"

namespace {

using records::DhtmlXQText;
using records::DhtmlXQToPgn;

constexpr char kStandardBinit[] = "0919293949596979891777062646668600102030405060708012720323436383";

// A start position with only the given pieces (pair index from 0: red rook first, red king 4,
// black king 20); every other pair stands off the board.
std::string Binit(std::initializer_list<std::pair<int, const char*>> pieces) {
    std::string binit(64, '9');
    for (const auto& [index, pair] : pieces) binit.replace(2 * index, 2, pair);
    return binit;
}

// A page as a site serves it: the tags inside a script string, in GBK.
std::string Page(const std::string& tagsUtf8) {
    return Gbk("<html><head><title>棋谱</title></head><body><script>var DhtmlXQ_str = '[DhtmlXQ]" + tagsUtf8 +
               "[/DhtmlXQ]';</script></body></html>\r\n");
}

std::string Tag(const std::string& name, const std::string& value) {
    return "[DhtmlXQ_" + name + "]" + value + "[/DhtmlXQ_" + name + "]";
}

// The move list in the form a page's script writes it: the tags within the quotes.
std::string QuotedMoves(const std::string& digits) { return "'[DhtmlXQ_movelist]" + digits + "[/DhtmlXQ_movelist]'"; }
std::string SplitMoves(const std::string& digits) {
    return "[DhtmlXQ_move'+'list]" + digits + "[/DhtmlXQ_move'+'list]";
}

std::string HeaderLines(const std::string& game, const std::string& event, const std::string& result) {
    return "[Game \"" + game + "\"]\r\n[Event \"" + event +
           "\"]\r\n[Site \"\"]\r\n[Date \"\"]\r\n[Red \"\"]\r\n[RedTeam \"\"]\r\n[Black \"\"]\r\n"
           "[BlackTeam \"\"]\r\n[Result \"" +
           result + "\"]\r\n";
}

struct ReadBack {
    std::unique_ptr<CChessGame> game = tool_test::NewGame();
    CChessRecord record;
    RecordReadResult result;
};

std::unique_ptr<ReadBack> ReadPgn(const std::string& pgn) {
    auto back = std::make_unique<ReadBack>();
    back->result = back->record.ReadRecord(*back->game, pgn, "page.pgn");
    return back;
}

TEST(DhtmlXQReader, QuotedMoveListWithEscapedHeaderGivesTheGoldenPgnAndPlaysBack) {
    const std::string page =
        Page(Tag("title", "%D6%D0%B9%FA%CF%F3%C6%E5") + Tag("event", "\\u4E2D\\u56FD\\u8C61\\u68CB\\u8054\\u8D5B") +
             Tag("place", "北京") + Tag("date", "2024-05-01") + Tag("redname", "许银川") + Tag("redteam", "广东") +
             Tag("blackname", "吕钦") + Tag("blackteam", "广东") + Tag("result", "红胜") + QuotedMoves("774770627967"));
    const DhtmlXQText text = DhtmlXQToPgn(page);
    ASSERT_EQ(text.outcome, DhtmlXQText::Outcome::Written);
    EXPECT_EQ(Utf8(text.pgn),
              "[Game \"中国象棋联赛\"]\r\n[Event \"中国象棋\"]\r\n[Site \"北京\"]\r\n[Date \"2024-05-01\"]\r\n"
              "[Red \"许银川\"]\r\n[RedTeam \"广东\"]\r\n[Black \"吕钦\"]\r\n[BlackTeam \"广东\"]\r\n"
              "[Result \"1-0\"]\r\n"
              "  1. 炮二平五 马８进７\r\n"
              "  2. 马二进三 1-0\r\n");
    const auto back = ReadPgn(text.pgn);
    ASSERT_TRUE(back->result.ok) << back->result.error;
    EXPECT_EQ(tool_test::RecordedMoves(*back->game), (std::vector<std::string>{"h2e2", "h9g7", "h0g2"}));
    EXPECT_EQ(back->record.m_nResult, RESULT_REDWIN);
    EXPECT_EQ(Utf8(back->record.m_strRed), "许银川");
    EXPECT_EQ(Utf8(back->record.m_strEvent), "中国象棋");
}

TEST(DhtmlXQReader, SplitTagMoveListWithAnEvenCountEndsWithTheResultOnItsOwnLine) {
    const std::string page =
        Page(Tag("event", "e") + Tag("result", "黑胜") + "[DhtmlXQ_move'+'list]77477062[/DhtmlXQ_move'+'list]");
    const DhtmlXQText text = DhtmlXQToPgn(page);
    ASSERT_EQ(text.outcome, DhtmlXQText::Outcome::Written);
    EXPECT_EQ(Utf8(text.pgn), HeaderLines("e", "", "0-1") + "  1. 炮二平五 马８进７\r\n0-1\r\n");
    const auto back = ReadPgn(text.pgn);
    ASSERT_TRUE(back->result.ok);
    EXPECT_EQ(tool_test::RecordedMoves(*back->game), (std::vector<std::string>{"h2e2", "h9g7"}));
    EXPECT_EQ(back->record.m_nResult, RESULT_BLACKWIN);
}

TEST(DhtmlXQReader, TheQuotedFormIsPreferredOverTheSplitForm) {
    const std::string page = Page(Tag("event", "e") + SplitMoves("7062") + QuotedMoves("7747"));
    const auto back = ReadPgn(DhtmlXQToPgn(page).pgn);
    EXPECT_EQ(tool_test::RecordedMoves(*back->game), (std::vector<std::string>{"h2e2"}));
}

TEST(DhtmlXQReader, ResultWordsMapToPgnResults) {
    struct Case {
        const char* value;
        const char* pgn;
        int code;
    };
    for (const Case& c : {Case{"红胜", "1-0", RESULT_REDWIN}, Case{"黑胜", "0-1", RESULT_BLACKWIN},
                          Case{"和棋", "1/2-1/2", RESULT_DRAW}, Case{"双方和", "1/2-1/2", RESULT_DRAW},
                          Case{"", "*", RESULT_NONE}, Case{"未知", "*", RESULT_NONE}}) {
        const DhtmlXQText text = DhtmlXQToPgn(Page(Tag("event", "e") + Tag("result", c.value)));
        ASSERT_EQ(text.outcome, DhtmlXQText::Outcome::Written) << c.value;
        EXPECT_EQ(Utf8(text.pgn), HeaderLines("e", "", c.pgn) + c.pgn + "\r\n") << c.value;
        EXPECT_EQ(ReadPgn(text.pgn)->record.m_nResult, c.code) << c.value;
    }
}

TEST(DhtmlXQReader, StartPositionsBecomeAFenTag) {
    struct Case {
        std::string binit;
        std::string moves;
        const char* fen;
        std::vector<std::string> played;
    };
    std::string noBlackPawns = kStandardBinit;
    noBlackPawns.replace(54, 10, "9999999999");
    const Case cases[] = {
        // Sixty-four digits of the standard start still write the tag.
        {kStandardBinit, "7747", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1", {"h2e2"}},
        {noBlackPawns, "", "rnbakabnr/9/1c5c1/9/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1", {}},
        // Only kings and a red rook, black to move: the side is the first move's.
        {Binit({{0, "09"}, {4, "49"}, {20, "40"}}), "40410908", "4k4/9/9/9/9/9/9/9/9/R3K4 b - - 0 1", {"e9e8", "a0a1"}},
    };
    for (const Case& c : cases) {
        const DhtmlXQText text = DhtmlXQToPgn(Page(Tag("event", "e") + Tag("binit", c.binit) + QuotedMoves(c.moves)));
        ASSERT_EQ(text.outcome, DhtmlXQText::Outcome::Written) << c.fen;
        EXPECT_NE(text.pgn.find(std::string("[Fen \"") + c.fen + "\"]\r\n"), std::string::npos) << Utf8(text.pgn);
        const auto back = ReadPgn(text.pgn);
        ASSERT_TRUE(back->result.ok) << c.fen;
        EXPECT_EQ(tool_test::RecordedMoves(*back->game), c.played) << c.fen;
        EXPECT_EQ(std::string(back->game->m_szStartFen), c.fen);
    }
}

// Pages of the standard start may hold a short placeholder in the start field: up to 32 digits
// give the standard start without a FEN tag, one more is a start cut short.
TEST(DhtmlXQReader, AShortStartFieldIsTheStandardStart) {
    for (const std::string& binit : {std::string("0"), std::string("1234"), std::string(32, '9')}) {
        SCOPED_TRACE(binit);
        const DhtmlXQText text = DhtmlXQToPgn(Page(Tag("event", "e") + Tag("binit", binit) + QuotedMoves("7747")));
        ASSERT_EQ(text.outcome, DhtmlXQText::Outcome::Written) << Utf8(text.error);
        EXPECT_EQ(text.pgn.find("[Fen "), std::string::npos) << Utf8(text.pgn);
        const auto back = ReadPgn(text.pgn);
        ASSERT_TRUE(back->result.ok);
        EXPECT_EQ(tool_test::RecordedMoves(*back->game), std::vector<std::string>{"h2e2"});
    }
    const DhtmlXQText cut = DhtmlXQToPgn(Page(Tag("event", "e") + Tag("binit", std::string(33, '9'))));
    EXPECT_EQ(cut.outcome, DhtmlXQText::Outcome::Refused);
    EXPECT_EQ(Utf8(cut.error), "网页棋谱的开局局面不完整！");
}

TEST(DhtmlXQReader, BlackFirstMovesAreNumberedFromOne) {
    const std::string binit = Binit({{0, "09"}, {4, "49"}, {20, "40"}});
    const DhtmlXQText text = DhtmlXQToPgn(Page(Tag("event", "e") + Tag("binit", binit) + QuotedMoves("40410908")));
    EXPECT_NE(Utf8(text.pgn).find("\r\n  1. 将５进１\r\n  2. 车九进一 *\r\n"), std::string::npos) << Utf8(text.pgn);
}

TEST(DhtmlXQReader, MoveListEdgesFollowTheDigits) {
    struct Case {
        const char* digits;
        std::vector<std::string> played;
    };
    for (const Case& c : {
             Case{"7747706279", {"h2e2", "h9g7"}},  // a remainder of two digits is dropped
             Case{"774700057062", {"h2e2"}},        // a rook jumping its own pawn ends the list there
             Case{"", {}},
         }) {
        const DhtmlXQText text = DhtmlXQToPgn(Page(Tag("event", "e") + QuotedMoves(c.digits)));
        ASSERT_EQ(text.outcome, DhtmlXQText::Outcome::Written) << c.digits;
        EXPECT_EQ(tool_test::RecordedMoves(*ReadPgn(text.pgn)->game), c.played) << c.digits;
    }
}

TEST(DhtmlXQReader, ATitleOverTwoLinesLosesTheLineEnd) {
    const DhtmlXQText text = DhtmlXQToPgn(Page(Tag("event", "e") + Tag("title", "第一\r\n轮")));
    EXPECT_NE(Utf8(text.pgn).find("[Event \"第一轮\"]\r\n"), std::string::npos);
}

TEST(DhtmlXQReader, QuotesAndLineEndsInValuesCannotAddTagsOrMoves) {
    // Raw and escaped: a quote closing the value, a line end starting a FEN tag, then moves.
    const std::string hostile =
        "x\"] [Fen \"4k4/9/9/9/9/9/9/9/9/4K4 w\"]%0A[Fen \"4k4/9/9/9/9/9/9/9/9/4K4 w\"]"
        "\\u000A  1. 炮二平五\n[Red \"evil\"]\r";
    const DhtmlXQText text = DhtmlXQToPgn(Page(Tag("event", "e") + Tag("title", hostile) + QuotedMoves("7747")));
    ASSERT_EQ(text.outcome, DhtmlXQText::Outcome::Written);
    const auto back = ReadPgn(text.pgn);
    ASSERT_TRUE(back->result.ok);
    EXPECT_EQ(back->game->m_szStartFen[0] == '\0' ? std::string(START_FEN) : std::string(back->game->m_szStartFen),
              START_FEN);
    EXPECT_EQ(tool_test::RecordedMoves(*back->game), (std::vector<std::string>{"h2e2"}));
    EXPECT_EQ(back->record.m_strRed, "RedPly");  // the reader's name for a game without one
    EXPECT_EQ(Utf8(back->record.m_strEvent),
              "x'] [Fen '4k4/9/9/9/9/9/9/9/9/4K4 w'] [Fen '4k4/9/9/9/9/9/9/9/9/4K4 w']   1. 炮二平五 [Red 'evil'] ");
    // Every tag stands on a line of its own, nine of them.
    size_t lines = 0;
    for (size_t at = 0; (at = text.pgn.find("\r\n[", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 8u);
}

TEST(DhtmlXQReader, PagesThatCannotBeReadAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        std::string tags;
        const char* message;
    };
    const std::string cut = std::string(kStandardBinit).substr(0, 40);
    const Case cases[] = {
        {"start position cut short", Tag("binit", cut), "网页棋谱的开局局面不完整！"},
        {"start position never closed", "[DhtmlXQ_binit]" + std::string(kStandardBinit), "网页棋谱的开局局面不完整！"},
        {"move list never closed", "'[DhtmlXQ_movelist]77477062", "网页棋谱的着法不完整！"},
        {"move to file 9", QuotedMoves("77479747"), "网页棋谱的着法超出棋盘！"},
        {"letter in the moves", QuotedMoves("77a7"), "网页棋谱的开局局面或着法含有非数字字符！"},
        {"letter in the start", Tag("binit", std::string(kStandardBinit).replace(3, 1, "x")),
         "网页棋谱的开局局面或着法含有非数字字符！"},
    };
    for (const Case& c : cases) {
        const DhtmlXQText text = DhtmlXQToPgn(Page(Tag("event", "e") + c.tags));
        EXPECT_EQ(text.outcome, DhtmlXQText::Outcome::Refused) << c.what;
        EXPECT_EQ(Utf8(text.error), c.message) << c.what;
        EXPECT_TRUE(text.pgn.empty()) << c.what;
    }
}

TEST(DhtmlXQReader, APageWithoutAnEventTagIsNoGame) {
    EXPECT_EQ(DhtmlXQToPgn(Page(Tag("title", "t") + QuotedMoves("7747"))).outcome, DhtmlXQText::Outcome::NoEvent);
    EXPECT_EQ(DhtmlXQToPgn("").outcome, DhtmlXQText::Outcome::NoEvent);
}

TEST(DhtmlXQReader, EscapesDecodeToGbk) {
    struct Case {
        std::string text;
        std::string decoded;  // UTF-8 where it holds Chinese
    };
    for (const Case& c : {
             Case{"%D5%C5", "张"},
             Case{"%41BC", "ABC"},
             Case{"\\u5F20\\U4E09", "张三"},
             Case{"%4", "%4"},
             Case{"%G1%", "%G1%"},
             Case{"\\u12", "\\u12"},
             Case{"\\x0041", "\\x0041"},
             Case{"a%20b", "a b"},
             Case{"", ""},
         }) {
        EXPECT_EQ(Utf8(records::DecodeEscapedText(c.text)), c.decoded) << c.text;
    }
}

TEST(DhtmlXQReader, FilesAreWrittenUnderAFreeNameAndNothingElseIsLeft) {
    TempFolder folder;
    WriteBytes(folder / "game.htm", Page(Tag("event", "e") + QuotedMoves("7747")));
    WriteBytes(folder / "game.pgn", "earlier output");
    const records::DhtmlXQFileResult result = records::ConvertDhtmlXQFile(folder / "game.htm", folder / "game.pgn");
    ASSERT_EQ(result.outcome, records::DhtmlXQFileResult::Outcome::Written);
    EXPECT_EQ(result.written, folder / "game (2).pgn");
    EXPECT_EQ(ReadBytes(folder / "game.pgn"), "earlier output");
    EXPECT_EQ(ReadBytes(folder / "game (2).pgn"), DhtmlXQToPgn(ReadBytes(folder / "game.htm")).pgn);

    WriteBytes(folder / "none.htm", Page(Tag("title", "t")));
    EXPECT_EQ(records::ConvertDhtmlXQFile(folder / "none.htm", folder / "none.pgn").outcome,
              records::DhtmlXQFileResult::Outcome::NoEvent);
    WriteBytes(folder / "bad.htm", Page(Tag("event", "e") + QuotedMoves("9999")));
    EXPECT_EQ(records::ConvertDhtmlXQFile(folder / "bad.htm", folder / "bad.pgn").outcome,
              records::DhtmlXQFileResult::Outcome::Refused);
    const records::DhtmlXQFileResult missing =
        records::ConvertDhtmlXQFile(folder / "missing.htm", folder / "missing.pgn");
    EXPECT_EQ(missing.outcome, records::DhtmlXQFileResult::Outcome::Refused);
    EXPECT_EQ(Utf8(missing.error), "无法读取网页文件！");
    for (const char* name : {"none.pgn", "bad.pgn", "missing.pgn"})
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    // No partial file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 5);
}

}  // namespace
