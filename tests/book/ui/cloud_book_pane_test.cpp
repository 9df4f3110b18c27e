// The cloud book pane, offscreen, against a local server: the rows it shows, when a refresh asks
// which question, playing a row's move and the analysis request.
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/shared_words.h"
#include "book/ui/cloud_book_pane.h"
#include "book_ui_fixture.h"
#include "common/local_http_server.h"
#include "core/notation.h"
#include "platform/qt/qt_test_app.h"
#include "platform/window_messages.h"

namespace {

class CloudPaneTest : public BookWindowTest {
protected:
    void SetUp() override {
        BookWindowTest::SetUp();
        server.route("/chessdb.php", {200, "move:h2e2,score:12,rank:2,note:x|move:b2e2,score:3,rank:1,note:y"});
        settings.NetVyn = 1;
        host = server.host();
        CloudPaneServices services;
        services.game = game.get();
        services.mayRefresh = [this] { return !resetting; };
        services.paused = [this] { return paused; };
        services.settings = [this] { return settings; };
        services.client = {[this] { return host; }, [] { return 5000; }};
        services.playMove = [this](MOVE move) { played.push_back(move); };
        services.showCloudCurve = [this](const std::vector<int>& words) { curves.push_back(words); };
        services.selectMoveSource = [this](MOVE move) { sources.push_back(move); };
        services.previewLine = [this](const std::array<int, 256>& board, int side, const std::vector<MOVE>& line) {
            previews.push_back({board, side, line});
        };
        services.loadLayout = [this](const std::string& name) -> std::optional<std::string> {
            const auto found = layouts.find(name);
            return found == layouts.end() ? std::nullopt : std::optional(found->second);
        };
        services.saveLayout = [this](const std::string& name, const std::string& layout) { layouts[name] = layout; };
        paneServices = services;
        pane = std::make_unique<CNetVynBar>(services);
        pane->resize(300, 400);
        pane->show();
    }
    void TearDown() override {
        pane.reset();
        BookWindowTest::TearDown();
    }
    // Sends the message, then lets every answer arrive.
    platform::LResult Query(platform::LParam kind = 0) {
        platform::LResult result = platform::MainBus().Send(pane.get(), platform::UM_CLOUD_QUERY, 0, kind);
        Settle();
        return result;
    }
    void Settle() {
        platform::MainBus().DispatchPending();
        pane->WaitForRequests();
        platform::QtTestApp().processEvents();
    }
    // The action words the server was asked, in order.
    std::vector<std::string> Actions() const {
        std::vector<std::string> actions;
        for (const std::string& line : server.requests()) {
            std::size_t at = line.find("action=") + 7;
            actions.push_back(line.substr(at, line.find('&', at) - at));
        }
        return actions;
    }
    std::string Cell(int row, int column) const {
        QTableWidgetItem* item = pane->Grid()->item(row, column);
        return item ? item->text().toStdString() : "";
    }

    LocalHttpServer server;
    CloudPaneSettings settings;
    std::string host;
    bool paused = false;
    bool resetting = false;
    std::vector<MOVE> played;
    std::vector<std::vector<int>> curves;
    std::vector<MOVE> sources;
    struct Preview {
        std::array<int, 256> board;
        int side;
        std::vector<MOVE> line;
    };
    std::vector<Preview> previews;
    std::map<std::string, std::string> layouts;
    CloudPaneServices paneServices;
    std::unique_ptr<CNetVynBar> pane;
};

TEST_F(CloudPaneTest, ShowsTheRepliedMovesInFourColumns) {
    EXPECT_EQ(Query(), 1);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"queryall"}));
    EXPECT_EQ(pane->Grid()->columnCount(), 4);
    EXPECT_EQ(pane->Grid()->horizontalHeaderItem(0)->text().toStdString(), "着法");
    EXPECT_EQ(Cell(0, 0), "炮二平五");
    EXPECT_EQ((std::vector<std::string>{Cell(0, 1), Cell(0, 2), Cell(0, 3)}),
              (std::vector<std::string>{"2", "12", "x"}));
    EXPECT_EQ(Cell(1, 0), "炮八平五");
    EXPECT_EQ(Cell(2, 0), "");
    SaveShot(*pane, "cloud_pane");
}

