#include "play/move_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/test_paths.h"
#include "core/move_comment.h"
#include "core/records/record.h"
#include "platform/blocking_socket.h"
#include "platform/recording_target.h"
#include "platform/window_messages.h"
#include "play/verdict_texts.h"
#include "play_bench.h"

namespace play {
namespace {

using testing::FakeClock;
using testing::GameFrom;

// The moves of the first master game of the collection.
std::vector<MOVE> MasterGameMoves() {
    std::ifstream in(DataFolder() + "/pgn/iccs-1125-games.pgn", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    CChessRecord record;
    auto game = std::make_unique<CChessGame>();
    EXPECT_TRUE(record.ReadPgn(*game, bytes.str()).ok);
    std::vector<MOVE> moves;
    for (int ply = 1; ply < game->m_nLastPly; ++ply) moves.push_back(game->m_history[ply] & 0xFFFF);
    return moves;
}

class MoveHandlerTest : public ::testing::Test, public PlayBench {};

// The panes hear of the move by posts, in this order, once the window thread gets to them: the
// board first, so that it is drawn before the window thread turns to the panes. The book lists
// are rebuilt before, on the thread that plays the move.
TEST_F(MoveHandlerTest, PaneMessagesInOrder) {
    g_bUserNavigate = 1;
    EXPECT_EQ(Move("h2e2"), RESULT_NONE);
    EXPECT_EQ(log, std::vector<std::string>{"books 2"}) << "nothing waited for the window thread";
    bus.DispatchPending();
    const std::vector<std::string> expected = {
        "books 2",     "view 1030 1", "curve 1724 2", "djk 1039 0",
        "book 1726 2", "aux 1726 2",  "cloud 1043 0", "history 1725 2",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(view.shownEntry & 0xFFFF, IccsToMove("h2e2"));
    EXPECT_EQ(g_bUserNavigate.load(), 0);

    // With arrows drawn the frame hears first; a countdown on show is hidden at the end.
    log.clear();
    g_bDrawArrow = 1;
    flags.countdownShown = 1;
    EXPECT_EQ(Move("h9g7"), RESULT_NONE);
    EXPECT_EQ(log.front(), "books 3");
    EXPECT_EQ(log.back(), "frame " + std::to_string(platform::WM_COMMAND) + " 0");
    bus.DispatchPending();
    EXPECT_EQ(log[2], "frame 1040 0");
    EXPECT_EQ(flags.countdownShown.load(), 0);
}

// Moves played faster than the window thread reads its messages: every pane still hears of every
// move, in the order of the moves, each from the game as that move left it, the board first.
TEST_F(MoveHandlerTest, EveryPaneHearsOfEveryMoveInTurn) {
    const std::vector<MOVE> moves = MasterGameMoves();
    ASSERT_GE(moves.size(), 12u);
    std::vector<std::string> played;
    for (std::size_t i = 0; i < 12; ++i) {
        ASSERT_EQ(Handler().PlayMove(moves[i], 0, false), RESULT_NONE) << MoveToIccs(moves[i]);
        played.push_back(std::to_string(i + 2) + " " + MoveToIccs(moves[i]));
    }
    log.clear();
    bus.DispatchPending();
    std::vector<std::string> expected;
    for (int ply = 2; ply <= 13; ++ply) {
        const std::string p = std::to_string(ply);
        expected.insert(expected.end(), {"view 1030 1", "curve 1724 " + p, "djk 1039 0", "book 1726 " + p,
                                         "aux 1726 " + p, "cloud 1043 0", "history 1725 " + p});
    }
    EXPECT_EQ(log, expected);
    for (const LoggingWindow* pane : {&view, &curve, &gameDb, &bookMoves, &auxBook, &cloud, &history})
        EXPECT_EQ(pane->handedGames, played);
}

TEST_F(MoveHandlerTest, NotationScoresCommentsAndRecordLength) {
    engines.loaded[0] = engines.loaded[1] = true;
    clock.charge = 700;
    clock.values.increment = 2000;
    EXPECT_EQ(Move("h2e2", 35), RESULT_NONE);
    clock.charge = 900;
    // The wait reports every score from red's side: black's engine saw +12 for black.
    EXPECT_EQ(Move("h9g7", -12), RESULT_NONE);
    EXPECT_EQ(game->NotationAt(1), Gbk("炮二平五"));
    EXPECT_EQ(game->NotationAt(2), Gbk("马８进７"));
    EXPECT_EQ(game->m_score[1], 35);
    EXPECT_EQ(game->m_score[2], -12);  // kept from red's side
    EXPECT_EQ(game->m_comments[1], "score:35 time:2700 side:1");
    EXPECT_EQ(game->m_comments[2], "score:12 time:2900");  // the engine's own view
    EXPECT_EQ(game->m_moveTime[1], 700);
    EXPECT_EQ(game->m_nLastPly, 3);
    // The spent totals are reset before the first move is charged.
    EXPECT_EQ(clock.calls.front(), "reset spent");
    // Both engines loaded, neither playing: the command goes to the side now to move.
    EXPECT_EQ(engines.calls[1], "position h2e2 16");
    // The same move twice is played once.
    const auto before = log.size();
    EXPECT_EQ(Handler().PlayMove(IccsToMove("h9g7"), 0, false), 0);
    EXPECT_EQ(game->m_nPly, 3);
    EXPECT_EQ(log.size(), before);
    // The board view flipped: the first move's side reads 0.
    auto flipped = GameFrom(START_FEN);
    game = std::move(flipped);
    handler.reset();
    flags.boardFlip = 2;
    Move("h2e2");
    EXPECT_EQ(game->m_comments[1], "score:0 time:2900 side:0");
}

// Under periods the period due at a move's position begins before the move is charged, and the one
// its last move completes right after it: the first move of a game counts in the first period on
// every copy, whether or not an engine's go line began that period before it (a person or a LAN
// peer plays red).
TEST_F(MoveHandlerTest, APeriodDueAtAMovesPositionBeginsBeforeTheMoveIsCharged) {
    for (const char* iccs : {"h2e2", "h9g7"}) EXPECT_EQ(Move(iccs), RESULT_NONE);
    std::vector<std::string> order;
    for (const std::string& call : clock.calls)
        if (call.starts_with("period") || call.starts_with("charge")) order.push_back(call);
    const std::vector<std::string> expected = {"period 1", "charge 1", "period 2", "period 2", "charge 0", "period 3"};
    EXPECT_EQ(order, expected);
}

// With time losses not judged (automatic adjudication off), a game whose two clocks have both
// run out goes on and says so once; with byo-yomi each move has time again, nothing is said.
TEST_F(MoveHandlerTest, BothClocksOutInAGameNoTimeLossEndsSaysSoOnce) {
    platform::RecordingTarget verdict;
    bus.Attach(verdict);
    handler = std::make_unique<MoveHandler>(
        MoveHandlerParts{*game, flags, controller, clock, engines, neighbours, bus,
                         PlayWindows{&frame, &curve, &gameDb, &bookMoves, &auxBook, &cloud, &view, &history, &verdict},
                         requestLock, saver, lanSocket, [] { return std::time_t{1765650000}; }});
    const auto notes = [&] {
        bus.DispatchPending();
        int n = 0;
        for (const auto& r : verdict.Records())
            if (const auto* text = std::any_cast<std::string>(&r.message.payload))
                n += r.message.id == platform::UM_GAMEVERDICT && *text == kBothClocksOut;
        return n;
    };
    controller.autoRule = false;
    clock.values.timeMode = 64;
    clock.values.baseLimit[0] = clock.values.baseLimit[1] = 60000;
    clock.charge = 1000;
    EXPECT_EQ(Move("h2e2"), RESULT_NONE);
    clock.values.spent[1] = 61000;
    clock.values.spent[0] = 59500;
    clock.values.byoYomi = 10000;
    EXPECT_EQ(Move("h9g7"), RESULT_NONE);
    EXPECT_EQ(notes(), 0) << "byo-yomi gives each move its time";
    clock.values.byoYomi = 0;
    EXPECT_EQ(Move("h0g2"), RESULT_NONE);
    EXPECT_EQ(notes(), 1);
    EXPECT_EQ(Move("i9h9"), RESULT_NONE);
    EXPECT_EQ(game->m_nPly, 5) << "the game goes on";
    EXPECT_EQ(notes(), 1) << "said once";
}

// Red's first move counts against red's time, judged here or left to the linked program or the
// platform: the totals of the game before go first, then the move is charged.
TEST_F(MoveHandlerTest, RedsFirstMoveIsChargedToRed) {
    for (const bool autoRule : {true, false}) {
        SCOPED_TRACE(autoRule ? "judged here" : "judged elsewhere");
        PlayBench bench;
        bench.controller.autoRule = autoRule;
        bench.clock.values.spent[0] = bench.clock.values.spent[1] = 59900;  // the game before's
        bench.clock.charge = 1160;
        ASSERT_EQ(bench.Move("h2e2"), RESULT_NONE);
        EXPECT_EQ(bench.clock.values.spent[1], 1160);
        EXPECT_EQ(bench.clock.values.spent[0], 0);
        bench.clock.charge = 800;
        ASSERT_EQ(bench.Move("h9g7"), RESULT_NONE);
        EXPECT_EQ(bench.clock.values.spent[1], 1160) << "red keeps its first move's time";
        EXPECT_EQ(bench.clock.values.spent[0], 800);
    }
}

TEST_F(MoveHandlerTest, RefusalsChangeNothing) {
    struct Case {
        std::string name;
        std::function<void(PlayBench&)> setUp;
    };
    const std::vector<Case> cases = {
        {"quitting", [](auto&) { g_bQuit = 1; }},
        {"control state quit", [](auto&) { g_nCtrlState = 1; }},
        {"engine being stopped", [](auto&) { g_nCtrlState = 22; }},
        {"game stopped", [](auto& t) { t.controller.gameStopped = 1; }},
    };
    for (const auto& c : cases) {
        PlayBench fresh;
        c.setUp(fresh);
        EXPECT_EQ(fresh.Move("h2e2"), 0) << c.name;
        EXPECT_EQ(fresh.game->m_nPly, 1) << c.name;
        EXPECT_TRUE(fresh.log.empty()) << c.name;
    }
    // During a screen link a move that breaks the movement rules is refused.
    g_bLinkActive = 1;
    EXPECT_EQ(Move("a0a5"), 0);  // the rook cannot jump its pawn
    EXPECT_EQ(game->m_nPly, 1);
}

TEST_F(MoveHandlerTest, QuietPlyDrawAtSixteenHundred) {
    game->m_quietPlies[0] = 1599;
    EXPECT_EQ(Move("h2e2"), RESULT_DRAW);
    EXPECT_EQ(game->m_moveTime[1], 0);
    EXPECT_EQ(g_nGameResult.load(), RESULT_DRAW);
    // Game end: the summary is the last move's comment, before the move's own line, and shown in
    // a box; the game is saved.
    EXPECT_EQ(game->m_comments[1].rfind(Gbk("\r\n红方分数："), 0), 0u);
    EXPECT_EQ(game->m_comments[1], std::string(VerdictOfComment(game->m_comments[1])) + "\r\nscore:0 time:0 side:1");
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].icon, platform::Icon::Information);
    EXPECT_EQ(controller.engineSides.load(), 0);
    ASSERT_EQ(neighbours.lastFiles.size(), 1u);
    EXPECT_EQ(flags.lastFileValid.load(), 1);
    CChessRecord record;
    auto replay = std::make_unique<CChessGame>();
    ASSERT_TRUE(record.ReadRecordFile(*replay, neighbours.lastFiles[0]).ok);
    EXPECT_EQ(record.m_nResult, RESULT_DRAW);
    EXPECT_EQ(record.m_strRed, "Player");  // the user's move: no engine played
}

// The saved record names who made each side's moves: an engine loaded but left without a side
// is no player, the one engine loaded may play both sides, and a game's own names (the LAN peer,
// the record it was read from) stand for a side no engine here played.
TEST_F(MoveHandlerTest, TheSavedRecordNamesWhoPlayedEachSide) {
    struct Case {
        const char* name;
        bool loaded[2];  // black, red
        int engineSides;
        const char* givenRed;
        const char* givenBlack;
        bool blackRelayedIn;
        const char* red;
        const char* black;
    };
    const Case cases[] = {
        {"the user plays both sides", {true, true}, 0, "", "", false, "Player", "Player"},
        {"the engine plays red", {true, true}, SIDE_RED, "", "", false, "RedOne", "Player"},
        {"red's engine alone plays both", {false, true}, SIDE_BOTH, "", "", false, "RedOne", "RedOne"},
        {"a LAN peer plays black", {true, true}, SIDE_RED, "RedOne", "Peer", true, "RedOne", "Peer"},
        {"a record's players go on by hand", {true, true}, 0, "Xu", "Lu", false, "Xu", "Lu"},
        // A record that named one side only: the other's "RedPly" or "BlkPly" names nobody.
        {"a record without names, the engine plays red",
         {true, true},
         SIDE_RED,
         "RedPly",
         "BlkPly",
         false,
         "RedOne",
         "Player"},
        {"a record without names goes on by hand", {true, true}, 0, "RedPly", "BlkPly", false, "Player", "Player"},
        {"a record naming red only, engines on both",
         {true, true},
         SIDE_BOTH,
         "Xu",
         "BlkPly",
         false,
         "RedOne",
         "BlackOne"},
    };
    for (const Case& c : cases) {
        PlayBench bench;
        bench.engines.loaded[0] = c.loaded[0];
        bench.engines.loaded[1] = c.loaded[1];
        bench.engineSides = c.engineSides;
        bench.cmdSide = c.loaded[1] ? SIDE_RED : SIDE_BLACK;
        bench.flags.players.SetGivenNames(c.givenRed, c.givenBlack);
        ASSERT_EQ(bench.Move("h2e2"), RESULT_NONE) << c.name;
        ASSERT_EQ(bench.Move("h9g7", 0, c.blackRelayedIn), RESULT_NONE) << c.name;
        CChessRecord record;
        auto replay = std::make_unique<CChessGame>();
        ASSERT_TRUE(record.ReadRecordFile(*replay, bench.saver.Path()).ok) << c.name;
        EXPECT_EQ(record.m_strRed, c.red) << c.name;
        EXPECT_EQ(record.m_strBlack, c.black) << c.name;
    }
}

// Black's engine is mated at once and gives up without a move: the record still names it, also
// when the game came from a record with names of its own or none. The user's side (red) stays
// the player's, or the record's player's.
TEST_F(MoveHandlerTest, AnEngineThatNeverMovedIsNamedForItsSide) {
    struct Case {
        const char* givenRed;
        const char* givenBlack;
        const char* red;
    };
    for (const Case& c : {Case{"", "", "Player"}, Case{"RedPly", "BlkPly", "Player"}, Case{"Xu", "Lu", "Xu"}}) {
        SCOPED_TRACE(std::string(c.givenRed) + "/" + c.givenBlack);
        PlayBench bench;
        bench.game = GameFrom("3k5/8R/9/9/9/9/9/9/9/R3K4 w - - 0 1");
        bench.engines.loaded[0] = bench.engines.loaded[1] = true;
        bench.engineSides = SIDE_BLACK;
        bench.cmdSide = SIDE_BLACK;
        bench.controller.autoSave = true;
        bench.flags.players.SetGivenNames(c.givenRed, c.givenBlack);
        ASSERT_EQ(bench.Move("a0a9"), RESULT_NONE);
        EXPECT_NE(bench.Handler().PlayMove(0xFFFF, 0, false), RESULT_NONE) << "black gives up";
        CChessRecord record;
        auto replay = std::make_unique<CChessGame>();
        ASSERT_TRUE(record.ReadRecordFile(*replay, bench.saver.Path()).ok);
        EXPECT_EQ(record.m_strBlack, "BlackOne");
        EXPECT_EQ(record.m_strRed, c.red);
        EXPECT_EQ(bench.flags.players.Name(0), "BlackOne") << "and so does a save after the end";
        EXPECT_EQ(bench.flags.players.PlayedBy(0), "BlackOne") << "and the board's caption";
    }
}

// A game ends on its last move or on a give-up after it: the record saved at the end keeps that
// move's score and time after the verdict, so the record read back has both.
TEST_F(MoveHandlerTest, TheLastMoveKeepsItsScoreAndTimeUnderTheVerdict) {
    struct Case {
        const char* name;
        const char* fen;
        std::vector<const char*> moves;
        int lastScore;  // red's view, as the engine's wait reports it
        int lastCharge;
        bool resign;  // red resigns at its next move; otherwise black's engine gives up
        const char* moveLine;
        const char* verdictStart;
    };
    const Case cases[] = {
        {"mated after the first move",
         "3k5/8R/9/9/9/9/9/9/9/R3K4 w - - 0 1",
         {"a0a9"},
         29999,
         11,
         false,
         "score:29999 time:11 side:1",
         "黑方被将死,红方胜！"},
        {"mated after a later move",
         "3k5/8R/9/9/9/9/p8/9/9/R3K4 w - - 0 1",
         {"a0b0", "a3a2", "b0b9"},
         29990,
         340,
         false,
         "score:29990 time:340",
         "黑方被将死,红方胜！"},
        {"a resignation after black's move",
         START_FEN,
         {"h2e2", "h9g7"},
         29,
         1250,
         true,
         "score:-29 time:1250",
         "红方认输,黑方胜！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayBench bench;
        bench.game = GameFrom(c.fen);
        bench.engines.loaded[0] = bench.engines.loaded[1] = true;
        bench.engineSides = SIDE_BLACK;
        bench.cmdSide = SIDE_BLACK;
        bench.controller.autoSave = true;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            const bool last = i + 1 == c.moves.size();
            bench.clock.charge = last ? c.lastCharge : 500;
            ASSERT_EQ(bench.Move(c.moves[i], last ? c.lastScore : 0), RESULT_NONE) << c.moves[i];
        }
        const int lastPly = bench.game->m_nPly - 1;
        if (c.resign) {
            g_nDrawResign = SIDE_RED;
            EXPECT_EQ(bench.Move("h0g2"), RESULT_BLACKWIN);
        } else {
            EXPECT_EQ(bench.Handler().PlayMove(0xFFFF, 0, false), RESULT_REDWIN);
        }
        const std::string verdict = bench.Handler().Text();
        ASSERT_EQ(verdict.rfind(Gbk(c.verdictStart), 0), 0u) << verdict;
        const std::string& comment = bench.game->m_comments[lastPly];
        EXPECT_EQ(comment, verdict + "\r\n" + c.moveLine);
        EXPECT_EQ(VerdictOfComment(comment), verdict);

        CChessRecord record;
        auto replay = std::make_unique<CChessGame>();
        ASSERT_TRUE(record.ReadRecordFile(*replay, bench.saver.Path()).ok);
        EXPECT_EQ(replay->m_nLastPly, lastPly + 1);
        EXPECT_EQ(replay->m_comments[lastPly], comment);
        EXPECT_EQ(replay->m_score[lastPly], bench.game->m_score[lastPly]);
        EXPECT_EQ(replay->m_score[lastPly], c.lastScore) << "the curve ends at the mate, not at 0";
        EXPECT_EQ(replay->m_moveTime[lastPly], c.lastCharge);
        EXPECT_NE(record.m_nResult, RESULT_NONE);
    }
}

TEST_F(MoveHandlerTest, LeagueAutoDrawAfterSmallScores) {
    g_bLeagueRunning = 1;
    controller.autoDraw = true;
    controller.drawRound = 10;
    controller.drawScore = 30;
    const auto moves = MasterGameMoves();
    ASSERT_GT(moves.size(), 30u);
    int result = RESULT_NONE;
    int ply = 0;
    for (; ply < 30 && result == RESULT_NONE; ++ply) {
        // Move 10 scores 45: it is among the last 11 moves until move 21 has been played.
        const int score = ply == 9 ? 45 : (ply % 2 ? -20 : 25);
        result = Handler().PlayMove(moves[ply], score, false);
    }
    EXPECT_EQ(result, RESULT_DRAW);
    // Drawn after move 21: moves 11 to 21 (the last 11, not the last 20) all scored within 30.
    EXPECT_EQ(game->m_nPly, 22);
    EXPECT_TRUE(prompter.Asked().empty());                  // no box in a league
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));  // and no save
}

