// Header logic of game records: dates, sites, display titles, tag values, format by file name.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "core/records/record.h"
#include "core/records/record_codepage.h"
#include "core/records/record_dates.h"
#include "records_test_support.h"

namespace {

TEST(RecordDates, PgnSites) {
    EXPECT_EQ(records::NormalizePgnSite(""), "unknown");
    EXPECT_EQ(records::NormalizePgnSite("Beijing?"), "unknown");
    EXPECT_EQ(records::NormalizePgnSite("Beijing"), "Beijing");
    EXPECT_EQ(records::NormalizePgnSite(Gbk("弈天第关")), Gbk("弈天"));
    EXPECT_EQ(records::NormalizePgnSite(Gbk("第关")), Gbk("第关"));  // only after the first byte
}

TEST(RecordTitle, TitlesFromPlayersDateAndResult) {
    struct Case {
        const char* date;
        const char* red;
        const char* redTitle;
        const char* black;
        const char* event;
        int result;
        const char* title;
        const char* subtitle;
    };
    const Case cases[] = {
        {"2016-07-10", "A", "", "B", "", 0, "2016-07-10 A x B 42 1600 1500", "2016-07-10 A x B Site"},
        {"2016-07-10", "A", "GM", "B", "", 1, "2016-07-10 A(GM) 胜 B 42 1600 1500", "2016-07-10 A(GM) 胜 B Site"},
        {"", "a/b", "", "B", "", 2, " RedPly 和 B 42 1600 1500", " RedPly 和 B Site"},
        {"2016-07-10", "", "", "", "", 0, "2016-07-10 RedPly x BlkPly 42 1600 1500", "2016-07-10 RedPly x BlkPly Site"},
    };
    for (const Case& c : cases) {
        CChessRecord record;
        record.m_strDate = c.date;
        record.m_strRed = c.red;
        record.m_strRedTitle = c.redTitle;
        record.m_strBlack = c.black;
        record.m_strEvent = c.event;
        record.m_strSite = "Site";
        record.m_nRating[1] = 1600;
        record.m_nRating[0] = 1500;
        record.m_nResult = c.result;
        record.BuildTitle(42);
        EXPECT_EQ(records::GbkToUtf8(record.m_strTitle), c.title);
        EXPECT_EQ(records::GbkToUtf8(record.m_strSubtitle), c.subtitle);
        // A name is kept whatever it holds; only an empty one gets the stand-in name.
        EXPECT_EQ(record.m_strRed, *c.red ? c.red : "RedPly");
    }
}

// Player names and dates may hold any character: the title, which becomes a file name, leaves
// out those no file name may hold; the record keeps them and writes them back as they were.
TEST(RecordTitle, NamesNoFileNameMayHoldAreKeptInTheRecord) {
    const std::string pgn =
        "[Date \"2016-07-10\"]\n[Site \"Beijing\"]\n[Red \"a/b?c\"]\n[Black \"x:\\\"y\\\" <z>*|\\\\w\"]\n\n"
        "1. h2e2 h9g7\n";
    auto game = records_test::NewGame();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecord(*game, pgn, "names.pgn").ok);
    EXPECT_EQ(record.m_strRed, "a/b?c");
    EXPECT_EQ(record.m_strBlack, "x:\"y\" <z>*|\\w");
    EXPECT_EQ(record.m_strTitle, "2016-07-10 RedPly x BlkPly 3 0 0");
    EXPECT_EQ(record.m_strSubtitle, "2016-07-10 RedPly x BlkPly Beijing");

    std::string written;
    ASSERT_TRUE(record.WriteRecord(*game, written, "names.pgn", true, true));
    auto again = records_test::NewGame();
    CChessRecord back;
    ASSERT_TRUE(back.ReadRecord(*again, written, "names.pgn").ok);
    EXPECT_EQ(back.m_strRed, record.m_strRed);
    EXPECT_EQ(back.m_strBlack, record.m_strBlack);
    EXPECT_EQ(records_test::RecordedMoves(*again), (std::vector<std::string>{"h2e2", "h9g7"}));
}

TEST(RecordTitle, EventOnlyTitleUsesTheFirstMoverWord) {
    CChessRecord record;
    record.m_strRed = "a:b";  // not allowed in a file name: dropped, which leaves no name at all
    record.m_nResult = 0;
    record.BuildTitle(7);
    EXPECT_EQ(records::GbkToUtf8(record.m_strTitle), " 先?? 7");
    EXPECT_EQ(records::GbkToUtf8(record.m_strSubtitle), " 先??");
    record.m_nResult = 3;
    record.m_strSubtitle = "kept";
    record.BuildTitle(9);
    EXPECT_EQ(records::GbkToUtf8(record.m_strTitle), " 先负 9");
    EXPECT_EQ(record.m_strSubtitle, "kept");
}

