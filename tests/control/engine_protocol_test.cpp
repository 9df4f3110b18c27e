// Games through the control thread with engines that speak their protocols strictly: the strict
// engine (every line checked against UCI or UCCI, legal moves in the positions it is given) and
// fairy-stockfish in both its protocols. Pondering with hits and misses, a UCI engine against a
// UCCI engine, the time modes line by line, the options an engine offers, and quitting.
#include "control/control_fixture.h"
#include "control/first_legal_move.h"

#include "clock/time_ctrl.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "engine/offered_options.h"
#include "platform/format_text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace engine_protocol_cases {

using namespace control_test;

class EngineProtocol : public ControlTest {
protected:
    std::string Strict(const std::string& setup) {
        return folder.addStrictEngine("engines/strict-" + std::to_string(++fakes), setup);
    }
    static std::string Violations(const std::string& path) {
        std::string text;
        for (const std::string& line : TestFolder::violations(path)) text += line + "\n";
        return text;
    }
    int Count(const std::string& path, const std::string& line) {
        const Lines got = TestFolder::received(path);
        return static_cast<int>(std::count(got.begin(), got.end(), line));
    }
    // A legal move of the side to move after the played moves, other than avoid. The played moves
    // are replayed on a game of the test's own: the control thread tries moves on the live game's
    // board while its engine ponders, so the test must not copy that board.
    MOVE LegalMoveOtherThan(MOVE avoid) {
        auto copy = std::make_unique<CChessGame>();
        if (SetPosition(START_FEN, copy.get()) != 1) return 0;
        for (int ply = 1; ply < doc->PlayedPly(); ++ply) copy->MakeMove(PlayedAt(ply));
        for (int from = 0; from < 256; ++from) {
            if ((copy->m_board[from] & copy->m_nSide) == 0) continue;
            for (int to = 0; to < 256; ++to) {
                const MOVE move = static_cast<MOVE>(from << 8 | to);
                if (move != avoid && copy->IsPseudoLegal(move) &&
                    (copy->GetMoveFlags(move) & (MF_ILLEGAL | MF_SUICIDE)) == 0)
                    return move;
            }
        }
        return 0;
    }
    void Click(MOVE move) { ClickMove(MoveToIccs(move).c_str()); }
};

// ---- The strict engine's own grammar ----