TEST_F(MoveHandlerTest, GiveUpVerdictsEndTheGame) {
    controller.engineSides = 32;
    EXPECT_EQ(Handler().PlayMove(0xFFFF, 0, false), RESULT_BLACKWIN);
    EXPECT_EQ(game->m_nPly, 1);
    EXPECT_EQ(Handler().Text().rfind(Gbk("红方输出非法棋步,黑方胜！\r\n\r\n红方分数："), 0), 0u);

    // A pending resignation of the user's side turns the next move into the verdict.
    PlayBench user;
    g_nDrawResign = 32;
    EXPECT_EQ(user.Move("h2e2"), RESULT_BLACKWIN);
    EXPECT_EQ(user.game->m_nPly, 1);
    EXPECT_EQ(user.Handler().Text().rfind(Gbk("红方认输,黑方胜！\r\n"), 0), 0u);
    EXPECT_EQ(g_nDrawResign.load(), 0);
}

TEST_F(MoveHandlerTest, OnlineSessionEngagedKeepsPlaying) {
    flags.onlineSocketOpen = 1;
    flags.ytAutoJoin = 1;
    game->m_quietPlies[0] = 1599;
    EXPECT_EQ(Move("h2e2"), RESULT_NONE);
    EXPECT_EQ(g_nGameResult.load(), 0);
    EXPECT_TRUE(prompter.Asked().empty());
    // Only the end of the record ends a game then.
    game->m_nPly = 2045;
    game->m_history[2044] = 0;
    EXPECT_EQ(Move("h9g7"), RESULT_DRAW);
}