TEST_F(CloudPaneTest, RefreshAsksOnlyWhatItsSettingsCallFor) {
    struct Case {
        bool visible, paused, netVyn, autoMove;
        platform::LParam kind;
        std::vector<std::string> actions;
        bool rows;
    };
    const Case cases[] = {
        {true, false, true, false, 0, {"queryall"}, true},
        // The best move first: the control thread may be waiting for it.
        {true, false, true, true, 1, {"querybest", "queryall"}, true},
        {false, false, true, true, 0, {"querybest"}, false},
        {false, false, true, false, 0, {}, false},
        {true, false, false, false, 0, {}, false},
        {true, false, false, false, CNetVynBar::kForcedQuery, {"queryall"}, true},
        {true, true, true, true, CNetVynBar::kForcedQuery, {}, false},
    };
    for (const Case& c : cases) {
        LocalHttpServer fresh;
        fresh.route("/chessdb.php", {200, "move:h2e2,score:12"});
        host = fresh.host();
        pane->setVisible(c.visible);
        paused = c.paused;
        settings.NetVyn = c.netVyn;
        settings.bAutoMove = c.autoMove;
        EXPECT_EQ(Query(c.kind), 1);
        std::vector<std::string> actions;
        for (const std::string& line : fresh.requests()) {
            std::size_t at = line.find("action=") + 7;
            actions.push_back(line.substr(at, line.find('&', at) - at));
        }
        EXPECT_EQ(actions, c.actions) << "case " << (&c - cases);
        EXPECT_EQ(pane->Rows()[0].move != 0, c.rows) << "case " << (&c - cases);
        EXPECT_EQ(!pane->BestReply().moves.empty(), c.autoMove && !c.paused) << "case " << (&c - cases);
    }
}

TEST_F(CloudPaneTest, SkipsWhileANewGameIsSetUpAndSendsNothingWithoutAHost) {
    resetting = true;
    EXPECT_EQ(Query(), 0);
    resetting = false;
    host = "";
    settings.bAutoMove = 1;
    EXPECT_EQ(Query(), 1);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(pane->Rows()[0].move, 0);
}

TEST_F(CloudPaneTest, DoubleClickPlaysTheRowsMoveAndQueueAsksForAnalysis) {
    Query();
    pane->Grid()->cellDoubleClicked(1, 2);
    EXPECT_EQ(played, (std::vector<MOVE>{IccsToMove("b2e2")}));
    EXPECT_EQ(pane->SelectedMove(), 0);
    pane->Grid()->cellDoubleClicked(5, 0);  // an empty row
    EXPECT_EQ(played.size(), 1u);

    pane->OnQueue();
    pane->OnRequery();
    Settle();
    EXPECT_EQ(Actions(), (std::vector<std::string>{"queryall", "queue", "queryall"}));
}

// The whole game's scores: one request per position, the progress dialog while they run, the
// curve once all have come; without a host nothing is sent and the curve is empty.
TEST_F(CloudPaneTest, ScoreQueryAsksEveryPositionAndHandsOverTheCurve) {
    server.route("/chessdb.php", {200, "eval:37"});
    for (const char* move : {"h2e2", "h9g7"}) game->MakeMove(IccsToMove(move));
    game->m_nLastPly = game->m_nPly;
    const int ply = game->m_nPly;
    std::unique_ptr<QMenu> menu = pane->ContextMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "获取云库曲线(&C)");
    menu->actions()[0]->trigger();
    ASSERT_TRUE(pane->ScoreProgress());
    EXPECT_TRUE(pane->ScoreProgress()->isVisible());
    EXPECT_EQ(pane->ScoreProgress()->maximum(), 3);
    Settle();
    EXPECT_FALSE(pane->ScoreProgress());
    EXPECT_EQ(Actions(), (std::vector<std::string>{"queryscore", "queryscore", "queryscore"}));
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0].size(), 2048u);
    EXPECT_EQ((std::vector<int>(curves[0].begin(), curves[0].begin() + 5)), (std::vector<int>{1, 37, 37, 37, 0}));
    EXPECT_EQ(game->m_nPly, ply);

    host = "";
    pane->OnQueryScore();
    EXPECT_FALSE(pane->ScoreProgress());
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[1][0], 0);
}