// UCCI has one order for the words of a go line; the strict engine refuses any other, so the
// games below prove the program's lines keep it.
TEST_F(EngineProtocol, TheStrictUcciEngineRefusesGoWordsOutOfTheirPlace) {
    struct Case {
        const char* go;
        bool refused;
    };
    const Case cases[] = {
        {"go depth 5", false},
        {"go depth infinite", false},
        {"go infinite", false},
        {"go nodes 100000", false},
        {"go time 5000", false},
        {"go time 5000 opptime 4000", false},
        {"go ponder time 60000 increment 2000 opptime 50000 oppincrement 2000", false},
        {"go draw time 1000 movestogo 1 opptime 1000 oppmovestogo 1", false},
        {"go movestogo 5 time 60000", true},
        {"go time 60000 opptime 50000 movestogo 5", true},
        {"go time 60000 increment 2000 movestogo 5", true},
        {"go time 60000 movestogo 5 oppmovestogo 3 opptime 1000", true},
        {"go time 1000 ponder", true},
        {"go ponder draw time 1000", true},
        {"go depth 5 time 1000", true},
        {"go increment 1000", true},
        {"go time", true},
        {"go movetime 1000", true},
        {"go", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        const std::string path = Strict(
            "protocol ucci\noption usemillisec type check default false\noption ponder type check default false\n");
        const std::string input = folder.file("input-" + std::to_string(fakes));
        std::ofstream(input) << "ucci\nsetoption usemillisec true\nposition startpos\n" << c.go << "\nstop\n";
        ASSERT_EQ(std::system(("'" + path + "' < '" + input + "' > /dev/null").c_str()), 0);
        const std::string violations = Violations(path);
        EXPECT_EQ(!violations.empty(), c.refused) << violations;
        if (c.refused) {
            EXPECT_NE(violations.find(c.go), std::string::npos) << "the go line is the one refused";
        }
    }
}

// ---- Pondering ----

struct PonderSession {
    const char* name;
    const char* setup;  // the strict engine's set-up; none for fairy-stockfish
    int protocol;
};

void PrintTo(const PonderSession& c, std::ostream* os) { *os << c.name; }

// Strict engines that offer pondering and name a reply to ponder on with each answer.
constexpr const char* kUcciPonders = "protocol ucci\nponder\noption ponder type check default false\n";
constexpr const char* kUciPonders = "protocol uci\nponder\noption name Ponder type check default false\n";

class PonderSessions : public EngineProtocol, public ::testing::WithParamInterface<PonderSession> {};

// The user plays red against black's pondering engine: the reply it expects, another (twice),
// then the expected one again. After every move the engine's answer is played and it ponders
// on its next expected reply.
TEST_P(PonderSessions, HitsAndMissesEachGetTheEnginesAnswerAndPonderingGoesOn) {
    const PonderSession& c = GetParam();
    const std::string path = c.setup ? Strict(c.setup) : FairyStockfishPath();
    Load(SIDE_BLACK, path, c.protocol);
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    doc->Ctrl().m_bPonder = 1;
    doc->StartControlThread();
    ClickMove("h2e2");
    int ply = 3;  // the user's move and the engine's answer
    for (const bool hit : {true, false, false, true, true}) {
        SCOPED_TRACE(::testing::Message() << "ply " << ply << (hit ? " hit" : " miss"));
        ASSERT_TRUE(PumpUntil(
            [&] { return doc->PlayedPly() == ply && g_nCtrlState == kStatePondering && g_bPonderGoSent != 0; }, 60s))
            << "the engine answered and ponders";
        const MOVE expected = static_cast<MOVE>(doc->Ctrl().m_nPonderMove.load());
        ASSERT_NE(expected, 0);
        const MOVE move = hit ? expected : LegalMoveOtherThan(expected);
        ASSERT_NE(move, 0);
        Click(move);
        ply += 2;
        ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == ply; }, 60s)) << "the engine's answer was played";
        EXPECT_EQ(PlayedAt(ply - 2), move);
    }
    // Past the last hit the engine ponders again.
    EXPECT_TRUE(PumpUntil([&] { return g_nCtrlState == kStatePondering && g_bPonderGoSent != 0; }, 60s));
    doc->StopAll();
    if (c.setup) {
        EXPECT_EQ(Count(path, "ponderhit"), 3);
        EXPECT_EQ(Violations(path), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PonderSessions,
                         ::testing::Values(PonderSession{"StrictUcci", kUcciPonders, PROTOCOL_UCCI},
                                           PonderSession{"StrictUci", kUciPonders, PROTOCOL_UCI},
                                           PonderSession{"FairyStockfishUcci", nullptr, PROTOCOL_UCCI}),
                         [](const auto& info) { return std::string(info.param.name); });

class NoPonderOption : public EngineProtocol, public ::testing::WithParamInterface<PonderSession> {};

// With pondering switched on, an engine that offered no ponder option names a reply with its
// answers all the same: it is never asked to ponder, and each of the user's moves gets a search
// of its own.
TEST_P(NoPonderOption, AnEngineWithoutAPonderOptionIsNeverAskedToPonder) {
    const PonderSession& c = GetParam();
    const std::string path = Strict(c.setup);
    Load(SIDE_BLACK, path, c.protocol);
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    doc->Ctrl().m_bPonder = 1;
    doc->StartControlThread();
    ClickMove("h2e2");
    for (int ply = 3; ply <= 7; ply += 2) {
        SCOPED_TRACE(::testing::Message() << "ply " << ply);
        ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == ply && g_nCtrlState == kStateIdle; }, 60s))
            << "the engine answered";
        EXPECT_EQ(doc->Ctrl().m_nPonderMove, 0);
        Click(LegalMoveOtherThan(0));
    }
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 9; }, 60s)) << "the last move was answered";
    doc->StopAll();
    const Lines got = TestFolder::received(path);
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("go ponder", 0) == 0; }),
              0);
    EXPECT_EQ(Count(path, "ponderhit"), 0);
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("go ", 0) == 0; }), 4);
    EXPECT_EQ(Violations(path), "");
}

