// Cloud book requests against a local server: the request lines it receives, the answers read
// back, and the cases where nothing may be sent or the host fails.
#include "book/cloud_book_client.h"

#include "book/cloud_submit.h"
#include "core/fen.h"
#include "core/notation.h"

#include "common/local_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

const char* const kStart = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

std::string UrlDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

class CloudBookClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SetPosition(kStart, game.get()), 1);
        host = server.host();
    }
    CloudBookClient::Settings settings() {
        return {[this] { return host; }, [this] { return netMoveTime; }};
    }
    // The one answer of a request, waited for.
    CloudAnswer AskOnce(CloudBookClient& client, const CloudQuery& query) {
        CloudAnswer answer;
        bool called = false;
        EXPECT_TRUE(client.Ask(query, [&](const CloudAnswer& a) {
            answer = a;
            called = true;
        }));
        client.WaitIdle();
        EXPECT_TRUE(called);
        return answer;
    }

    LocalHttpServer server;
    std::unique_ptr<CChessGame> game = std::make_unique<CChessGame>();
    std::string host;
    int netMoveTime = 2000;
};

TEST_F(CloudBookClientTest, ServerReceivesTheRequestValuesAndTheAnswersAreRead) {
    server.route("/chessdb.php", {200, "move:h2e2,score:12,rank:2,note:x|move:b2e2,score:3,rank:1,note:y"});
    game->MakeMove(IccsToMove("h2e2"));
    game->m_nMoves = 1;
    game->m_moves[0] = IccsToMove("h7e7") | MF_BANNED;
    CloudQueryOptions options;
    options.bAutoStudy = 1;
    CloudBookClient client(settings());
    CloudAnswer all = AskOnce(client, MakeCloudQuery(CloudAction::AllMoves, *game, options));
    EXPECT_TRUE(all.answered);
    EXPECT_EQ(all.rows[0].move, IccsToMove("h2e2"));
    EXPECT_STREQ(all.rows[1].note, "y");
    EXPECT_EQ(all.rows[2].move, 0);

    server.route("/chessdb.php", {200, "eval:-17\n"});
    CloudAnswer score = AskOnce(client, MakeCloudQuery(CloudAction::Score, *game, options));
    EXPECT_EQ(score.score, -17);

    std::vector<std::string> lines = server.requests();
    ASSERT_EQ(lines.size(), 2u);
    const std::string board = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b";
    EXPECT_EQ(UrlDecode(lines[0]),
              "GET /chessdb.php?action=queryall&board=" + board + "&ban=move:h7e7|&learn=1&egtbmetric=dtm HTTP/1.1");
    EXPECT_EQ(UrlDecode(lines[1]), "GET /chessdb.php?action=queryscore&board=" + board + " HTTP/1.1");
    // Blanks, colons and bars never reach the request line raw.
    EXPECT_EQ(lines[0].find_first_of(" |:", 4), lines[0].rfind(' '));
}