TEST_F(MoveHandlerTest, SearchTimerArmedForTheEngineToMove) {
    controller.engineSides = 16;
    clock.values.timeMode = 2;
    clock.values.timePerMove = 5000;
    clock.values.extraTime = 8000;
    clock.values.delayCompensation = 300;
    Move("h2e2");
    ASSERT_GE(engines.calls.size(), 2u);
    EXPECT_EQ(engines.calls[engines.calls.size() - 2], "stop timer");
    EXPECT_EQ(engines.calls.back(), "timer 4700");
}

TEST_F(MoveHandlerTest, AutoSavedAfterEveryMoveIntoOneFile) {
    Move("h2e2");
    Move("h9g7");
    const auto files = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(folder / "LOG"),
                                                          std::filesystem::directory_iterator());
    ASSERT_EQ(files.size(), 1u);
    CChessRecord record;
    auto replay = std::make_unique<CChessGame>();
    ASSERT_TRUE(record.ReadRecordFile(*replay, files[0].string()).ok);
    EXPECT_EQ(replay->m_nLastPly, 3);
    EXPECT_EQ(replay->m_comments[2], "score:0 time:0");
}

TEST_F(MoveHandlerTest, LanMovesGoToThePeerAndPeerMovesMustBeLegal) {
    platform::BlockingSocket listener, client;
    platform::HttpBlockingSocket peer;
    listener.Create();
    listener.Bind(platform::Ipv4Endpoint::Parse("127.0.0.1", 0));
    listener.Listen();
    client.Create();
    client.Connect(platform::Ipv4Endpoint::Parse("127.0.0.1", listener.GetSockName().port));
    ASSERT_TRUE(listener.Accept(peer));
    lanSocket = &client;
    flags.lanConnected = 1;
    flags.lanSide = 1;

    EXPECT_EQ(Move("h2e2"), RESULT_NONE);
    char line[platform::HttpBlockingSocket::kLineSize];
    peer.ReadHeaderLine(line);
    EXPECT_STREQ(line, "4 h2e2\r\n");
    EXPECT_EQ(clock.calls.front(), "start 1");  // red's stopped clock starts with its first LAN move

    // A game ended by a verdict is announced to the peer, once: the LAN game is over, the
    // session hears the result, and nothing more of the game goes out.
    {
        PlayBench ending;
        std::vector<int> heard;
        ending.lanSocket = &client;
        ending.flags.lanConnected = 1;
        ending.flags.lanSide = 1;
        ending.game->m_quietPlies[0] = 1599;
        // Red's clock runs from the game's start: the first move is charged from there.
        ending.clock.running = true;
        auto& parts = ending;
        parts.handler = std::make_unique<MoveHandler>(MoveHandlerParts{
            *parts.game, parts.flags, parts.controller, parts.clock, parts.engines, parts.neighbours, parts.bus,
            PlayWindows{}, parts.requestLock, parts.saver, &client, [] { return std::time_t{1765650000}; },
            [&heard](int result) { heard.push_back(result); }});
        EXPECT_EQ(ending.Move("h2e2"), RESULT_DRAW);
        EXPECT_EQ(std::count(ending.clock.calls.begin(), ending.clock.calls.end(), "start 1"), 0);
        peer.ReadHeaderLine(line);
        EXPECT_STREQ(line, "4 h2e2\r\n");
        peer.ReadHeaderLine(line);
        EXPECT_STREQ(line, "gameover 0 2\r\n");
        EXPECT_EQ(heard, std::vector<int>{RESULT_DRAW});
        EXPECT_EQ(ending.flags.lanIdle.load(), 1);
        // An ending found again (the game stepped back and played on) is not announced twice.
        EXPECT_EQ(ending.handler->EndGameWith(RESULT_REDWIN, "x"), RESULT_REDWIN);
        EXPECT_EQ(heard, std::vector<int>{RESULT_DRAW});
    }
    platform::InstallPrompter(&prompter);

    // The peer's moves: one that breaks the movement rules is refused, a legal one is played
    // and not sent back.
    EXPECT_EQ(Move("h7h0", 0, true), 0);
    EXPECT_EQ(game->m_nPly, 2);
    EXPECT_EQ(Move("h9g7", 0, true), RESULT_NONE);
    EXPECT_EQ(game->m_nPly, 3);

    // The peer goes away: our move stays played, the failure is reported.
    peer.Close();
    const std::pair<const char*, bool> rest[] = {{"h0g2", false}, {"i9h9", true}, {"i0h0", false}, {"h7h5", true}};
    for (const auto& [move, relayed] : rest) Move(move, 0, relayed);
    EXPECT_EQ(game->m_nPly, 7);
    EXPECT_FALSE(neighbours.failures.empty());
    EXPECT_EQ(neighbours.failures[0].rfind("Send error", 0), 0u) << neighbours.failures[0];
}

