// MXQ records: writing and reading back, the fixed tail, defaults, the title line and bad files.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "core/records/record_words.h"
#include "records_test_support.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace records_mxq_cases {

using records_test::NewGame;
using records_test::RecordedMoves;

std::string Field(const std::string& text) { return static_cast<char>(text.size()) + text; }

std::string MxqFile(const std::string& title, const std::vector<std::string>& body) {
    std::string bytes = Field("site") + Field("2010-3-4") + Field(title) + Field("1600") + Field("1500") + Field("10") +
                        Field("5") + Field("0") + Field("600") + Field("590") + Field("end");
    for (const std::string& field : body) bytes += Field(field);
    return bytes + Field("Ends") + Field("CommentsEnd");
}

// The file still ends with its end words, but the length byte of the last field claims one
// byte more than the file holds.
std::string LastFieldOneByteLonger(std::string bytes) {
    const std::string last = Field("CommentsEnd");
    bytes[bytes.size() - last.size()] = static_cast<char>(last.size());
    return bytes;
}

std::unique_ptr<CChessGame> PlayedGame(const char* fen, std::initializer_list<const char*> moves) {
    auto game = NewGame();
    EXPECT_EQ(SetPosition(fen, game.get()), 1);
    for (const char* move : moves) EXPECT_TRUE(records::PlayRecordMove(*game, IccsToMove(move))) << move;
    return game;
}

TEST(MxqRoundTrip, StandardStartGameReadsBack) {
    auto game = PlayedGame(records::kStandardStartFen, {"h2e2", "h9g7", "h0g2", "i9h9"});
    game->m_comments[4] = Gbk("红方优势");
    game->UndoMove();
    CChessRecord header;
    header.m_strSite = "Yitian";
    header.m_strDate = "2010-03-04";
    header.m_strRed = Gbk("胡荣华(9段)");
    header.m_strBlack = Gbk("许银川(8段)");
    header.m_nRating[1] = 2600;
    header.m_nRating[0] = 2500;
    header.m_strTimeControl = "20-10-5";
    header.m_strRedTime = "1111";
    header.m_strBlackTime = "999";
    header.m_nResult = RESULT_DRAW;
    std::string bytes;
    ASSERT_TRUE(header.WriteRecord(*game, bytes, "g.mxq", false, true));
    EXPECT_EQ(game->m_nPly, 4);
    EXPECT_EQ(bytes.substr(bytes.size() - 17), std::string("\x04"
                                                           "Ends"
                                                           "\x0b"
                                                           "CommentsEnd"));
    EXPECT_NE(bytes.find(Field("7C-4C")), std::string::npos);  // red cannon h2 to e2
    EXPECT_EQ(bytes.find("initboard"), std::string::npos);

    auto back = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecord(*back, bytes, "g.mxq");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(RecordedMoves(*back), RecordedMoves(*game));
    EXPECT_STREQ(back->m_szStartFen, game->m_szStartFen);
    EXPECT_EQ(back->m_comments[4], Gbk("红方优势"));
    EXPECT_EQ(record.m_strEndText, Gbk("红方优势"));
    EXPECT_EQ(record.m_strSite, "Yitian");
    EXPECT_EQ(record.m_strDate, "2010-03-04");
    EXPECT_EQ(record.m_strRed, header.m_strRed);
    EXPECT_EQ(record.m_strBlack, header.m_strBlack);
    EXPECT_EQ(record.m_nResult, RESULT_DRAW);
    EXPECT_EQ(record.m_nRating[1], 2600);
    EXPECT_EQ(record.m_nRating[0], 2500);
    EXPECT_EQ(record.m_strTimeControl, "20-10-5");
    EXPECT_EQ(record.m_strRedTime, "1111");
    EXPECT_EQ(record.m_strBlackTime, "999");
    EXPECT_EQ(record.m_strGame, records::words::kMxqGameName);
}

TEST(MxqRoundTrip, SetUpStartWithBlackToMoveIsKept) {
    auto game = PlayedGame("3k5/4a4/4b4/9/2p6/9/9/4B4/4A4/3AK2R1 b - - 0 1", {"d9e9", "h0h9", "e9d9"});
    CChessRecord header;
    std::string bytes;
    ASSERT_TRUE(header.WriteRecord(*game, bytes, "g.mxq", false, true));
    EXPECT_NE(bytes.find(Field("initboard")), std::string::npos);
    auto back = NewGame();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecord(*back, bytes, "g.mxq");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_STREQ(back->m_szStartFen, game->m_szStartFen);
    EXPECT_EQ(back->m_nStartSide, SIDE_BLACK);
    EXPECT_EQ(RecordedMoves(*back), RecordedMoves(*game));
}

