// Automatic cloud moves in the whole program: a stand-in cloud service on loopback answers after a
// delay, the real cloud pane asks it after every move, and the real control thread waits for the
// answer at the engine's turn, at most "NetMoveTime". An answer in time is played without a
// search; a later one leaves the move to the engine and is never played afterwards.
#include <QApplication>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/chess_doc.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "common/local_http_server.h"
#include "common/test_folder.h"
#include "core/notation.h"
#include "engine/engine_ctrl.h"
#include "shell_fixture.h"

namespace {

using namespace std::chrono_literals;

// A UCI engine that answers every search with b9c7.
const std::string kEngineScript =
    "on uci\n"
    "say id name CloudFake\n"
    "say id author Tester\n"
    "say uciok\n"
    "on isready\n"
    "say readyok\n"
    "on-prefix go\n"
    "say info depth 1 score 5 pv b9c7\n"
    "say bestmove b9c7\n";

using shell_test::PumpUntil;

class CloudMovesTest : public ShellFixture {
protected:
    CChessDoc& Doc() { return *app->Document(); }

    // The program asks the stand-in for its moves, automatic cloud moves on, with the bound.
    void StartWithTheCloud(int netMoveTimeMs, const std::string& script = kEngineScript) {
        SettingFile settings;
        settings.WriteSettingString("SetUIBook", "NetvynUrl", cloud.host());
        settings.WriteSettingInt("SetUIBook", "bAutoMove", 1);
        settings.WriteSettingInt("SetUIBook", "NetMoveTime", netMoveTimeMs);
        Start();
        Doc().Ctrl().m_bookSet.use.bAutoMove = 1;
        engine = folder.addFakeEngine("engines/cloud-fake", script);
        ASSERT_GT(Doc().Ctrl().LoadEngine(SIDE_BLACK, PROTOCOL_UCI, engine, nullptr), 0);
        {
            std::lock_guard lock(g_csRequest);
            g_nEngineSideRequest = SIDE_BLACK;
        }
        ASSERT_TRUE(PumpUntil([&] { return g_nEngineSideRequest == 0 && Doc().Ctrl().m_nEngineSides == SIDE_BLACK; }));
    }
    // The user's move, handed to the control thread as the board and the panes hand it over.
    void UserMove(const char* iccs) {
        const int ply = Doc().PlayedPly();
        Doc().Control().SetPendingMove(static_cast<int>(IccsToMove(iccs)), 0);
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == ply + 1; })) << iccs;
    }
    void EngineSideMoved(int ply) {
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == ply && g_bEngineThinking == 0; }))
            << "black moved at ply " << ply - 1;
    }
    MOVE PlayedAt(int ply) { return static_cast<MOVE>(Doc().Game().m_history[ply] & 0xFFFF); }
    bool EngineSearched() const {
        for (const std::string& line : TestFolder::received(engine))
            if (line.rfind("go", 0) == 0) return true;
        return false;
    }
    void CloudAnswers(const std::string& move, int delayMs) {
        LocalHttpServer::Reply reply;
        reply.body = "move:" + move;
        reply.delayBeforeMs = delayMs;
        cloud.route("/chessdb.php", reply);
    }

    LocalHttpServer cloud;
    std::string engine;
};

// Answers 0.4 s after each question, well within the bound: both of black's moves come from the
// cloud, and the engine is never asked to search.
TEST_F(CloudMovesTest, AnAnswerWithinTheBoundIsPlayedWithoutASearch) {
    StartWithTheCloud(60000);
    CloudAnswers("h9g7", 400);
    UserMove("h2e2");
    EngineSideMoved(3);
    EXPECT_EQ(PlayedAt(2), IccsToMove("h9g7"));

    CloudAnswers("b9c7", 400);
    UserMove("h0g2");
    EngineSideMoved(5);
    EXPECT_EQ(PlayedAt(4), IccsToMove("b9c7"));
    EXPECT_FALSE(EngineSearched());
    EXPECT_EQ(Doc().Ctrl().m_nEngineSides, SIDE_BLACK);
}

