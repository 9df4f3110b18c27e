#include "play/adjudication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/scripted_prompter.h"
#include "play_fixtures.h"

namespace play {
namespace {

using testing::FakeClock;
using testing::GameFrom;
using testing::Play;

// Red rook e1 faces the black king on an open file; red king d0.
constexpr const char* kRookFacesKing = "4k4/9/9/9/9/9/9/9/4R4/3K5 w - - 0 1";
// The same with a black rook on d5 already attacking the red king.
constexpr const char* kBothKingsAttacked = "4k4/9/9/9/3r5/9/9/9/4R4/3K5 w - - 0 1";
// Red king d0 beside the file of a black rook on e1.
constexpr const char* kKingBesideRook = "4k4/9/9/9/9/9/9/9/4r4/3K5 w - - 0 1";
// A red rook checks the black king on d9 from a8/a9 while it steps d9-d8-d9.
constexpr const char* kPerpetualCheck = "3k5/R8/9/9/9/9/9/9/9/4K4 w - - 0 1";
// Black to move: king d9 has no move (d8 covered by the rook, e9 faces the red king).
constexpr const char* kStalemate = "3k5/8R/9/9/9/9/9/9/9/4K4 b - - 0 1";
// Black to move, its king on e9 in check from the rook on e8.
constexpr const char* kBlackInCheck = "4k4/4R4/9/9/9/9/9/9/9/3K5 b - - 0 1";

class AdjudicationTest : public ::testing::Test {
public:
    void SetUp() override { platform::InstallPrompter(&prompter); }
    void TearDown() override { platform::InstallPrompter(nullptr); }

    // Plays the moves on a game from fen (the last one is the move judged) and adjudicates.
    int Judge(const char* fen, std::vector<const char*> moves, AdjudicationRules rules = {}) {
        game = GameFrom(fen);
        int captured = 0;
        for (const char* move : moves) captured = Play(*game, move);
        text.clear();
        int elapsed = -1;
        const int result = Adjudicate(*game, captured, clock, rules, drawResign, text, elapsed);
        EXPECT_EQ(elapsed, clock.charge);
        return result;
    }

    // The check cycle played `cycles` times, and then red's next check when `thenCheck`.
    static std::vector<const char*> PerpetualCheck(int cycles = 3, bool thenCheck = true) {
        std::vector<const char*> moves;
        for (int i = 0; i < cycles; ++i) moves.insert(moves.end(), {"a8a9", "d9d8", "a9a8", "d8d9"});
        if (thenCheck) moves.push_back("a8a9");
        return moves;
    }