TEST(MxqWriting, DefaultsForAnEmptyHeader) {
    auto game = PlayedGame(records::kStandardStartFen, {"h2e2"});
    CChessRecord header;
    header.m_strDate = "2010-03-04";
    header.m_nResult = RESULT_REDWIN;
    std::string bytes;
    header.WriteMxq(*game, bytes);
    const std::string expectedStart = Field(records::words::kMxqDefaultSite) + Field("2010-03-04") +
                                      Field(Gbk("RedPlayer(5r)-胜-BlkPlayer(5r)")) + Field("1500") + Field("1500") +
                                      Field("10") + Field("5") + Field("0") + Field("600") + Field("600") +
                                      Field(Gbk("胜")) + Field("Moves") + Field("7C-4C");
    EXPECT_EQ(bytes.substr(0, expectedStart.size()), expectedStart);
}

TEST(MxqReading, TitleLines) {
    struct Case {
        std::string title;
        int result;
        std::string red;
        std::string black;
    };
    const Case cases[] = {
        {Gbk("甲(大师)-和-乙(大师)"), RESULT_DRAW, Gbk("甲(大师)"), Gbk("乙(大师)")},
        {Gbk("甲 胜 乙"), RESULT_REDWIN, Gbk("甲"), Gbk("乙")},
        {Gbk("甲-负-乙"), RESULT_BLACKWIN, Gbk("甲"), Gbk("乙")},
        {Gbk("甲-对-乙"), RESULT_NONE, Gbk("甲"), Gbk("乙")},
        {"Alice-Bob", RESULT_NONE, "Alice", "Bob"},
    };
    for (const Case& c : cases) {
        auto game = NewGame();
        CChessRecord record;
        const RecordReadResult result = record.ReadRecord(*game, MxqFile(c.title, {"Moves", "7C-4C"}), "t.mxq");
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(record.m_nResult, c.result) << c.title;
        EXPECT_EQ(record.m_strRed, c.red) << c.title;
        EXPECT_EQ(record.m_strBlack, c.black) << c.title;
        EXPECT_EQ(record.m_strDate, "2010-03-04");
    }
}

TEST(MxqReading, BadFilesAreRefusedWithTheirMessages) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;  // nullptr: refused without a message box
        int plies;
    };
    const std::string title = "A-B";
    const std::string board(90, '0');
    const std::vector<Case> cases = {
        {"no end markers", Field("site") + Field("x") + std::string(20, 'x'), nullptr, 0},
        {"too short", Field("Ends") + Field("CommentsE"), nullptr, 0},
        {"no move marker", MxqFile(title, {"Moving", "7C-4C"}), records::words::kNotMxqFile, 0},
        {"field past the end", std::string("\xff") + MxqFile(title, {"Moves"}), records::words::kNotMxqFile, 0},
        {"last field one byte past the end", LastFieldOneByteLonger(MxqFile(title, {"Moves", "7C-4C"})),
         records::words::kNotMxqFile, 0},
        {"board of wrong size", MxqFile(title, {"initboard", board.substr(1), "Moves"}), records::words::kNotMxqFile,
         0},
        {"board with an unknown piece", MxqFile(title, {"initboard", "z" + board.substr(1), "Moves"}),
         records::words::kNotMxqFile, 0},
        {"bad move", MxqFile(title, {"Moves", "7C-4C", "7J-6H", "7A-7J"}), records::words::kBadMoveStop, 2},
        {"move off the board", MxqFile(title, {"Moves", "7C-4C", "zz-zz"}), records::words::kBadMoveStop, 1},
    };
    for (const Case& c : cases) {
        auto game = NewGame();
        CChessRecord record;
        const RecordReadResult result = record.ReadRecord(*game, c.bytes, "bad.mxq");
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_FALSE(result.error.empty()) << c.name;
        if (c.message != nullptr) {
            EXPECT_EQ(result.error, c.message) << c.name;
            EXPECT_EQ(result.icon, platform::Icon::Question) << c.name;
            EXPECT_EQ(game->m_nLastPly - 1, c.plies) << c.name;
        } else {
            EXPECT_EQ(result.icon, platform::Icon::None) << c.name;
        }
    }
}

}  // namespace records_mxq_cases
}  // namespace
