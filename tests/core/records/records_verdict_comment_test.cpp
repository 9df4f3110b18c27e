// The last move's comment of a finished game: the verdict, then the move's own score and time.
// Written and read back, the move keeps its data and the record its verdict.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "core/move_comment.h"
#include "records_test_support.h"

namespace {
namespace records_verdict_comment_cases {

using records_test::NewGame;

TEST(VerdictComment, TheMoveLineFollowsTheVerdictOnceWhateverStoodBefore) {
    const std::string verdict = Gbk("黑方被将死,红方胜！\r\n\r\n红方分数：29999");
    struct Case {
        const char* name;
        std::string before;
        std::string comment;
    };
    const Case cases[] = {
        {"a later move", "score:29999 time:11", verdict + "\r\nscore:29999 time:11"},
        {"the first move", "score:-5 time:700 side:0", verdict + "\r\nscore:-5 time:700 side:0"},
        {"a verdict given before", verdict + "\r\nscore:1 time:2", verdict + "\r\nscore:1 time:2"},
        {"no move data (a user's note)", Gbk("好棋"), verdict},
        {"nothing", "", verdict},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string comment = CommentWithVerdict(c.before, verdict);
        EXPECT_EQ(comment, c.comment);
        EXPECT_EQ(VerdictOfComment(comment), verdict);
    }
    EXPECT_EQ(VerdictOfComment("score:3 time:4"), "score:3 time:4") << "a move's comment alone is no verdict";
}

// Red mates with its first move: the PGN record keeps the move's score, time and the side the
// engine sat on; the MXQ record, which keeps no move comments, ends with the verdict alone.
TEST(VerdictComment, RecordsReadBackTheMovesDataAndTheVerdict) {
    auto game = NewGame();
    ASSERT_EQ(SetPosition("3k5/8R/9/9/9/9/9/9/9/R3K4 w - - 0 1", game.get()), 1);
    ASSERT_TRUE(records::PlayRecordMove(*game, IccsToMove("a0a9")));
    const std::string verdict = Gbk("黑方被将死,红方胜！\r\n\r\n红方分数：29999");
    game->m_comments[1] = CommentWithVerdict("score:29999 time:11 side:0", verdict);
    CChessRecord header;
    header.m_nResult = RESULT_REDWIN;

    std::string pgn;
    ASSERT_TRUE(header.WriteRecord(*game, pgn, "g.pgn", false, true));
    auto back = NewGame();
    CChessRecord read;
    ASSERT_TRUE(read.ReadRecord(*back, pgn, "g.pgn").ok);
    EXPECT_EQ(back->m_comments[1], game->m_comments[1]);
    EXPECT_EQ(back->m_score[1], 29999);
    EXPECT_EQ(back->m_moveTime[1], 11);
    EXPECT_EQ(read.m_nEngineSide, 0);
    EXPECT_EQ(read.m_nResult, RESULT_REDWIN);

    std::string mxq;
    ASSERT_TRUE(header.WriteRecord(*game, mxq, "g.mxq", false, true));
    auto fromMxq = NewGame();
    CChessRecord readMxq;
    ASSERT_TRUE(readMxq.ReadRecord(*fromMxq, mxq, "g.mxq").ok);
    EXPECT_EQ(readMxq.m_strEndText, verdict);
}

}  // namespace records_verdict_comment_cases
}  // namespace