TEST_F(CloudBookClientTest, AskedInOrderOnTheWorker) {
    server.route("/chessdb.php", {200, "pv:h2e2|h9g7", 50});
    CloudBookClient client(settings());
    std::vector<CloudAction> order;
    for (CloudAction action : {CloudAction::Line, CloudAction::Analyse, CloudAction::BestMove}) {
        client.Ask(MakeCloudQuery(action, *game, {}), [&](const CloudAnswer& a) { order.push_back(a.query.action); });
    }
    client.WaitIdle();
    EXPECT_EQ(order, (std::vector<CloudAction>{CloudAction::Line, CloudAction::Analyse, CloudAction::BestMove}));
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(CloudBookClientTest, SendsNothingWithoutAHostOfTheUsers) {
    server.route("/chessdb.php", {200, "move:h2e2"});
    for (const char* setting : {"", "x"}) {
        host = setting;
        CloudBookClient client(settings());
        EXPECT_EQ(client.Host(), "");
        EXPECT_FALSE(client.Ask(MakeCloudQuery(CloudAction::AllMoves, *game, {}),
                                [](const CloudAnswer&) { ADD_FAILURE() << "no request may be answered"; }));
        client.WaitIdle();
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CloudBookClientTest, FailedHostsGiveEmptyTables) {
    CloudBookClient client(settings());
    // No route: the server answers 404.
    CloudAnswer missing = AskOnce(client, MakeCloudQuery(CloudAction::AllMoves, *game, {}));
    EXPECT_TRUE(missing.notFound);
    EXPECT_FALSE(missing.answered);
    EXPECT_EQ(missing.rows[0].move, 0);

    // A server that never answers is given up after "NetMoveTime".
    server.route("/chessdb.php", {200, "move:h2e2", 600000});
    netMoveTime = 200;
    CloudAnswer silent = AskOnce(client, MakeCloudQuery(CloudAction::BestMove, *game, {}));
    EXPECT_FALSE(silent.answered);
    EXPECT_FALSE(silent.notFound);
    EXPECT_EQ(silent.rows[0].move, 0);

    // A huge garbled body.
    server.route("/chessdb.php", {200, std::string(3 << 20, '|') + "move:h2e2"});
    netMoveTime = 0;
    CloudAnswer huge = AskOnce(client, MakeCloudQuery(CloudAction::AllMoves, *game, {}));
    EXPECT_EQ(huge.rows[0].move, IccsToMove("h2e2"));
}

// A host that trickles its answer, each byte well within "NetMoveTime", is given up once the
// whole request has taken three times that limit, not when the last byte comes.
TEST_F(CloudBookClientTest, AHostTricklingItsAnswerIsGivenUp) {
    LocalHttpServer::Reply trickle{200, "move:h2e2" + std::string(200, '|')};
    trickle.chunkSize = 1;
    trickle.delayBetweenMs = 50;
    server.route("/chessdb.php", trickle);
    netMoveTime = 400;
    CloudBookClient client(settings());
    const CloudAnswer answer = AskOnce(client, MakeCloudQuery(CloudAction::AllMoves, *game, {}));
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.rows[0].move, 0);
}

// A newer position ends the move query still waiting for a slow host: the next position's query
// is answered, and the stale one's answer never handed over.
TEST_F(CloudBookClientTest, ANewerPositionEndsTheStaleQueryBeingSent) {
    server.route("/chessdb.php", {200, "move:b2e2", 600000});
    netMoveTime = 0;
    CloudBookClient client(settings());
    ASSERT_TRUE(client.Ask(MakeCloudQuery(CloudAction::AllMoves, *game, {}),
                           [](const CloudAnswer&) { ADD_FAILURE() << "a stale answer was handed over"; }));
    for (int i = 0; i < 3000 && server.requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.requests().size(), 1u);

    server.route("/chessdb.php", {200, "move:h2e2,score:12,rank:2,note:x"});
    client.DropPendingMoveQueries();
    const CloudAnswer answer = AskOnce(client, MakeCloudQuery(CloudAction::AllMoves, *game, {}));
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.rows[0].move, IccsToMove("h2e2"));
    EXPECT_EQ(server.requests().size(), 2u);

    // A line request is no move query: dropping the move queries leaves it to its answer.
    server.route("/chessdb.php", {200, "pv:h2e2|h9g7", 300});
    bool lineAnswered = false;
    ASSERT_TRUE(client.Ask(MakeCloudQuery(CloudAction::Line, *game, {}),
                           [&](const CloudAnswer& a) { lineAnswered = a.answered; }));
    for (int i = 0; i < 3000 && server.requests().size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    client.DropPendingMoveQueries();
    client.WaitIdle();
    EXPECT_TRUE(lineAnswered);
}

TEST_F(CloudBookClientTest, ShutdownDoesNotWaitForASilentServer) {
    server.route("/chessdb.php", {200, "move:h2e2", 600000});
    netMoveTime = 0;  // no limit: only the shutdown ends the request
    auto client = std::make_unique<CloudBookClient>(settings());
    client->Ask(MakeCloudQuery(CloudAction::AllMoves, *game, {}),
                [](const CloudAnswer&) { ADD_FAILURE() << "no answer after shutdown"; });
    for (int i = 0; i < 3000 && server.requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.requests().size(), 1u);
    client.reset();
}

}  // namespace
