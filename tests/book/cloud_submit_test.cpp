// Submissions to the cloud book: which answers go, the request lines a server receives, and that
// neither a slow server nor shutdown holds anybody up.
#include "book/cloud_submit.h"

#include "core/fen.h"
#include "core/notation.h"

#include "common/gbk_text.h"
#include "common/local_http_server.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace cloud_submit_cases {

const std::string kStart = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

class CloudSubmitTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<CChessGame>();
        ASSERT_EQ(SetPosition(kStart.c_str(), game.get()), 1);
        game->m_bookSet.bAutoStudy = 1;
        server.route("/lumdex.php", {200, "ok"});
        strings["SetUIBook/NetvynUrl"] = server.host();
    }
    CloudSubmitter::Settings settings() {
        return {[this](const char* s, const char* k, const std::string& fallback) {
            auto it = strings.find(std::string(s) + "/" + k);
            return it == strings.end() ? fallback : it->second;
        }};
    }
    // The request line the server should see for a position (as a FEN) and a move.
    static std::string RequestLine(const std::string& positionText, const char* move) {
        auto g = std::make_unique<CChessGame>();
        SetPosition(positionText.c_str(), g.get());
        return "GET /lumdex.php?action=store&board=" + UrlEncode(CloudBoardText(g->GetFen(g->m_nPly))) +
               "&move=move:" + move + " HTTP/1.1";
    }

    LocalHttpServer server;
    std::unique_ptr<CChessGame> game;
    std::map<std::string, std::string> strings;
};

TEST_F(CloudSubmitTest, SendsTheAnswerAndThePonderMoveWithTheirPositions) {
    game->MakeMove(IccsToMove("h2e2"));
    game->MakeMove(IccsToMove("h9g7"));
    CloudSubmitter cloud(settings());
    EXPECT_EQ(cloud.Submit(*game, "bestmove b0c2 ponder i9h9", 0, 20, 5000), 2);
    cloud.WaitIdle();
    const std::string before = "position fen " + kStart + " moves h2e2 h9g7";
    EXPECT_EQ(server.requests(),
              (std::vector<std::string>{RequestLine(before, "b0c2"), RequestLine(before + " b0c2", "i9h9")}));
    // The position is URL-encoded: no blank or slash reaches the request line raw.
    EXPECT_NE(server.requests()[0].find("rnbakab1r%2F9%2F"), std::string::npos);
    EXPECT_NE(server.requests()[0].find("%20w&move"), std::string::npos);
    EXPECT_NE(server.requests()[1].find("%20b&move"), std::string::npos);
}

TEST_F(CloudSubmitTest, OnlyLongDeepSearchesWithAutomaticStudyGo) {
    struct Case {
        const char* name;
        int depth;
        std::uint32_t time;
        bool study, paused;
        int expected;
    };
    const Case cases[] = {
        {"just enough", 20, 5000, true, false, 1}, {"too short", 20, 4999, true, false, 0},
        {"too shallow", 19, 9000, true, false, 0}, {"study off", 30, 9000, false, false, 0},
        {"paused", 30, 9000, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudSubmitter cloud(settings());
        cloud.SetPaused(c.paused);
        game->m_bookSet.bAutoStudy = c.study;
        EXPECT_EQ(cloud.Submit(*game, "bestmove h2e2", 0, c.depth, c.time), c.expected);
    }
}

TEST_F(CloudSubmitTest, WhatIsSubmittedOfAnAnswer) {
    CloudSubmitter cloud(settings());
    // An answer not legal here is left out; the ponder move is then tried on the same position.
    std::vector<std::string> urls = cloud.BuildRequests(*game, "bestmove a0a5 ponder h2e2", 0);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("%20w&move=move:h2e2"), std::string::npos);
    // A marked move taken by move-now replaces the answer, and there is no ponder move then.
    urls = cloud.BuildRequests(*game, "bestmove h2e2 ponder h9g7", IccsToMove("b2e2"));
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("move=move:b2e2"), std::string::npos);
    // Garbled move text is no move.
    EXPECT_TRUE(cloud.BuildRequests(*game, "bestmove zz99 ponder q1q2", 0).empty());
}

TEST_F(CloudSubmitTest, HostsFromTheSettings) {
    struct Case {
        std::string ownHost;
        std::string expectedPrefix;
    };
    // The fixed hosts are names that never resolve: without a host of the user's nothing goes
    // out, and no name is looked up.
    const Case cases[] = {
        {"my.host:8080", "http://my.host:8080/lumdex.php?"},
        {"x", ""},  // too short to be a host
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownHost);
        strings["SetUIBook/NetvynUrl"] = c.ownHost;
        CloudSubmitter cloud(settings());
        std::vector<std::string> urls = cloud.BuildRequests(*game, "bestmove h2e2", 0);
        if (c.expectedPrefix.empty()) {
            EXPECT_TRUE(urls.empty());
            EXPECT_EQ(cloud.Submit(*game, "bestmove h2e2", 0, CloudSubmitter::kMinDepth, CloudSubmitter::kMinTimeMs),
                      0);
            continue;
        }
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls[0].rfind(c.expectedPrefix, 0), 0u) << urls[0];
    }
}

TEST_F(CloudSubmitTest, ASlowServerHoldsUpNeitherTheCallerNorShutdown) {
    server.route("/lumdex.php", {.status = 200, .body = "ok", .delayBeforeMs = 5000});
    auto start = std::chrono::steady_clock::now();
    {
        CloudSubmitter cloud(settings());
        cloud.SetTimeout(0);  // "no limit" in the settings still gets a bounded wait
        EXPECT_EQ(cloud.Submit(*game, "bestmove h2e2 ponder h9g7", 0, 25, 8000), 2);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
        while (server.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Shutdown abandoned the running request and the one still queued.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(CloudTextTest, BoardTextAndEncoding) {
    EXPECT_EQ(CloudBoardText(kStart), "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w");
    EXPECT_EQ(CloudBoardText("4k4/9/9/9/9/9/9/9/9/4K4 b - - 0 1"), "4k4/9/9/9/9/9/9/9/9/4K4 b");
    EXPECT_EQ(CloudBoardText("9/9"), "");
    EXPECT_EQ(UrlEncode("a b/c&d=e~-_.9"), "a%20b%2Fc%26d%3De~-_.9");
    EXPECT_EQ(UrlEncode(Gbk("炮")), "%C5%DA");
}

}  // namespace cloud_submit_cases
}  // namespace
