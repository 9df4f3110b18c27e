#include "play/move_relay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/chess_game.h"
#include "core/notation.h"
#include "platform/blocking_socket.h"

namespace play {
namespace {

TEST(MoveRelay, PlatformMoveTextTable) {
    struct Case {
        const char* iccs;
        const char* suffix;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"h2e2", "", "7c-4c "}, {"h2e2", "12", "7c-4c 12"}, {"a0a9", "x", "0a-0j x"},
        {"i9i0", "", "8j-8a "}, {"b7b0", "s", "1h-1a s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlatformMoveText(IccsToMove(c.iccs), c.suffix), c.text) << c.iccs;
    }
}

TEST(MoveRelay, JudgeLinesAndLanLines) {
    EXPECT_EQ(JudgeLine(JudgeClaim::DrawByRule, "7"), "judge 7 6 bpi");
    EXPECT_EQ(JudgeLine(JudgeClaim::OpponentBreaksRule, "7"), "judge 7 4 opa");
    // The platform's line buffer holds 50 characters with its terminator.
    EXPECT_EQ(JudgeLine(JudgeClaim::DrawByRule, std::string(60, 'n')).size(), 49u);
    EXPECT_EQ(LanMoveLine(IccsToMove("h2e2")), "4 h2e2\r\n");
    EXPECT_EQ(LanGameOverLine(3), "gameover 0 3\r\n");
    EXPECT_TRUE(RelayInStep(4, 5));
    EXPECT_FALSE(RelayInStep(3, 5));
}

TEST(MoveRelay, ClaimsAgainstTheOpponentsMove) {
    auto game = std::make_unique<CChessGame>();
    const MOVE banned = IccsToMove("h2e2");
    const MOVE repeat = IccsToMove("b2e2");
    const MOVE plain = IccsToMove("h0g2");
    game->m_nMoves = 3;
    game->m_moves[0] = banned | MF_BANNED;
    game->m_moves[1] = repeat | MF_REPEAT;
    game->m_moves[2] = plain | MF_CHECK;
    EXPECT_EQ(ClaimAgainstMove(*game, banned, 10, 120), JudgeClaim::OpponentBreaksRule);
    EXPECT_EQ(ClaimAgainstMove(*game, repeat, 10, 120), JudgeClaim::DrawByRule);
    EXPECT_EQ(ClaimAgainstMove(*game, plain, 10, 120), std::nullopt);
    EXPECT_EQ(ClaimAgainstMove(*game, IccsToMove("a0a1"), 10, 120), std::nullopt);
    game->m_moves[0] = banned | MF_CHASEBAN;
    EXPECT_EQ(ClaimAgainstMove(*game, banned, 10, 120), JudgeClaim::OpponentBreaksRule);

    // The move limit: 120 quiet plies at the relay's ply count as 119; checks among them do
    // not count. The limit claim comes before any flag of the move.
    const int linkPly = 200;
    game->m_quietPlies[linkPly] = 120;
    EXPECT_EQ(ClaimAgainstMove(*game, plain, linkPly, 120), JudgeClaim::DrawByRule);
    game->m_history[linkPly - 5] = plain | 0x35u << 24;  // a checking move among them
    EXPECT_EQ(ClaimAgainstMove(*game, plain, linkPly, 120), std::nullopt);
    EXPECT_EQ(ClaimAgainstMove(*game, banned, linkPly, 120), JudgeClaim::OpponentBreaksRule);
    game->m_quietPlies[linkPly] = 121;
    EXPECT_EQ(ClaimAgainstMove(*game, plain, linkPly, 120), JudgeClaim::DrawByRule);
}

TEST(MoveRelay, RelayedQuietPliesLeaveOutTheMoveToComeAndTheChecks) {
    auto game = std::make_unique<CChessGame>();
    const int linkPly = 40;
    game->m_quietPlies[linkPly] = 11;
    EXPECT_EQ(RelayedQuietPlies(*game, linkPly), 10);
    game->m_history[linkPly - 3] = IccsToMove("h0g2") | 0x35u << 24;
    game->m_history[linkPly - 12] = IccsToMove("h2e2") | 0x35u << 24;  // before the quiet run
    EXPECT_EQ(RelayedQuietPlies(*game, linkPly), 9);
    game->m_quietPlies[linkPly] = 0;
    EXPECT_EQ(RelayedQuietPlies(*game, linkPly), 0);
    EXPECT_EQ(RelayedQuietPlies(*game, -1), 0);
    EXPECT_EQ(RelayedQuietPlies(*game, MAX_PLIES), 0);
}

TEST(MoveRelay, LinkedBoardClickGrid) {
    const LinkGrid grid{40, 30, 50};
    struct Case {
        int row, column, linkSide;
        Point point;
    };
    const std::vector<Case> cases = {
        {3, 3, 1, {40, 30}},                    // point 0: black's back rank, file a
        {3, 11, 1, {8 * 50 + 40, 30}},          // point 8
        {12, 3, 1, {40, 9 * 50 + 30}},          // point 81: red's back rank, file a
        {7, 7, 1, {4 * 50 + 40, 4 * 50 + 30}},  // point 40
        {3, 3, 0, {8 * 50 + 40, 9 * 50 + 30}},  // point 0 clicked where point 89 lies
        {12, 11, 0, {40, 30}},                  // point 89 clicked where point 0 lies
        {3, 3, 2, {40, 30}},                    // no side on the link: not reversed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkSquarePoint(MakeSquare(c.row, c.column), grid, c.linkSide), c.point)
            << c.row << "," << c.column << " side " << c.linkSide;
    }
}

TEST(MoveRelay, LanLineReachesALoopbackPeerAndAFailureIsCaught) {
    platform::BlockingSocket listener;
    listener.Create();
    listener.Bind(platform::Ipv4Endpoint::Parse("127.0.0.1", 0));
    listener.Listen();
    platform::BlockingSocket client;
    client.Create();
    client.Connect(platform::Ipv4Endpoint::Parse("127.0.0.1", listener.GetSockName().port));
    platform::HttpBlockingSocket peer;
    ASSERT_TRUE(listener.Accept(peer));

    std::string error;
    EXPECT_TRUE(SendLanLine(client, LanMoveLine(IccsToMove("h2e2")), &error));
    EXPECT_TRUE(SendLanLine(client, LanGameOverLine(1), &error));
    char line[platform::HttpBlockingSocket::kLineSize];
    peer.ReadHeaderLine(line);
    EXPECT_STREQ(line, "4 h2e2\r\n");
    peer.ReadHeaderLine(line);
    EXPECT_STREQ(line, "gameover 0 1\r\n");

    // The peer goes away: the send fails without an exception and says why.
    peer.Close();
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) failed = !SendLanLine(client, LanMoveLine(IccsToMove("h7e7")), &error);
    EXPECT_TRUE(failed);
    EXPECT_EQ(error.rfind("Send error #", 0), 0u) << error;
}

}  // namespace
}  // namespace play