TEST_F(MoveHandlerTest, NoLanMoveGoesOutWhileNoLanGameRuns) {
    platform::BlockingSocket listener, client;
    platform::HttpBlockingSocket peer;
    listener.Create();
    listener.Bind(platform::Ipv4Endpoint::Parse("127.0.0.1", 0));
    listener.Listen();
    client.Create();
    client.Connect(platform::Ipv4Endpoint::Parse("127.0.0.1", listener.GetSockName().port));
    ASSERT_TRUE(listener.Accept(peer));
    lanSocket = &client;
    flags.lanConnected = 1;
    flags.lanSide = 1;
    // The game ended: our moves stay here, and a verdict is not announced.
    flags.lanIdle = 1;
    EXPECT_EQ(Move("h2e2"), RESULT_NONE);
    EXPECT_EQ(Move("h9g7", 0, true), RESULT_NONE);
    EXPECT_EQ(Handler().EndGameWith(RESULT_REDWIN, "done\r\n"), RESULT_REDWIN);
    // The next game runs: the first line the peer gets is its move.
    flags.lanIdle = 0;
    EXPECT_EQ(Move("h0g2"), RESULT_NONE);
    char line[platform::HttpBlockingSocket::kLineSize];
    peer.ReadHeaderLine(line);
    EXPECT_STREQ(line, "4 h0g2\r\n");
}

