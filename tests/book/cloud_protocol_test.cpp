// The cloud book's request addresses and the readers of its replies, from the service's own reply
// forms down to garbled and oversized ones.
#include "book/cloud_protocol.h"

#include "book/cloud_submit.h"

#include "core/fen.h"
#include "core/notation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace cloud_protocol_cases {

const char* const kStart = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

std::string Row(const NetBookMove& row) {
    return MoveToIccs(static_cast<MOVE>(row.move & 0xFFFF)) + "," + row.score + "," + row.rank + "," + row.note;
}

TEST(CloudAllMovesReply, FillsRowsInReplyOrderWithDefaultsAndTrimmedFields) {
    NetBookTable rows;
    rows[5].move = 1234;  // left from an earlier reply
    ReadAllMovesReply(
        "move:h2e2,score:12,rank:2,note:x|  rank:1 ,\tmove:b2e2 , score:3,note:y\r\n|move:h0g2|note:alone", rows);
    EXPECT_EQ(Row(rows[0]), "h2e2,12,2,x");
    EXPECT_EQ(Row(rows[1]), "b2e2,3,1,y");
    EXPECT_EQ(Row(rows[2]), "h0g2,0,0,");
    EXPECT_EQ(rows[3].move, 0);  // the entry without a move takes no row
    EXPECT_EQ(rows[5].move, 0);
}

TEST(CloudAllMovesReply, CutsTextsAndCapsRows) {
    NetBookTable rows;
    ReadAllMovesReply("move:h2e2,score:12345678901234567890,note:abcdefghijklmnopqrst,note:later", rows);
    EXPECT_STREQ(rows[0].score, "123456789012345");
    EXPECT_STREQ(rows[0].note, "later");

    std::string many;
    for (int i = 0; i < 300; ++i) many += "move:h2e2,score:" + std::to_string(i) + "|";
    ReadAllMovesReply(many, rows);
    EXPECT_STREQ(rows[255].score, "255");
    EXPECT_NE(rows[255].move, 0);
}

TEST(CloudAllMovesReply, DropsRowsWithMalformedMovesAndSurvivesGarbage) {
    NetBookTable rows;
    ReadAllMovesReply("move:z9z9,score:1|move:h2|move:,score:2|move:h2e2,score:3|move:\xFF\xFE\xFD\xFC", rows);
    EXPECT_EQ(Row(rows[0]), "h2e2,3,0,");
    EXPECT_EQ(rows[1].move, 0);

    ReadAllMovesReply(std::string(4 << 20, '|') + std::string(1 << 20, ','), rows);
    EXPECT_EQ(rows[0].move, 0);
    ReadAllMovesReply("", rows);
    EXPECT_EQ(rows[0].move, 0);
}

TEST(CloudBestMoveReply, ReadsEachFormByFieldIndex) {
    struct Case {
        const char* reply;
        std::vector<std::int32_t> moves;  // rows 0.. (the rest stay empty)
        int endgameRow0;
    };
    const std::int32_t h2e2 = IccsToMove("h2e2"), b2e2 = IccsToMove("b2e2");
    const std::int32_t marked = static_cast<std::int32_t>(MF_MARKED);
    const Case cases[] = {
        {"move:h2e2", {h2e2}, 0},
        {"egtb:h2e2", {h2e2}, 1},
        {"search:h2e2|search:b2e2", {h2e2 | marked, b2e2 | marked}, 0},
        {"unknown", {0}, 0},
        {"|move:h2e2", {0, h2e2}, 0},
        {"move:h2|egtb:z0z0|move:b2e2|", {0, 0, b2e2}, 0},
        {"", {0}, 0},
    };
    for (const Case& c : cases) {
        NetBookTable rows;
        rows[10].move = 99;
        ReadBestMoveReply(c.reply, rows);
        for (std::size_t i = 0; i < c.moves.size(); ++i) EXPECT_EQ(rows[i].move, c.moves[i]) << c.reply << " row " << i;
        EXPECT_EQ(rows[c.moves.size()].move, 0) << c.reply;
        EXPECT_EQ(rows[0].endgame, c.endgameRow0) << c.reply;
        EXPECT_EQ(rows[10].move, 0) << c.reply;
    }
}

TEST(CloudBestMoveReply, GivesTheControlThreadItsRows) {
    NetBookTable rows;
    ReadBestMoveReply("|search:h2e2", rows);
    CloudReply reply = CloudReplyFromBestMoves(rows);
    EXPECT_EQ(reply.moves, (std::vector<std::uint32_t>{0, IccsToMove("h2e2") | MF_MARKED}));
    ReadBestMoveReply("egtb:h2e2", rows);
    EXPECT_TRUE(CloudReplyFromBestMoves(rows).endgameTable);
    ReadBestMoveReply("nobestmove", rows);
    EXPECT_TRUE(CloudReplyFromBestMoves(rows).moves.empty());
}

