// Link starts against the fixed-layout client drawn in a fake window: the refusals and their
// messages, the target search, the position set up from the board read, the side the engine is
// given, observing, and the king taken at once.
#include "link/link_start.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include "base/shared_words.h"
#include "common/gbk_text.h"
#include "core/fen.h"
#include "drawn_boards.h"
#include "link/fixed_layout.h"
#include "link/platform_identification.h"
#include "link_host_fakes.h"
#include "recognition_fakes.h"

namespace {

// The fixed-layout client's title and scheme name.
const std::string kClientName = Gbk("JJ中国象棋");

TEST(LinkStartChoice, TheComboTextChoosesSideAndObserving) {
    struct Case {
        std::string text;
        bool observe;
        int side;
    };
    for (const Case& c :
         {Case{Gbk("轮到红走"), false, 1}, Case{Gbk("轮到黑走"), false, 0}, Case{Gbk("观战(红走)"), true, 1},
          Case{Gbk("观战(黑走)"), true, 0}, Case{"", false, 1}, Case{"something else", false, 1}}) {
        const LinkStartRequest request = LinkRequestOfComboText(c.text);
        EXPECT_EQ(request.observe, c.observe) << c.text;
        EXPECT_EQ(request.sideToMove, c.side) << c.text;
    }
}

TEST(LinkStartChoice, OnlyOneRedMoveFromTheStartIsTakenAsPlayed) {
    EXPECT_EQ(FirstRedMoveShown(BoardOfFen(START_FEN)), 0);
    EXPECT_EQ(FirstRedMoveShown(BoardOfFen("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b")),
              Move("h2e2"));
    EXPECT_EQ(FirstRedMoveShown(BoardOfFen("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/4C2C1/9/RNBAKABNR b")),
              Move("b2e2"));
    EXPECT_EQ(FirstRedMoveShown(BoardOfFen("rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w")), 0);
}

class StartHost : public LinkStartHost {
public:
    MainGameView Game() override { return game.Game(); }
    ControllerView Controller() override { return {}; }
    void SetPendingMove(int move, int flag) override { game.SetPendingMove(move, flag); }
    void PostFrameCommand(unsigned command) override { game.PostFrameCommand(command); }
    bool EngineLoaded() override { return engineLoaded; }
    void Tell(const std::string& text, platform::Icon) override { told.push_back(text); }
    platform::WindowHandle ChooseTarget(const std::vector<platform::WindowHandle>& candidates) override {
        ++choices;
        return chooseFirst && !candidates.empty() ? candidates.front() : 0;
    }
    void StopClocks() override { steps.push_back("stop clocks"); }
    void StopSearchTimer() override { steps.push_back("stop search timer"); }
    void StopLinkTimer() override { steps.push_back("stop link timer"); }
    void StartLinkTimer(int intervalMs) override { timerMs = intervalMs; }
    void ApplyOptions(const LinkStartOptions& options) override { keepAutoSend = options.keepAutoSend; }
    void SetUpGame(const std::string& fen, bool blackAtBottom) override {
        game.SetGame(fen, {});
        setUp = fen;
        turned = blackAtBottom;
    }
    void BeginThinking(int mode) override { thinking = mode; }
    void EnginePlays(int side) override { engineSide = side; }

    RecordingHost game;
    bool engineLoaded = true;
    bool chooseFirst = true;
    int choices = 0;
    std::vector<std::string> told, steps;
    int timerMs = 0, keepAutoSend = -1, thinking = 0, engineSide = 0;
    std::string setUp;
    bool turned = false;
};

class LinkStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetLinkState();
        strip = cv::imread(drawn::ResFolder() + "fixed_layout_pieces.png", cv::IMREAD_COLOR);
        ASSERT_FALSE(strip.empty());
        data.fixedLayout = FixedLayoutTemplates::FromStrip(strip);
        ConnScheme scheme;
        scheme.vname = kClientName;
        scheme.vx = drawn::kFixedVx;
        scheme.vy = drawn::kFixedVy;
        scheme.vw = drawn::kFixedPitch;
        g_connScheme.Set(scheme);
        g_nSchemeCount = 1;
    }
    void TearDown() override {
        ResetSharedWords();
        ResetLinkState();
    }

    void ShowClient(const std::string& fen, bool blackBottom = false) {
        platform::FakeWindows::Window w;
        w.title = kClientName;
        w.windowClass = {"client", "client"};
        w.processId = 4242;
        const cv::Mat picture = drawn::FixedLayoutClient(strip, fen, blackBottom);
        ASSERT_FALSE(picture.empty()) << fen;
        w.geometry = {30, 40, picture.cols, picture.rows};
        w.picture = PixelsOf(picture);
        windows.SetScreenSize(4000, 4000);
        client = windows.Add(w);
    }

    LinkStartResult Start(LinkStartRequest request, LinkStartOptions options = {}) {
        LinkStarter starter(windows, data, host, 1, 0);
        return starter.Start(request, options);
    }

    static std::string Placement(const std::string& fen) { return fen.substr(0, fen.find(' ')); }

    cv::Mat strip;
    RecognitionData data;
    platform::FakeWindows windows;
    platform::WindowHandle client = 0;
    StartHost host;
};