TEST_F(MoveHandlerTest, AGameEndedElsewhereStopsAndIsSavedWithItsResult) {
    engineSides = SIDE_RED;
    controller.autoSave = true;
    EXPECT_EQ(Move("h2e2"), RESULT_NONE);
    EXPECT_EQ(Move("h9g7", 0, true), RESULT_NONE);
    // Red's clock runs for the move it will not finish: that move's time is red's.
    clock.running = true;
    clock.calls.clear();
    const std::string verdict = Gbk("黑方认输,红方胜！\r\n");
    EXPECT_EQ(Handler().EndGameWith(RESULT_REDWIN, verdict), RESULT_REDWIN);
    EXPECT_EQ(engineSides.load(), 0);
    const auto stopped = std::find(clock.calls.begin(), clock.calls.end(), "stop 1");
    EXPECT_NE(stopped, clock.calls.end());
    EXPECT_NE(std::find(stopped, clock.calls.end(), "stop displays"), clock.calls.end());
    EXPECT_EQ(game->m_comments[2].rfind(verdict, 0), 0u) << game->m_comments[2];
    EXPECT_EQ(game->m_comments[2], Handler().Text() + "\r\nscore:0 time:0");
    const auto files = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(folder / "LOG"),
                                                          std::filesystem::directory_iterator{});
    ASSERT_EQ(files.size(), 1u);
    CChessRecord record;
    auto replay = std::make_unique<CChessGame>();
    ASSERT_TRUE(record.ReadRecordFile(*replay, files[0].string()).ok);
    EXPECT_EQ(record.m_nResult, RESULT_REDWIN);
    EXPECT_EQ(replay->m_nLastPly, 3);
}