TEST(CloudScoreReply, ReadsTheLastEvalField) {
    EXPECT_EQ(ReadScoreReply("eval:-35"), -35);
    EXPECT_EQ(ReadScoreReply(" eval:12 ,x|eval:+40abc"), 40);
    EXPECT_EQ(ReadScoreReply("eval:"), 0);
    EXPECT_EQ(ReadScoreReply("eval:99999999999999999999999"), 1000000000);
    EXPECT_EQ(ReadScoreReply("unknown"), std::nullopt);
    EXPECT_EQ(ReadScoreReply(""), std::nullopt);
}

TEST(CloudLineReply, ReadsThePvFieldUpToItsFirstBadMove) {
    EXPECT_EQ(ReadLineReply("score:3,depth:20,pv:h2e2|h9g7| b0c2 |"),
              (std::vector<MOVE>{IccsToMove("h2e2"), IccsToMove("h9g7"), IccsToMove("b0c2")}));
    EXPECT_EQ(ReadLineReply("pv:h2e2|zz|b0c2"), (std::vector<MOVE>{IccsToMove("h2e2")}));
    EXPECT_TRUE(ReadLineReply("pv:|h2e2").empty());
    EXPECT_TRUE(ReadLineReply("unknown").empty());

    std::string longLine = "pv:h2e2";
    for (int i = 0; i < 400; ++i) longLine += i % 2 ? "|e2h2" : "|h9g7";
    EXPECT_EQ(ReadLineReply(longLine).size(), static_cast<std::size_t>(kCloudLineMoves));
}

class CloudQueryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SetPosition(kStart, game.get()), 1); }
    std::unique_ptr<CChessGame> game = std::make_unique<CChessGame>();
};

TEST_F(CloudQueryTest, ChoosesTheActionAndTheExtraParameters) {
    struct Case {
        CloudAction action;
        CloudQueryOptions options;
        const char* url;
    };
    const std::string board = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
    CloudQueryOptions learnDtc;
    learnDtc.bAutoStudy = 1;
    learnDtc.bDtctb = 0;
    CloudQueryOptions late;
    late.bNetvynPly = 1;
    late.BookPly = 0;  // every ply is past it
    CloudQueryOptions onlyEnd;
    onlyEnd.bOnlyEndGame = 1;
    CloudQueryOptions anyBest;
    anyBest.bAutoBest = 1;
    CloudQueryOptions search = anyBest;
    search.onlyVynMove = true;
    const Case cases[] = {
        {CloudAction::AllMoves, {}, "action=queryall&board=B&ban=&egtbmetric=dtm"},
        {CloudAction::AllMoves, learnDtc, "action=queryall&board=B&ban=&learn=1&egtbmetric=dtc"},
        {CloudAction::AllMoves, late, "action=queryall&board=B&ban=&endgame=1&egtbmetric=dtm"},
        {CloudAction::AllMoves, onlyEnd, "action=queryall&board=B&ban=&egtbmetric=dtm"},
        {CloudAction::BestMove, {}, "action=querybest&board=B&ban=&egtbmetric=dtm"},
        {CloudAction::BestMove, onlyEnd, "action=querybest&board=B&ban=&endgame=1&egtbmetric=dtm"},
        {CloudAction::BestMove, anyBest, "action=query&board=B&ban=&egtbmetric=dtm"},
        {CloudAction::BestMove, search, "action=querysearch&board=B&ban=&egtbmetric=dtm"},
        {CloudAction::Analyse, learnDtc, "action=queue&board=B"},
        {CloudAction::Score, late, "action=queryscore&board=B"},
        {CloudAction::Line, learnDtc, "action=querypv&board=B"},
    };
    for (const Case& c : cases) {
        std::string expected = std::string("http://host:1/chessdb.php?") + c.url;
        expected.replace(expected.find("=B"), 2, "=" + UrlEncode(board));
        EXPECT_EQ(CloudUrl("host:1", MakeCloudQuery(c.action, *game, c.options)), expected);
    }
}

TEST_F(CloudQueryTest, SendsBlacksSideLetterAndTheBannedMoves) {
    game->MakeMove(IccsToMove("h2e2"));
    CloudQuery query = MakeCloudQuery(CloudAction::AllMoves, *game, {});
    EXPECT_EQ(query.board, "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b");

    game->m_nMoves = 3;
    game->m_moves[0] = IccsToMove("h7e7") | MF_BANNED;
    game->m_moves[1] = IccsToMove("b7e7");
    game->m_moves[2] = IccsToMove("b9c7") | MF_BANNED;
    EXPECT_EQ(CloudBanText(*game), "move:h7e7|move:b9c7|");
    EXPECT_EQ(MakeCloudQuery(CloudAction::BestMove, *game, {}).ban, "move:h7e7|move:b9c7|");
}

}  // namespace cloud_protocol_cases
}  // namespace