    platform::MessageBus bus;
    platform::ScriptedPrompter prompter{bus};
    FakeClock clock;
    std::atomic<int> drawResign{0};
    std::string text;
    std::unique_ptr<CChessGame> game;
};

TEST_F(AdjudicationTest, VerdictsInOrderOfPrecedence) {
    struct Case {
        std::string name;
        std::function<void(AdjudicationTest&)> setUp;
        const char* fen;
        std::vector<const char*> moves;
        int result;
        std::string text;  // UTF-8
    };
    const std::vector<Case> cases = {
        {"time loss before a king capture",
         [](auto& t) { t.clock.overstepped = true; },
         kRookFacesKing,
         {"e1e9"},
         RESULT_BLACKWIN,
         "黑方胜利！红方超时判负！\r\n"},
        {"a game from a file is not lost on time",
         [](auto& t) { t.clock.overstepped = true; },
         kRookFacesKing,
         {"e1e9"},
         RESULT_REDWIN,
         "红方胜利！比赛结束！\r\n"},
        {"king taken", nullptr, kRookFacesKing, {"e1e9"}, RESULT_REDWIN, "红方胜利！比赛结束！\r\n"},
        {"king taken while the own king is attacked",
         nullptr,
         kBothKingsAttacked,
         {"e1e9"},
         RESULT_REDWIN,
         "红方胜利！比赛结束！\r\n"},
        {"own king left attacked", nullptr, kKingBesideRook, {"d0e0"}, RESULT_BLACKWIN, "黑方胜利！红方未能解将！\r\n"},
        {"quiet move", nullptr, kRookFacesKing, {"d0d1"}, RESULT_NONE, ""},
    };
    for (const auto& c : cases) {
        clock = FakeClock{};
        clock.charge = 1234;
        if (c.setUp) c.setUp(*this);
        AdjudicationRules rules;
        rules.gameFromFile = c.name.find("file") != std::string::npos;
        EXPECT_EQ(Judge(c.fen, c.moves, rules), c.result) << c.name;
        EXPECT_EQ(text, Gbk(c.text)) << c.name;
        EXPECT_EQ(clock.calls.front(), "charge 1") << c.name;
    }
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(AdjudicationTest, RepetitionAgainstTheMoverAsksAndEndsOnYes) {
    prompter.Expect(platform::Answer::Yes);
    EXPECT_EQ(Judge(kPerpetualCheck, PerpetualCheck()), RESULT_BLACKWIN);
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, text);
    EXPECT_EQ(prompter.Asked()[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(prompter.Asked()[0].icon, platform::Icon::Question);
    EXPECT_NE(text.find(Gbk("黑方胜利！")), std::string::npos) << *platform::GbkToUtf8(text);
    EXPECT_EQ(game->m_comments[game->m_nPly - 1], text);
    EXPECT_EQ(clock.calls, (std::vector<std::string>{"charge 1", "stop 1"}));
}

TEST_F(AdjudicationTest, RepetitionAnsweredNoGoesOnWithTheClockRestarted) {
    prompter.Expect(platform::Answer::No);
    EXPECT_EQ(Judge(kPerpetualCheck, PerpetualCheck()), RESULT_NONE);
    EXPECT_EQ(clock.calls, (std::vector<std::string>{"charge 1", "stop 1", "start 1"}));
    EXPECT_FALSE(game->m_comments[game->m_nPly - 1].empty());
    // The next repetition is judged and asked again.
    prompter.Expect(platform::Answer::Yes);
    Play(*game, "d9d8");
    int elapsed = 0;
    Adjudicate(*game, 0, clock, {}, drawResign, text, elapsed);
    Play(*game, "a9a8");
    EXPECT_EQ(Adjudicate(*game, 0, clock, {}, drawResign, text, elapsed), RESULT_BLACKWIN);
    EXPECT_EQ(prompter.Asked().size(), 2u);
}

TEST_F(AdjudicationTest, RepetitionEndsWithoutQuestionInLeaguesAndWithoutAsking) {
    const std::vector<std::pair<std::string, std::function<void(AdjudicationRules&)>>> silent = {
        {"league", [](auto& r) { r.leagueRunning = true; }},
        {"AskForBanMove off", [](auto& r) { r.askForBanMove = false; }},
        {"AutoRule off", [](auto& r) { r.autoRule = false; }},
        {"online session engaged", [](auto& r) { r.onlineEngaged = true; }},
    };
    for (const auto& [name, change] : silent) {
        AdjudicationRules rules;
        change(rules);
        EXPECT_EQ(Judge(kPerpetualCheck, PerpetualCheck(), rules), RESULT_BLACKWIN) << name;
    }
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(AdjudicationTest, RepetitionUnderBothRuleSetsAndDraws) {
    // Asian rules: the perpetual checker loses on one of its own checks.
    game = GameFrom(kPerpetualCheck);
    game->m_nRuleSet = 1;
    AdjudicationRules rules;
    rules.askForBanMove = false;
    int verdict = RESULT_NONE;
    for (const char* move : PerpetualCheck(4)) {
        Play(*game, move);
        int elapsed = 0;
        verdict = Adjudicate(*game, 0, clock, rules, drawResign, text, elapsed);
        if (verdict != RESULT_NONE) break;
    }
    EXPECT_EQ(verdict, RESULT_BLACKWIN);
    EXPECT_EQ(game->m_nSide, SIDE_BLACK);  // red has just checked
    EXPECT_NE(text.find(Gbk("根据《亚洲棋规》，红方不变作负。")), std::string::npos);

    // An idle shuffle is a draw for both: asked, and answered Yes.
    prompter.Expect(platform::Answer::Yes);
    std::vector<const char*> shuffle;
    for (int i = 0; i < 3; ++i) shuffle.insert(shuffle.end(), {"h0g2", "h9g7", "g2h0", "g7h9"});
    EXPECT_EQ(Judge(START_FEN, shuffle), RESULT_DRAW);
    EXPECT_EQ(text.rfind(Gbk("双方和棋！比赛结束。"), 0), 0u);
    EXPECT_EQ(prompter.Asked().size(), 1u);
}

TEST_F(AdjudicationTest, RepetitionForTheMoverIsDropped) {
    // After black's move the loop condemns red, the side to move: not ours to judge.
    EXPECT_EQ(Judge(kPerpetualCheck, PerpetualCheck(3, false)), RESULT_NONE);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(game->m_comments[game->m_nPly - 1].empty());
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(AdjudicationTest, DrawOffersAndResignations) {
    struct Case {
        std::string name;
        int pending;
        int engineSides;
        bool league;
        std::optional<platform::Answer> answer;
        int result;
        int pendingAfter;
        std::string text;
        std::vector<std::string> clockCalls;
    };
    const std::vector<Case> cases = {
        {"offer accepted by the human",
         32,
         0,
         false,
         platform::Answer::Yes,
         RESULT_DRAW,
         0,
         "双方同意和棋，比赛结束。\r\n",
         {"charge 1", "stop 1"}},
        {"offer refused by the human",
         32,
         0,
         false,
         platform::Answer::No,
         RESULT_NONE,
         0,
         "红方请求和棋，是否同意？",
         {"charge 1", "stop 1", "start 1"}},
        {"offer to an engine is a resignation",
         32,
         16,
         false,
         std::nullopt,
         RESULT_BLACKWIN,
         0,
         "黑方胜利！红方引擎提前认输。\r\n",
         {"charge 1"}},
        {"both agree already",
         SIDE_BOTH,
         0,
         false,
         std::nullopt,
         RESULT_DRAW,
         0,
         "双方同意和棋，比赛结束。\r\n",
         {"charge 1"}},
        {"the side to move's offer stays pending", 16, 0, false, std::nullopt, RESULT_NONE, 16, "", {"charge 1"}},
        {"ignored in a league", 32, 0, true, std::nullopt, RESULT_NONE, 32, "", {"charge 1"}},
    };
    for (const auto& c : cases) {
        clock = FakeClock{};
        drawResign = c.pending;
        if (c.answer) prompter.Expect(*c.answer);
        const size_t askedBefore = prompter.Asked().size();
        AdjudicationRules rules;
        rules.engineSides = c.engineSides;
        rules.leagueRunning = c.league;
        EXPECT_EQ(Judge(kRookFacesKing, {"d0d1"}, rules), c.result) << c.name;
        EXPECT_EQ(drawResign.load(), c.pendingAfter) << c.name;
        EXPECT_EQ(text, Gbk(c.text)) << c.name;
        EXPECT_EQ(clock.calls, c.clockCalls) << c.name;
        EXPECT_EQ(prompter.Asked().size() - askedBefore, c.answer ? 1u : 0u) << c.name;
        if (c.answer) {
            EXPECT_EQ(prompter.Asked().back().text, Gbk("红方请求和棋，是否同意？"));
        }
    }
}

TEST_F(AdjudicationTest, NaturalLimitAndRecordLimit) {
    AdjudicationRules rules;
    rules.naturalLimitPlies = 120;
    game = GameFrom(kRookFacesKing);
    Play(*game, "d0d1");
    int elapsed = 0;
    game->m_quietPlies[game->m_nPly - 1] = 119;
    EXPECT_EQ(Adjudicate(*game, 0, clock, rules, drawResign, text, elapsed), RESULT_NONE);
    game->m_quietPlies[game->m_nPly - 1] = 120;
    EXPECT_EQ(Adjudicate(*game, 0, clock, rules, drawResign, text, elapsed), RESULT_DRAW);
    EXPECT_EQ(text, Gbk("超过自然限着60个回合，和棋，比赛结束。\r\n"));

    game->m_quietPlies[game->m_nPly - 1] = 0;
    text.clear();
    game->m_nLastPly = 2046;
    EXPECT_EQ(Adjudicate(*game, 0, clock, rules, drawResign, text, elapsed), RESULT_NONE);
    game->m_nLastPly = 2047;
    EXPECT_EQ(Adjudicate(*game, 0, clock, rules, drawResign, text, elapsed), RESULT_DRAW);
    EXPECT_EQ(text, Gbk("着法数目接近程序设定的极限。双方和棋，比赛结束。\r\n"));
}

TEST_F(AdjudicationTest, NaturalLimitCountsRealQuietPlies) {
    // Twelve plies of king steps with a limit of 12 plies: the twelfth draws, printed as 6 moves.
    AdjudicationRules rules;
    rules.naturalLimitPlies = 12;
    rules.askForBanMove = false;
    game = GameFrom("3k5/9/9/9/9/9/9/4R4/9/5K3 w - - 0 1");
    const char* steps[] = {"e2a2", "d9e9", "a2a4", "e9d9", "a4i4", "d9d8",
                           "i4i3", "d8e8", "i3a3", "e8e9", "a3a5", "e9d9"};
    int result = RESULT_NONE;
    for (int i = 0; i < 12; ++i) {
        Play(*game, steps[i]);
        int elapsed = 0;
        result = Adjudicate(*game, 0, clock, rules, drawResign, text, elapsed);
        if (i < 11) {
            ASSERT_EQ(result, RESULT_NONE) << "ply " << i + 1 << " " << *platform::GbkToUtf8(text);
        }
    }
    EXPECT_EQ(result, RESULT_DRAW);
    EXPECT_EQ(text, Gbk("超过自然限着6个回合，和棋，比赛结束。\r\n"));
}

struct GiveUpCase {
    std::string name;
    const char* fen;
    unsigned move;
    int pending;
    bool inCharge;
    std::optional<int> result;
    std::string text;
};

TEST_F(AdjudicationTest, GiveUpVerdicts) {
    const MOVE legalRed = IccsToMove("h2e2");
    const std::vector<GiveUpCase> cases = {
        {"no move in time", START_FEN, 0, 0, false, RESULT_BLACKWIN, "红方超时,黑方胜！\r\n"},
        {"no move from an engine in check", kBlackInCheck, 0xFFFF, 0, false, RESULT_REDWIN, "黑方被将死,红方胜！\r\n"},
        {"no move when stalemated", kStalemate, 0xFFFF, 0, false, RESULT_REDWIN, "黑方困毙,红方胜！\r\n"},
        {"an illegal move", START_FEN, 0xFFFF, 0, false, RESULT_BLACKWIN, "红方输出非法棋步,黑方胜！\r\n"},
        {"pending resignation with a move", START_FEN, legalRed, 32, false, RESULT_BLACKWIN, "红方认输,黑方胜！\r\n"},
        {"pending resignation without a move", START_FEN, 0, 32, false, RESULT_BLACKWIN,
         "红方输出非法棋步,黑方胜！\r\n"},
        {"the other side's pending offer", START_FEN, 0, 16, false, RESULT_BLACKWIN, "红方超时,黑方胜！\r\n"},
        {"platform or link in charge", START_FEN, 0, 0, true, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        game = GameFrom(c.fen);
        drawResign = c.pending;
        text.clear();
        EXPECT_EQ(GiveUpVerdict(*game, c.move, c.inCharge, drawResign, text), c.result) << c.name;
        EXPECT_EQ(text, Gbk(c.text)) << c.name;
        EXPECT_EQ(game->m_nPly, 1) << c.name;
        if (c.pending == game->m_nSide) {
            EXPECT_EQ(drawResign.load(), 0) << c.name;
        }
    }
    game = GameFrom(START_FEN);
    game->m_nPly = 2047;
    text.clear();
    EXPECT_EQ(GiveUpVerdict(*game, legalRed, false, drawResign, text), RESULT_DRAW);
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace play