TEST_F(MoveHandlerTest, LanPeerMoveThatExposesItsKingIsRefused) {
    game = GameFrom("4k4/4r4/9/9/9/9/9/9/4R4/3K5 b - - 0 1");
    flags.lanConnected = 1;
    flags.lanSide = 1;
    EXPECT_EQ(Move("e8a8", 0, true), 0);  // the rook leaves its king to ours
    EXPECT_EQ(game->m_nPly, 1);
    EXPECT_EQ(Move("e8e7", 0, true), RESULT_NONE);
    EXPECT_EQ(game->m_nPly, 2);
}

TEST_F(MoveHandlerTest, LanPeerMayNotMoveOurPieces) {
    flags.lanConnected = 1;
    flags.lanSide = 1;  // we play red, and red is to move
    EXPECT_EQ(Move("h2e2", 0, true), 0);
    EXPECT_EQ(game->m_nPly, 1);
    flags.lanSide = 0;
    EXPECT_EQ(Move("h2e2", 0, true), RESULT_NONE);
    EXPECT_EQ(game->m_nPly, 2);
}

TEST_F(MoveHandlerTest, RunsOnTheControlThreadWhileTheGuiThreadDispatches) {
    std::atomic<bool> done{false};
    std::thread control([&] {
        for (const char* move : {"h2e2", "h9g7", "h0g2"}) Move(move);
        done = true;
    });
    while (!done) bus.PumpMessagesWait(1);
    control.join();
    bus.DispatchPending();
    EXPECT_EQ(game->m_nPly, 4);
    EXPECT_EQ(std::count(log.begin(), log.end(), "history 1725 4"), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("view", 0) == 0; }), 3);
}

}  // namespace
}  // namespace play