TEST_F(LinkStartTest, RefusalsChangeNothingAndSayWhy) {
    ShowClient(START_FEN);
    g_bLinkActive = 1;
    EXPECT_EQ(Start({}), LinkStartResult::Refused);
    EXPECT_TRUE(host.told.empty());
    g_bLinkActive = 0;
    g_bOnlineGame = 1;
    EXPECT_EQ(Start({}), LinkStartResult::Refused) << "the universal start during an online game";
    EXPECT_TRUE(host.told.empty());
    g_bOnlineGame = 0;
    host.engineLoaded = false;
    EXPECT_EQ(Start({}), LinkStartResult::Refused);
    host.engineLoaded = true;
    g_nSchemeCount = 0;
    EXPECT_EQ(Start({}), LinkStartResult::Refused);
    EXPECT_EQ(host.told, (std::vector<std::string>{Gbk("请先加载引擎！\n"), Gbk("请先制作连线方案！\n")}));
    EXPECT_TRUE(host.steps.empty());
    EXPECT_TRUE(host.setUp.empty());
    EXPECT_EQ(g_hwndLinkTarget, 0u);
}

TEST_F(LinkStartTest, RedAtTheBottomWithRedToMoveGivesTheEngineRed) {
    ShowClient(START_FEN);
    EXPECT_EQ(Start({false, 1}, {5}), LinkStartResult::Started);
    EXPECT_EQ(g_hwndLinkTarget, client);
    EXPECT_EQ(g_nLinkPlatform, kPlatformFixedLayout);
    EXPECT_EQ(g_nLinkInputCode, kPlatformFixedLayout);
    EXPECT_EQ(Placement(host.setUp), Placement(START_FEN));
    EXPECT_EQ(host.setUp.substr(host.setUp.find(' '), 2), " w");
    EXPECT_FALSE(host.turned);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"stop clocks", "stop link timer"}));
    EXPECT_EQ(host.engineSide, SIDE_RED);
    EXPECT_EQ(host.timerMs, 200);
    EXPECT_EQ(g_nLinkPollRate, 5);
    EXPECT_EQ(g_bLinkActive, 1);
    EXPECT_EQ(g_bRelayMoves, 1);
    EXPECT_EQ(g_nLinkSide, 1);
    EXPECT_EQ(g_nSyncPly, 1);
    EXPECT_TRUE(SameLinkBoards(g_linkBoardSynced.Get(), BoardOfFen(START_FEN)));
    EXPECT_TRUE(SameLinkBoards(g_linkBoardExpected.Get(), BoardOfFen(START_FEN)));
    EXPECT_EQ(g_connScheme.Get().scheme.vr, 16);
    EXPECT_FALSE(g_linkCapture.Get().empty()) << "the reference picture of the client's board";
}

TEST_F(LinkStartTest, RedsFirstMoveShownWithBlackToMoveIsPlayedFromTheStartPosition) {
    ShowClient("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b");
    LinkStartOptions options;
    options.keepAutoSend = 1;
    EXPECT_EQ(Start({false, 0, true}, options), LinkStartResult::Started);
    EXPECT_EQ(host.setUp, START_FEN);
    EXPECT_EQ(host.game.PendingMoves(), (std::vector<RecordingHost::Pending>{{Move("h2e2"), 1}}));
    EXPECT_EQ(host.steps.front(), "stop search timer");
    EXPECT_EQ(host.keepAutoSend, 1);
}

TEST_F(LinkStartTest, BlackAtTheBottomTurnsTheViewAndGivesTheEngineBlack) {
    const char* fen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b";
    ShowClient(fen, true);
    EXPECT_EQ(Start({false, 0}), LinkStartResult::Started);
    EXPECT_TRUE(host.turned);
    EXPECT_EQ(g_nLinkSide, 0);
    EXPECT_EQ(host.engineSide, SIDE_BLACK);
    EXPECT_EQ(host.setUp, START_FEN) << "red's first move is played by the controller";
}