INSTANTIATE_TEST_SUITE_P(Engines, NoPonderOption,
                         ::testing::Values(PonderSession{"StrictUcci", "protocol ucci\nponder\n", PROTOCOL_UCCI},
                                           PonderSession{"StrictUci", "protocol uci\nponder\n", PROTOCOL_UCI}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What an engine offered ----

struct OfferCase {
    const char* name;
    const char* setup;
    int protocol;
    std::vector<std::string> options;  // the option lines it gets, in the order sent
    const char* go;                    // its "go" line for 20 s a move
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class Offers : public EngineProtocol, public ::testing::WithParamInterface<OfferCase> {};

// Options go only to an engine that offered them; a UCCI engine without "usemillisec" reads its
// times in seconds and gets them so.
TEST_P(Offers, AnEngineHearsOnlyOfTheOptionsItOfferedAndInItsTimeUnit) {
    const OfferCase& c = GetParam();
    const std::string path = Strict(c.setup);
    Load(SIDE_BLACK, path, c.protocol);
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    doc->Clocks().m_nTimeMode = TM_MOVETIME;
    doc->Clocks().m_nMoveTime = 20000;
    doc->Clocks().m_nDelayTime = 0;
    doc->StartControlThread();
    ClickMove("h2e2");
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3; })) << "the engine answered";
    doc->StopAll();
    Lines options;
    for (const std::string& line : TestFolder::received(path))
        if (line.rfind("setoption", 0) == 0) options.push_back(line);
    EXPECT_EQ(options, c.options);
    EXPECT_TRUE(Received(path, c.go)) << Dump();
    EXPECT_EQ(Violations(path), "");
}

INSTANTIATE_TEST_SUITE_P(
    Engines, Offers,
    ::testing::Values(
        OfferCase{
            "UcciOfferingAll",
            "protocol ucci\noption usemillisec type check default false\n"
            "option threads type spin default 1 min 1 max 64\noption hashsize type spin default 16 min 0 max 1024\n",
            PROTOCOL_UCCI,
            {"setoption usemillisec true", "setoption threads 1", "setoption hashsize 128"},
            "go time 20000 movestogo 1 opptime 20000 oppmovestogo 1"},
        OfferCase{"UcciOfferingNone",
                  "protocol ucci\n",
                  PROTOCOL_UCCI,
                  {},
                  "go time 20 movestogo 1 opptime 20 oppmovestogo 1"},
        // A UCI engine answering in UCCI: UCI's option names, milliseconds untold.
        OfferCase{"UcciListingUciOptions",
                  "protocol ucci\nmilliseconds\noption UCI_Variant type combo default xiangqi var xiangqi\n"
                  "option Threads type spin default 1 min 1 max 512\n",
                  PROTOCOL_UCCI,
                  {"setoption threads 1"},
                  "go time 20000 movestogo 1 opptime 20000 oppmovestogo 1"},
        OfferCase{"UciOfferingHashOnly",
                  "protocol uci\noption name Hash type spin default 16 min 1 max 1024\n",
                  PROTOCOL_UCI,
                  {"setoption name Hash value 128"},
                  "go movetime 20000"},
        OfferCase{"UciOfferingNone", "protocol uci\n", PROTOCOL_UCI, {}, "go movetime 20000"}),
    [](const auto& info) { return std::string(info.param.name); });