// Cancelling drops the requests not yet sent and keeps the curve the user had.
TEST_F(CloudPaneTest, CancelledScoreQueryDropsTheRestAndKeepsTheCurve) {
    server.route("/chessdb.php", {200, "eval:5", 300});
    for (const char* move : {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0"}) game->MakeMove(IccsToMove(move));
    game->m_nLastPly = game->m_nPly;
    pane->OnQueryScore();
    ASSERT_TRUE(pane->ScoreProgress());
    pane->ScoreProgress()->findChild<QPushButton*>()->click();
    EXPECT_FALSE(pane->ScoreProgress());
    Settle();
    EXPECT_LT(server.requests().size(), 6u);
    EXPECT_TRUE(curves.empty());
}

// Choosing a row shows its move's piece on the board; the same cell again does not click again.
TEST_F(CloudPaneTest, ChoosingARowShowsItsPieceOnce) {
    Query();
    sources.clear();
    pane->Grid()->setCurrentCell(1, 0);
    pane->Grid()->setCurrentCell(1, 0);
    pane->Grid()->setCurrentCell(1, 2);
    pane->Grid()->setCurrentCell(0, 2);
    EXPECT_EQ(sources, (std::vector<MOVE>{IccsToMove("b2e2"), IccsToMove("b2e2"), IccsToMove("h2e2")}));
    EXPECT_EQ(pane->SelectedMove(), IccsToMove("h2e2"));
}

// The grid's columns and the splitter's rows come back in the next pane.
TEST_F(CloudPaneTest, LayoutIsKeptForTheNextPane) {
    pane->Grid()->setColumnWidth(3, 170);
    pane.reset();
    ASSERT_EQ(layouts.count("NetVynGrid"), 1u);
    ASSERT_EQ(layouts.count("NetVynSplit"), 1u);
    pane = std::make_unique<CNetVynBar>(paneServices);
    EXPECT_EQ(pane->Grid()->columnWidth(3), 170);
}

// A host without the service's page (404) leaves the grid empty under the usual notice.
TEST_F(CloudPaneTest, NotFoundLeavesNoRowsAndTheNotice) {
    server.route("/chessdb.php", {404, "move:h2e2,score:12"});
    EXPECT_EQ(Query(), 1);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"queryall"}));
    EXPECT_EQ(pane->Rows()[0].move, 0);
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_EQ(pane->findChild<QTextEdit*>()->toPlainText().toStdString(),
              "云库问题请加QQ群：\n\n云库说明：\n\n云库尚在完善,欢迎反馈!\n云库残局库由Gorse提供!\n");
}

// The notice's seven lines, with the service's group and pages the user gave.
TEST_F(CloudPaneTest, TheNoticeShowsTheServicesContactsOnItsSevenLines) {
    settings.notice = {"12345678", "https://cloud.example/about", "https://endgames.example"};
    Query();
    EXPECT_EQ(pane->findChild<QTextEdit*>()->toPlainText().toStdString(),
              "云库问题请加QQ群：12345678\n\n云库说明：https://cloud.example/about\n\n云库尚在完善,欢迎反馈!\n"
              "云库残局库由Gorse提供!\nhttps://endgames.example");
}

// The line preview: the position after the chosen row's move with the service's line; greyed
// without a chosen move; nothing when the move no longer fits the board.
TEST_F(CloudPaneTest, LinePreviewShowsThePositionAfterTheMoveWithTheServicesLine) {
    Query();
    pane->Grid()->setCurrentCell(5, 0);  // an empty row
    EXPECT_FALSE(pane->ContextMenu()->actions()[1]->isEnabled());
    pane->Grid()->setCurrentCell(0, 0);  // h2e2
    std::unique_ptr<QMenu> menu = pane->ContextMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text().toStdString(), "获取思考细节(&A)");
    EXPECT_TRUE(menu->actions()[1]->isEnabled());

    server.route("/chessdb.php", {200, "score:3,depth:20,pv:h9g7|h0g2"});
    menu->actions()[1]->trigger();
    Settle();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(Actions().back(), "querypv");
    const int from = IccsToMove("h2e2") >> 8, to = IccsToMove("h2e2") & 0xFF;
    EXPECT_EQ(previews[0].board[static_cast<std::size_t>(to)], game->m_board[from]);
    EXPECT_EQ(previews[0].board[static_cast<std::size_t>(from)], 0);
    EXPECT_EQ(previews[0].side, SIDE_BLACK);
    EXPECT_EQ(previews[0].line, (std::vector<MOVE>{IccsToMove("h9g7"), IccsToMove("h0g2")}));
    EXPECT_EQ(game->m_board[from] != 0, true);  // the main game is not moved

    // The board moved on: the red cannon's move no longer fits a position with black to move.
    game->MakeMove(IccsToMove("b2e2"));
    pane->OnQueryPv();
    Settle();
    EXPECT_EQ(previews.size(), 1u);
}