// Answers 4 s after the question while the bound is 0.3 s: the engine searches and plays its own
// move, and the answer that comes later is never played. With a wider bound the next answer, in
// time, is played again.
TEST_F(CloudMovesTest, AnAnswerLaterThanTheBoundLeavesTheMoveToTheEngine) {
    StartWithTheCloud(300);
    CloudAnswers("h9g7", 4000);
    const int answeredBefore = cloud.answered();
    UserMove("h2e2");
    EngineSideMoved(3);
    EXPECT_EQ(PlayedAt(2), IccsToMove("b9c7"));
    EXPECT_TRUE(EngineSearched());

    // The late answer arrives while red, the user, is to move: nothing is played for it.
    ASSERT_TRUE(PumpUntil([&] { return cloud.answered() > answeredBefore; })) << "the late answer came";
    SettingFile().WriteSettingInt("SetUIBook", "NetMoveTime", 60000);
    CloudAnswers("h9g7", 200);
    UserMove("h0g2");
    EngineSideMoved(5);
    EXPECT_EQ(PlayedAt(2), IccsToMove("b9c7"));
    EXPECT_EQ(PlayedAt(3), IccsToMove("h0g2"));
    EXPECT_EQ(PlayedAt(4), IccsToMove("h9g7")) << "the answer in time";
    int goLines = 0;
    for (const std::string& line : TestFolder::received(engine)) goLines += line.rfind("go", 0) == 0;
    EXPECT_EQ(goLines, 1) << "only the first move was searched";
}

// The engine has three seconds a move and may go over them by another three (the search timer
// then tells it to move); the cloud's answer comes after the bound of 4 s, so the wait for it
// outlasts the search timer's period. The engine's search begins with its "go" and runs its course: no
// "stop" cuts it short, its clock is charged from the "go", and the engine's own move is played.
TEST_F(CloudMovesTest, ALateAnswerNeverCutsTheEnginesSearchShort) {
    const std::string thinking =
        "on uci\nsay id name CloudFake\nsay uciok\non isready\nsay readyok\n"
        "on-prefix go\nsleep 300\nsay info depth 5 score 5 pv b9c7\nsay bestmove b9c7\n"
        "on stop\n";
    StartWithTheCloud(4000, thinking);
    CTimeCtrl& clocks = Doc().Clocks();
    clocks.m_nTimeMode = TM_MOVETIME;
    clocks.m_nMoveTime = 3000;
    clocks.m_nOverTime = 3000;
    CloudAnswers("h9g7", 6000);
    UserMove("h2e2");
    EngineSideMoved(3);
    EXPECT_EQ(PlayedAt(2), IccsToMove("b9c7")) << "the engine's own move";
    // The wait for the cloud lasted its whole bound before the engine's turn began; the engine is
    // charged its own search alone.
    EXPECT_LT(Doc().Game().m_moveTime[2], 4000) << "the wait for the cloud was charged to the engine";
    std::vector<std::string> afterGo;
    bool searching = false;
    for (const std::string& line : TestFolder::received(engine)) {
        if (line.rfind("go", 0) == 0) searching = true;
        if (searching) afterGo.push_back(line);
    }
    ASSERT_FALSE(afterGo.empty()) << "the engine searched";
    for (const std::string& line : afterGo) EXPECT_NE(line, "stop") << "the search was cut short";
    // Past the move: the late answer, when it comes, plays nothing for red's side.
    const int answeredBefore = cloud.answered();
    ASSERT_TRUE(PumpUntil([&] { return cloud.answered() > answeredBefore; })) << "the late answer came";
    EXPECT_EQ(Doc().PlayedPly(), 3);
}

// A new game ends the wait at once: the bound is a minute, the stand-in never answers in time.
TEST_F(CloudMovesTest, ANewGameEndsTheWaitForTheCloudAtOnce) {
    StartWithTheCloud(60000);
    CloudAnswers("h9g7", 60000);
    UserMove("h2e2");
    ASSERT_TRUE(PumpUntil([&] { return cloud.requests().size() >= 1; }));
    const auto asked = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(g_csRequest);
        g_bNewDocument = 1;
    }
    ASSERT_TRUE(PumpUntil([&] { return g_bNewDocument == 0 && Doc().PlayedPly() == 1; }, 120s));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 40s) << "well before the minute's bound";
    EXPECT_EQ(Doc().Ctrl().m_nEngineSides, 0);
}

}  // namespace