// fairy-stockfish answers "ucci" and reads the times of its go lines in milliseconds, as in UCI
// (and refuses "usemillisec"). Three seconds a move reach it as "time 3000 movestogo 1", of which
// it spends a good part; sent as "time 3", it answered within a few dozen milliseconds.
TEST_F(EngineProtocol, FairyStockfishInUcciModeGetsItsTimesInMilliseconds) {
    Load(SIDE_BLACK, FairyStockfishPath(), PROTOCOL_UCCI);
    EXPECT_FALSE(CountsInSeconds(doc->Ctrl().m_cur[0]));
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    doc->Clocks().m_nTimeMode = TM_MOVETIME;
    doc->Clocks().m_nMoveTime = 3000;
    doc->Clocks().m_nDelayTime = 0;
    doc->StartControlThread();
    ClickMove("h2e2");
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3; })) << "the engine answered";
    EXPECT_GE(doc->Game().m_moveTime[2], 500);
}

// ---- A UCI engine against a UCCI engine ----

struct MixedCase {
    const char* name;
    int redProtocol;
    int blackProtocol;
};

void PrintTo(const MixedCase& c, std::ostream* os) { *os << c.name; }

class MixedProtocols : public EngineProtocol, public ::testing::WithParamInterface<MixedCase> {};

// fairy-stockfish in UCI mode plays xiangqi once told so, with ranks 1 to 10; against itself in
// UCCI mode it plays two rooks against a bare king to the end, whichever side it plays.
TEST_P(MixedProtocols, FairyStockfishInUciModePlaysAWholeGameAgainstItsUcciMode) {
    const MixedCase& c = GetParam();
    Load(SIDE_RED, FairyStockfishPath(), c.redProtocol);
    Load(SIDE_BLACK, FairyStockfishPath(), c.blackProtocol);
    const int uciSide = c.redProtocol == PROTOCOL_UCI ? 1 : 0;
    EXPECT_TRUE(doc->Ctrl().m_cur[uciSide].m_bRanksFromOne);
    EXPECT_EQ(doc->Ctrl().m_cur[uciSide].m_strPositionCmd, "position fen");
    SetFen("4k4/9/9/9/9/9/9/9/9/R2K4R w - - 0 1");
    doc->Clocks().m_nTimeMode = TM_DEPTH;
    doc->Clocks().m_nDepth = 5;
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([] { return g_nGameResult != 0; }, 120s));
    EXPECT_EQ(g_nGameResult, RESULT_REDWIN);
    EXPECT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bCtrlBusy == 1; }));
    const CChessGame& game = doc->Game();
    // "黑方被将死,红方胜！" or "黑方困毙,红方胜！": won on the board, not given up for an illegal move.
    const std::string verdict = game.m_comments[game.m_nPly - 1];
    const std::string mated = Gbk("黑方被将死,红方胜！");
    const std::string stalemated = Gbk("黑方困毙,红方胜！");
    EXPECT_TRUE(verdict.rfind(mated, 0) == 0 || verdict.rfind(stalemated, 0) == 0) << verdict;
    EXPECT_GT(game.m_nPly, 3) << "both engines moved";
}