// Playing for a linked board in human-machine mode, a position before the relayed ply keeps its
// played move: another move is refused with the message, the played one goes through.
TEST_F(CloudPaneTest, ARelayedMoveCannotBeChangedFromThePane) {
    Query();
    game->m_history[game->m_nPly] = IccsToMove("h2e2");
    g_bLinkActive = 1;
    g_bManualPlay = 1;
    g_nSyncPly = 5;
    pane->Grid()->cellDoubleClicked(1, 0);  // b2e2
    EXPECT_TRUE(played.empty());
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].icon, platform::Icon::Question);
    EXPECT_EQ(pane->SelectedMove(), 0);
    pane->Grid()->cellDoubleClicked(0, 0);  // h2e2, the move played
    EXPECT_EQ(played, (std::vector<MOVE>{IccsToMove("h2e2")}));
}

// Why a question brought no rows shows in one line above the grid: no host set, no answer (an
// error status), no cloud book page at the host, or the service's own words; an answer with rows
// hides the line again, and the notice below stays as it is.
TEST_F(CloudPaneTest, AQuestionWithoutRowsSaysWhyAboveTheGrid) {
    struct Case {
        const char* what;
        std::string host;
        LocalHttpServer::Reply reply;
        std::string line;
    };
    const std::string notice = "云库问题请加QQ群：\n\n云库说明：\n\n云库尚在完善,欢迎反馈!\n云库残局库由Gorse提供!\n";
    const Case cases[] = {
        {"no host", "", {200, "move:h2e2"}, "未设置云库地址，请在开(对)局库设置的“其它云库”中填写！"},
        {"error status", server.host(), {500, "move:h2e2"}, "云库无应答（网络不通、超时或云库出错），请稍后重试！"},
        {"no page", server.host(), {404, ""}, "云库地址上没有云库页面，请检查云库地址！"},
        {"service's words", server.host(), {200, "invalid board\r\nmore"}, "云库回复：invalid board"},
        {"rows", server.host(), {200, "move:h2e2,score:12"}, ""},
    };
    auto* line = pane->findChild<QLabel*>();
    ASSERT_NE(line, nullptr);
    for (const Case& c : cases) {
        host = c.host;
        server.route("/chessdb.php", c.reply);
        EXPECT_EQ(Query(), 1) << c.what;
        EXPECT_EQ(line->text().toStdString(), c.line) << c.what;
        EXPECT_EQ(line->isVisible(), !c.line.empty()) << c.what;
        EXPECT_EQ(pane->findChild<QTextEdit*>()->toPlainText().toStdString(), notice) << c.what;
        if (c.line == "云库回复：invalid board") SaveShot(*pane, "cloud_pane_failure");
    }
    EXPECT_EQ(Cell(0, 0), "炮二平五");
}

// The second move announced before the window thread reads the first one's question: that
// question is stale. It asks the service nothing and leaves the control thread waiting for the
// best move of the position on the board, which the second question then asks; an engine's turn
// there would otherwise go on without the cloud's answer.
TEST_F(CloudPaneTest, AMovesQuestionTheGameHasLeftAsksNothingAndKeepsTheWait) {
    using namespace std::chrono_literals;
    auto best = std::make_shared<CloudBestMove>();
    paneServices.best = best;
    pane = std::make_unique<CNetVynBar>(paneServices);
    pane->show();
    settings.bAutoMove = 1;
    game->MakeMove(IccsToMove("h2e2"));
    const GameSnapshot first = std::make_shared<const CChessGame>(*game);
    game->MakeMove(IccsToMove("h9g7"));
    const GameSnapshot second = std::make_shared<const CChessGame>(*game);
    ASSERT_NE(first->m_key, second->m_key);
    best->Announce(first->m_key);
    platform::MainBus().Post(pane.get(), platform::UM_CLOUD_QUERY, 0, 0, first);
    best->Announce(second->m_key);
    platform::MainBus().DispatchPending();
    pane->WaitForRequests();
    EXPECT_TRUE(server.requests().empty()) << "the stale question was asked";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(best->WaitFor(second->m_key, 150ms, {}).moves.empty());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms) << "the wait for the board's position was let go";

    platform::MainBus().Post(pane.get(), platform::UM_CLOUD_QUERY, 0, 0, second);
    Settle();
    EXPECT_EQ(Actions(), (std::vector<std::string>{"querybest", "queryall"}));
    EXPECT_EQ(best->WaitFor(second->m_key, 30s, {}).FirstRow(), static_cast<std::uint32_t>(IccsToMove("h2e2")))
        << "the service's first row";
    EXPECT_NE(pane->Rows()[0].move, 0);
}

}  // namespace