// Tag values of many kilobytes (a hostile record) are kept to 256 bytes, cut at a whole
// character: two-byte GBK and four-byte GB18030 characters alike. The moves still read.
TEST(RecordTags, HugeValuesAreCutAtAWholeCharacter) {
    std::string twoByte = "A";
    while (twoByte.size() < 100000) twoByte += Gbk("象");
    std::string fourByte = "AB";
    while (fourByte.size() < 5000) fourByte += "\x81\x30\x81\x30";
    const std::string ascii(300, 'e');
    const std::string pgn = "[Red \"" + twoByte + "\"]\n[Black \"" + fourByte + "\"]\n[Event \"" + ascii +
                            "\"]\n[Site \"" + Gbk("北京") + "\"]\n[Format \"ICCS\"]\n\n1. h2e2 h9g7 *\n";
    auto game = records_test::NewGame();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecord(*game, pgn, "huge.pgn").ok);
    EXPECT_EQ(record.m_strRed, twoByte.substr(0, 255));
    EXPECT_EQ(record.m_strBlack, fourByte.substr(0, 254));
    EXPECT_EQ(record.m_strEvent, ascii.substr(0, 256));
    EXPECT_EQ(record.m_strSite, Gbk("北京"));
    EXPECT_LT(record.m_strTitle.size(), 1000u);
    EXPECT_EQ(game->m_nLastPly, 3);
}

TEST(PgnTagValue, ValuesAndTheNamedTagOnly) {
    std::string value;
    EXPECT_EQ(GetPgnTagValue(value, "[Red \"Hu Ronghua\"]", "Red"), 1);
    EXPECT_EQ(value, "Hu Ronghua");
    EXPECT_EQ(GetPgnTagValue(value, "[RedTeam \"Shanghai\"]", "Red"), 0);  // another tag
    EXPECT_EQ(GetPgnTagValue(value, "[Event \"Game of the year\"]", "Game"), 0);
    EXPECT_EQ(GetPgnTagValue(value, "[Red \"open", "Red"), 0);  // value not closed
    EXPECT_EQ(value, "open");
    EXPECT_EQ(GetPgnTagValue(value, "[Red", "Red"), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(GetPgnTagValue(value, "[Date \"\"]", "Date"), 1);
    EXPECT_EQ(value, "");
    // The value where it stands in the line, for the same lines.
    EXPECT_EQ(PgnTagValue("[Red \"Hu Ronghua\"]", "Red"), "Hu Ronghua");
    EXPECT_EQ(PgnTagValue("[RedTeam \"Shanghai\"]", "Red"), std::nullopt);
    EXPECT_EQ(PgnTagValue("[Red \"open", "Red"), std::nullopt);
    EXPECT_EQ(PgnTagValue("[Red", "Red"), std::nullopt);
    EXPECT_EQ(PgnTagValue("[Date \"\"]", "Date"), "");
}

// Long values end where their closing quote stands whatever the place of the bytes that decide it:
// an escaped quote or backslash, a GBK character whose second byte is a backslash or "]", a quote
// inside, an early "\"]", a backslash just before the close, at every place in the first 24 bytes.
TEST(PgnTagValue, TheEndFoundAtEveryPlaceOfALongValue) {
    struct Case {
        const char* what;
        std::string inside;  // put after `place` letters, followed by more letters
        bool endsInside;     // the value ends at the "\"]" inside
    };
    const Case cases[] = {
        {"escaped quote", "\\\"]", false},
        {"escaped backslash", "\\\\", false},
        {"GBK character with a backslash", "\x81\x5c\"]", true},
        {"GBK character with a bracket", "\x81\x5d", false},
        {"quote inside", "a\"b", false},
        {"close inside", "\"]", true},
        {"backslash before a close", "\\\\\"]", true},
    };
    for (const Case& c : cases) {
        for (size_t place = 0; place < 24; ++place) {
            for (size_t after : {size_t{0}, size_t{3}, size_t{17}}) {
                const std::string value = std::string(place, 'x') + c.inside + std::string(after, 'y');
                const std::string line = "[Event \"" + value + "\"]";
                const std::string expected = c.endsInside ? value.substr(0, value.find("\"]", place)) : value;
                EXPECT_EQ(PgnTagValue(line, "Event"), expected) << c.what << " at " << place << ", " << after;
            }
        }
    }
}

TEST(RecordFormatOfName, TheLastExtensionThatNamesAFormatDecides) {
    struct Case {
        const char* name;
        RecordFormat format;
    };
    const Case cases[] = {
        {"game.pgn", RF_PGN},
        {"game.PGN", RF_PGN},
        {"x.pgn.bak", RF_PGN},
        {"x.XQF.old.bak", RF_XQF},
        {"x.mxq.fen.txt", RF_FEN},
        {"game.xqf.mxq", RF_MXQ},
        {"a.xqf.pgn", RF_PGN},
        {"game.xqf.fen", RF_FEN},
        {"game.mxq.Xqf", RF_XQF},
        {"a.XQF", RF_XQF},
        {"a.mxq", RF_MXQ},
        {"a.che", RF_CHE},
        {"a.chn", RF_CHN},
        {"a.ccm", RF_CCM},
        {"notes.txt", RF_FEN},
        {".pgn", RF_FEN},
        {"/data.pgn/games/notes.txt", RF_FEN},
        {"/home/u/My.Games/A.Xqf", RF_XQF},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordFormatOfName(c.name), c.format) << c.name;
}

}  // namespace