INSTANTIATE_TEST_SUITE_P(Engines, MixedProtocols,
                         ::testing::Values(MixedCase{"UciRed", PROTOCOL_UCI, PROTOCOL_UCCI},
                                           MixedCase{"UciBlack", PROTOCOL_UCCI, PROTOCOL_UCI}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The time modes, line by line ----

// What a side's clock held when it was told to search: its own moves' charged times so far.
struct SideMoves {
    std::vector<int> times;  // the charged time of each move made, in order
    int Spent() const { return std::accumulate(times.begin(), times.end(), 0); }
};

// The go lines the two engines must have been sent: red speaks UCCI (in milliseconds), black UCI.
// n is the number of the move about to be made by the side to move (1 for its first).
struct TimeModeCase {
    const char* name;
    void (*set)(CTimeCtrl&);
    const char* answerDelay;  // the strict engines' thinking time, in milliseconds
    std::string (*red)(int n, const SideMoves& red, const SideMoves& black);
    std::string (*black)(int n, const SideMoves& black, const SideMoves& red);
};

void PrintTo(const TimeModeCase& c, std::ostream* os) { *os << c.name; }

std::string Text(const char* format, auto... values) { return platform::FormatText(format, values...); }

// Periods of 5 moves in 10 s, then of 3 moves in 6 s each: a side's move n lies in the period
// that counts it, its time is the period's less what the side used in that period's earlier moves.
constexpr int kFirstMoves = 5, kFirstMs = 10000, kLaterMoves = 3, kLaterMs = 6000;
int PeriodOf(int n) { return n <= kFirstMoves ? 0 : 1 + (n - kFirstMoves - 1) / kLaterMoves; }
int FirstOfPeriod(int period) { return period == 0 ? 1 : kFirstMoves + 1 + (period - 1) * kLaterMoves; }
int MovesToGo(int n) {
    return n <= kFirstMoves ? kFirstMoves - n + 1 : kLaterMoves - (n - kFirstMoves - 1) % kLaterMoves;
}
// What is left of the period of move n to a side that has made the moves in `side`.
int PeriodLeft(int n, const SideMoves& side) {
    const int period = PeriodOf(n);
    int used = 0;
    for (int m = FirstOfPeriod(period); m < n && m <= static_cast<int>(side.times.size()); ++m)
        used += side.times[static_cast<std::size_t>(m - 1)];
    return (period == 0 ? kFirstMs : kLaterMs) - used;
}

// Base 20 s and 1 s a move.
constexpr int kBaseMs = 20000, kIncrementMs = 1000;
int IncrementLeft(const SideMoves& side) {
    return kBaseMs + kIncrementMs * static_cast<int>(side.times.size()) - side.Spent();
}

// Base 100 ms, then byo-yomi of 1 s: while the base lasts a move gets a twentieth of it, and
// once it is spent the byo-yomi.
constexpr int kByoBaseMs = 100, kByoMs = 1000;
int ByoMoveTime(const SideMoves& side) {
    const int left = kByoBaseMs - side.Spent();
    return left > kByoBaseMs / 20 ? kByoBaseMs / 20 : kByoMs;
}

void Exact(CTimeCtrl& c) {
    c.m_nDelayTime = 0;
    c.m_nMinTime = 1;
    c.m_nOverTime = 0;
    c.m_nStepTime = 0;
    c.m_nByoTime = 0;
    c.m_nIncrement = 0;
    c.m_bPreByoLimit = 0;
}

const TimeModeCase kTimeModes[] = {
    {"Depth",
     [](CTimeCtrl& c) {
         Exact(c);
         c.m_nTimeMode = TM_DEPTH;
         c.m_nDepth = 7;
     },
     "0", [](int, const SideMoves&, const SideMoves&) { return std::string("go depth 7"); },
     [](int, const SideMoves&, const SideMoves&) { return std::string("go depth 7"); }},
    {"TimePerMove",
     [](CTimeCtrl& c) {
         Exact(c);
         c.m_nTimeMode = TM_MOVETIME;
         c.m_nMoveTime = 3000;
     },
     "0",
     [](int, const SideMoves&, const SideMoves&) {
         return std::string("go time 3000 movestogo 1 opptime 3000 oppmovestogo 1");
     },
     [](int, const SideMoves&, const SideMoves&) { return std::string("go movetime 3000"); }},
    {"PeriodsOfFiveThenThree",
     [](CTimeCtrl& c) {
         Exact(c);
         c.m_nTimeMode = TM_PERIODS;
         c.m_nPeriodMoves1 = kFirstMoves;
         c.m_nPeriodTime1 = kFirstMs;
         c.m_nPeriodMoves2 = kLaterMoves;
         c.m_nPeriodTime2 = kLaterMs;
     },
     "0",
     // Black's next move is its move n too.
     [](int n, const SideMoves& red, const SideMoves& black) {
         return Text("go time %d movestogo %d opptime %d oppmovestogo %d", PeriodLeft(n, red), MovesToGo(n),
                     PeriodLeft(n, black), MovesToGo(n));
     },
     // Red has made its move n: its clock stands where that move left it.
     [](int n, const SideMoves& black, const SideMoves& red) {
         return Text("go movestogo %d btime %d wtime %d", MovesToGo(n), PeriodLeft(n, black),
                     PeriodLeft(n, red) - red.times.back());
     }},
    {"Increment",
     [](CTimeCtrl& c) {
         Exact(c);
         c.m_nTimeMode = TM_BASE;
         c.m_nBaseTime = kBaseMs;
         c.m_nIncrement = kIncrementMs;
     },
     "0",
     [](int, const SideMoves& red, const SideMoves& black) {
         return Text("go time %d increment %d opptime %d oppincrement %d", IncrementLeft(red), kIncrementMs,
                     IncrementLeft(black), kIncrementMs);
     },
     [](int, const SideMoves& black, const SideMoves& red) {
         return Text("go btime %d wtime %d binc %d winc %d", IncrementLeft(black), IncrementLeft(red), kIncrementMs,
                     kIncrementMs);
     }},
    {"ByoYomi",
     [](CTimeCtrl& c) {
         Exact(c);
         c.m_nTimeMode = TM_BASE;
         c.m_nBaseTime = kByoBaseMs;
         c.m_nByoTime = kByoMs;
     },
     "15", [](int, const SideMoves& red, const SideMoves&) { return Text("go time %d movestogo 1", ByoMoveTime(red)); },
     [](int, const SideMoves& black, const SideMoves&) { return Text("go movetime %d", ByoMoveTime(black)); }},
};

class TimeModes : public EngineProtocol, public ::testing::WithParamInterface<TimeModeCase> {};

// Two strict engines play a whole game from the start position (their first legal moves end it
// by repetition after a dozen moves each) in each time mode. Every go line agrees with the clocks
// as the moves before it were charged; after the end nothing but "quit" reaches the engines.
TEST_P(TimeModes, EveryGoLineAgreesWithTheClocksToTheEndOfTheGame) {
    const TimeModeCase& c = GetParam();
    const std::string delay = std::string("answer-delay ") + c.answerDelay + "\n";
    const std::string red = Strict("protocol ucci\noption usemillisec type check default false\n" + delay);
    const std::string black = Strict("protocol uci\n" + delay);
    Load(SIDE_RED, red, PROTOCOL_UCCI);
    Load(SIDE_BLACK, black, PROTOCOL_UCI);
    c.set(doc->Clocks());
    doc->Clocks().ResetGameClocks();
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->Control().ToggleEngineSide(SIDE_BLACK);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([] { return g_nGameResult != 0; }, 60s));
    ASSERT_TRUE(PumpUntil([&] { return doc->Ctrl().m_nEngineSides == 0 && g_bCtrlBusy == 1; }));
    const CChessGame& game = doc->Game();
    const int plies = game.m_nPly - 1;
    ASSERT_GE(plies, 2 * (kFirstMoves + kLaterMoves) + 1) << "the game reaches the third period";

    // The lines each engine should have had, built from the times the clocks charged.
    SideMoves moves[2];
    Lines expected[2];
    for (int ply = 1; ply <= plies; ++ply) {
        const int side = ply % 2;  // red (1) moves first
        const int n = static_cast<int>(moves[side].times.size()) + 1;
        expected[side].push_back(side == 1 ? c.red(n, moves[1], moves[0]) : c.black(n, moves[0], moves[1]));
        moves[side].times.push_back(game.m_moveTime[ply]);
    }
    auto goLines = [](const std::string& path) {
        Lines lines;
        for (const std::string& line : TestFolder::received(path))
            if (line.rfind("go", 0) == 0) lines.push_back(line);
        return lines;
    };
    EXPECT_EQ(goLines(red), expected[1]);
    EXPECT_EQ(goLines(black), expected[0]);

    // Past the end: nothing more to either engine until the program lets them go.
    const std::size_t heard[2] = {TestFolder::received(black).size(), TestFolder::received(red).size()};
    platform::PumpMessagesWait(300);
    doc->StopAll();
    for (int side : {0, 1}) {
        const std::string& path = side ? red : black;
        const Lines got = TestFolder::received(path);
        ASSERT_GE(got.size(), heard[side]);
        for (std::size_t i = heard[side]; i < got.size(); ++i) EXPECT_EQ(got[i], "quit") << path;
        EXPECT_EQ(Violations(path), "") << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TimeModes, ::testing::ValuesIn(kTimeModes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A new game waits for "readyok" ----

// The engine takes its time to answer the new game's "isready": its first search waits for it.
TEST_F(EngineProtocol, ANewGamesFirstSearchWaitsForReadyok) {
    for (const char* protocol : {"ucci", "uci"}) {
        SCOPED_TRACE(protocol);
        RecreateDocument();
        const std::string path =
            Strict(std::string("protocol ") + protocol + "\nready-delay 1500\noption newgame type button\n");
        Load(SIDE_RED, path, std::string(protocol) == "ucci" ? PROTOCOL_UCCI : PROTOCOL_UCI);
        doc->NewGame();
        doc->Clocks().m_nTimeMode = TM_DEPTH;
        doc->Clocks().m_nDepth = 3;
        doc->Control().ToggleEngineSide(SIDE_RED);
        doc->StartControlThread();
        ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 2; })) << "the engine moved";
        EndDocument();
        EXPECT_TRUE(Received(path, std::string(protocol) == "ucci" ? "setoption newgame" : "ucinewgame"));
        EXPECT_EQ(Violations(path), "");
    }
}

// ---- Quitting ----

struct QuitCase {
    const char* name;
    const char* quit;  // what the engine does on "quit"
    bool saves;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class Quitting : public EngineProtocol, public ::testing::WithParamInterface<QuitCase> {};

// Each engine gets "quit" and a short time to end by itself; one that does not end is ended.
// Both engines are quit side by side: each hears "quit" before either is ended.
TEST_P(Quitting, EnginesGetTimeToEndByThemselvesAndAreEndedOtherwise) {
    const QuitCase& c = GetParam();
    const std::string events = folder.file("events");
    std::string red, black;
    for (std::string* path : {&red, &black})
        *path = Strict(std::string("protocol ucci\nquit ") + c.quit + "\nevents " + events + "\n");
    Load(SIDE_RED, red, PROTOCOL_UCCI);
    Load(SIDE_BLACK, black, PROTOCOL_UCCI);
    doc->StopAll();
    for (const std::string& path : {red, black}) {
        EXPECT_TRUE(Received(path, "quit"));
        EXPECT_EQ(std::filesystem::exists(path + ".saved"), c.saves) << path;
        expectReaped(path);
    }
    std::ifstream in(events);
    Lines order;
    for (std::string line; std::getline(in, line);) order.push_back(line);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0].substr(order[0].find(' ')), " quit");
    EXPECT_EQ(order[1].substr(order[1].find(' ')), " quit");
}

INSTANTIATE_TEST_SUITE_P(Engines, Quitting,
                         ::testing::Values(QuitCase{"SayBye", "bye", false}, QuitCase{"ExitAtOnce", "exit", false},
                                           QuitCase{"IgnoreQuit", "ignore", false},
                                           QuitCase{"SaveTheirLearning", "save 300", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace engine_protocol_cases
}  // namespace