TEST_F(LinkStartTest, TwoMovesShownWithBlackToMoveAreSetUpAsTheyStand) {
    const char* fen = "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C2N1/9/RNBAKAB1R b";
    ShowClient(fen);
    EXPECT_EQ(Start({false, 0}), LinkStartResult::Started);
    EXPECT_EQ(Placement(host.setUp), Placement(fen));
    EXPECT_TRUE(host.game.PendingMoves().empty());
}

TEST_F(LinkStartTest, ObservingOnlyAnalyses) {
    ShowClient(START_FEN);
    EXPECT_EQ(Start(LinkRequestOfComboText(Gbk("观战(黑走)"))), LinkStartResult::Started);
    EXPECT_EQ(host.thinking, 0x80);
    EXPECT_EQ(host.engineSide, 0);
    EXPECT_EQ(g_bLinkWatch, 1);
    EXPECT_EQ(g_bManualPlay, 1);
    EXPECT_EQ(g_bRelayMoves, 0);
    EXPECT_EQ(g_nLinkSide, 2);
    EXPECT_EQ(host.timerMs, 333);
}

TEST_F(LinkStartTest, ManualPlayAnalysesAndRelaysNothing) {
    ShowClient(START_FEN);
    LinkStartOptions options;
    options.manualPlay = 1;
    EXPECT_EQ(Start({false, 1}, options), LinkStartResult::Started);
    EXPECT_EQ(host.thinking, 0x80);
    EXPECT_EQ(host.engineSide, 0);
    EXPECT_EQ(g_bRelayMoves, 0);
}

TEST_F(LinkStartTest, AnOpenKingIsTakenAtOnceAndTheTimerStillRuns) {
    ShowClient("3k5/9/9/9/9/9/9/9/9/3K5 w");
    EXPECT_EQ(Start({false, 1}), LinkStartResult::KingTaken);
    EXPECT_EQ(host.game.PendingMoves(), (std::vector<RecordingHost::Pending>{{Move("d0d9"), 1}}));
    EXPECT_EQ(host.engineSide, 0);
    EXPECT_GT(host.timerMs, 0);
}

TEST_F(LinkStartTest, ABoardWithoutAKingInTheLowerPalaceIsRefused) {
    ShowClient("3k5/9/9/9/9/9/9/9/9/9 w");
    EXPECT_EQ(Start({}), LinkStartResult::Misread);
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_TRUE(host.setUp.empty());
    EXPECT_EQ(g_bLinkActive, 0);
    EXPECT_EQ(host.timerMs, 0);
}

// No window to link to: the user is told so rather than offered an empty list or nothing at
// all; a chooser the user cancels is their own answer and needs no word.
TEST_F(LinkStartTest, NoWindowToLinkToIsToldWhicheverWayTheTargetIsTaken) {
    const std::string noWindow = Gbk("被连线窗口未打开？");
    for (const int topWin : {1, 0}) {
        host.told.clear();
        LinkStartOptions options;
        options.topWin = topWin;
        EXPECT_EQ(Start({false, 1, true}, options), LinkStartResult::NoTarget) << "TopWin " << topWin;
        EXPECT_EQ(host.told, std::vector<std::string>{noWindow}) << "TopWin " << topWin;
        EXPECT_EQ(host.choices, 0) << "no empty list is offered";
        EXPECT_EQ(g_bLinkActive, 0);
        EXPECT_TRUE(host.setUp.empty());
    }
}

TEST_F(LinkStartTest, WithoutTopWinTheUserChoosesEvenOneWindow) {
    LinkStartOptions options;
    options.topWin = 0;
    EXPECT_EQ(Start({}, options), LinkStartResult::NoTarget) << "no window at all";
    EXPECT_EQ(host.choices, 0);
    ShowClient(START_FEN);
    host.told.clear();
    host.chooseFirst = false;
    EXPECT_EQ(Start({}, options), LinkStartResult::NoTarget);
    EXPECT_EQ(host.choices, 1) << "asked with one window";
    EXPECT_TRUE(host.told.empty()) << "the user cancelled";
    host.chooseFirst = true;
    EXPECT_EQ(Start({}, options), LinkStartResult::Started);
    EXPECT_EQ(g_hwndLinkTarget, client);
}

}  // namespace
