// How the builder turns occurrences into rows: the orientation rule, the score cap, the win ratio,
// the filter rules and their two end tests, the repair, the ply limit and the mover's outcome.
#include "book/book_writer.h"
#include "builder_fixture.h"
#include "common/test_folder.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace builder_rules_cases {

constexpr BookKey kKey = 1000, kMirror = 2000, kSymmetric = 3000;
constexpr unsigned kMove = 0x3534, kMirrorMove = 0x3938;

BookOccurrence Occurrence(int outcome, int ply = 1, BookKey key = kKey, BookKey mirror = kMirror, unsigned move = kMove,
                          unsigned mirrorMove = kMirrorMove) {
    return {key,
            mirror,
            static_cast<std::uint16_t>(move),
            static_cast<std::uint16_t>(mirrorMove),
            static_cast<std::int16_t>(outcome),
            static_cast<std::int16_t>(ply)};
}

struct Gathered {
    BookKey key;
    unsigned move;
    MoveStat stat;
};

std::vector<Gathered> TakeAll(CBookStatTable& table) {
    std::vector<Gathered> all;
    table.TakeSorted([&](std::size_t, BookKey key, unsigned move, const MoveStat& stat) {
        all.push_back({key, move, stat});
        return true;
    });
    return all;
}

BookRowRules DefaultRules() {
    BookRowRules rules;
    rules.rules = DefaultFilterRules();
    return rules;
}

TEST(FilterRules, FileLinesAsTheBuilderReadsThem) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::vector<int>> rules;
    };
    const std::vector<Case> cases = {
        {"header comments and three rules",
         "##a\r\n##b\r\n1 2 1 0 0\r\n3 10 1 0 0\r\n11 2000 1 0 0\r\n",
         {{1, 2, 1, 0, 0}, {3, 10, 1, 0, 0}, {11, 2000, 1, 0, 0}}},
        {"a # after the numbers makes the line a comment", "1 5 2 1 3 # note\n6 9 1 1 1\n", {{6, 9, 1, 1, 1}}},
        {"an empty line ends the rules", "1 5 2 1 3\n\n6 9 1 1 1\n", {{1, 5, 2, 1, 3}}},
        {"fields that do not parse stay 0", "4 x 7\n2 3\n", {{4, 0, 0, 0, 0}, {2, 3, 0, 0, 0}}},
        {"no line end at the end", "7 8 9 10 11", {{7, 8, 9, 10, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FilterRule> rules = ParseFilterRules(c.text);
        ASSERT_EQ(rules.size(), c.rules.size());
        for (size_t i = 0; i < rules.size(); ++i)
            EXPECT_EQ((std::vector<int>{rules[i].start, rules[i].end, rules[i].leastGames, rules[i].leastWins,
                                        rules[i].leastScore}),
                      c.rules[i]);
    }
    std::string many;
    for (int i = 1; i <= 300; ++i) many += std::to_string(i) + " " + std::to_string(i) + " 1 0 0\n";
    EXPECT_EQ(ParseFilterRules(many).size(), 256u);
    EXPECT_EQ(ReadFilterRules("/nonexistent/filter.txt").size(), 3u);
}

// A position met first as its mirror image keeps that orientation; later occurrences of the
// direct orientation add to the mirrored entry.
TEST(BookStatTable, PositionKeepsTheOrientationFirstMet) {
    CBookStatTable table;
    table.AddMove(kMirror, kKey, kMirrorMove, kMove, 1, 3);
    table.AddMove(kKey, kMirror, kMove, kMirrorMove, 0, 5);
    table.AddMove(kKey, kMirror, 0x4443, 0x4645, -1, 7);  // a new move of the same position
    const std::vector<Gathered> all = TakeAll(table);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].key, kMirror);
    EXPECT_EQ(all[0].move, kMirrorMove);
    EXPECT_EQ(all[0].stat.wins, 1);
    EXPECT_EQ(all[0].stat.draws, 1);
    EXPECT_EQ(all[0].stat.score, 3);
    EXPECT_EQ(all[0].stat.firstPly, 3);
    EXPECT_EQ(all[1].key, kMirror);
    EXPECT_EQ(all[1].move, 0x4645u);
    EXPECT_EQ(all[1].stat.losses, 1);
    EXPECT_EQ(all[1].stat.firstPly, 7);
    EXPECT_EQ(table.Positions(), 0u);  // taken
}

// In a symmetric position a move and its mirror image are one entry.
TEST(BookStatTable, SymmetricPositionHoldsAMoveAndItsMirrorInOneEntry) {
    CBookStatTable table;
    table.AddMove(kSymmetric, kSymmetric, kMirrorMove, kMove, 1, 1);
    table.AddMove(kSymmetric, kSymmetric, kMove, kMirrorMove, 1, 1);
    const std::vector<Gathered> all = TakeAll(table);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].move, kMirrorMove);
    EXPECT_EQ(all[0].stat.wins, 2);
}

TEST(BookStatTable, ManyPositionsComeOutInKeyAndMoveOrder) {
    CBookStatTable table;
    // Enough positions to make the lookup table grow several times.
    for (BookKey k = 1; k <= 200000; ++k) {
        const BookKey key = k * 0x9E3779B97F4A7C15ull;
        table.AddMove(key, ~key, 0x5555, 0x1111, 0, 1);
        table.AddMove(key, ~key, 0x4444, 0x2222, 0, 1);
        table.AddMove(key, ~key, 0x5555, 0x1111, 1, 2);
    }
    EXPECT_EQ(table.Positions(), 200000u);
    EXPECT_EQ(table.Entries(), 400000u);
    const std::vector<Gathered> all = TakeAll(table);
    ASSERT_EQ(all.size(), 400000u);
    for (size_t i = 1; i < all.size(); ++i)
        ASSERT_TRUE(all[i - 1].key < all[i].key || (all[i - 1].key == all[i].key && all[i - 1].move < all[i].move));
    EXPECT_EQ(all[1].stat.count(), 2);
}

class BookWriterTest : public ::testing::Test {
protected:
    void Prepare(bool merge = false) {
        std::string error;
        ASSERT_TRUE(m_writer.Prepare(m_book, merge, /*gatherFirst=*/!merge, &error)) << error;
    }
    // Commits, puts the file in place and prints "vkey|vmove|vscore|vwin|vdraw|vlost|vvalid|vindex" lines.
    std::string Finish(bool repair = false) {
        m_writer.Commit();
        if (repair) m_writer.Repair();
        std::string error;
        EXPECT_TRUE(m_writer.PutInPlace([] {}, [] {}, &error)) << error;
        return Sqlite3(m_book, "select vkey,vmove,vscore,vwin,vdraw,vlost,vvalid,vindex from qvvyn order by id;");
    }
    std::string Gather(const std::vector<BookOccurrence>& occurrences, const BookRowRules& rules) {
        CBookStatTable table;
        table.SetWeights(rules.weights);
        for (const BookOccurrence& o : occurrences)
            table.AddMove(o.key, o.mirrorKey, o.move, o.mirrorMove, o.outcome, o.ply);
        Prepare();
        table.TakeSorted([&](std::size_t, BookKey key, unsigned move, const MoveStat& stat) {
            m_writer.WriteGathered(key, move, stat, rules);
            return true;
        });
        return Finish();
    }
    std::string Merge(const std::vector<BookOccurrence>& occurrences, const BookRowRules& rules) {
        Prepare(/*merge=*/true);
        for (const BookOccurrence& o : occurrences) m_writer.MergeMove(o, rules);
        return Finish();
    }
    std::string Row(int score, int win, int draw, int lost, int valid, int ply, BookKey key = kKey,
                    unsigned move = kMove) {
        return std::to_string(key) + "|" + std::to_string(move) + "|" + std::to_string(score) + "|" +
               std::to_string(win) + "|" + std::to_string(draw) + "|" + std::to_string(lost) + "|" +
               std::to_string(valid) + "|" + std::to_string(ply) + "\n";
    }

    TempFolder m_folder;
    std::string m_book = (m_folder / "rules.vyn").string();
    CBookWriter m_writer;
};

// nMaxScore 10, win weight 2: eight wins give 10 in memory and in the merge writes without
// bFixScore; with bFixScore a row at 9 gets 11 from a win and 10 at its next occurrence.
TEST_F(BookWriterTest, ScoreCap) {
    BookRowRules rules = DefaultRules();
    rules.maxScore = true;
    rules.maxScoreValue = 10;
    const std::vector<BookOccurrence> eightWins(8, Occurrence(1));
    EXPECT_EQ(Gather(eightWins, rules), Row(10, 8, 0, 0, 1, 1));
    EXPECT_EQ(Merge(eightWins, rules), Row(10, 16, 0, 0, 1, 1));  // merged into the book just written

    std::filesystem::remove(m_book);
    rules.fixScore = true;
    rules.weights = {2, 1, 0};
    // 1 + 2 + 2 + 2 + 2 = 9 after a draw and four wins; then a win gives 11, the next occurrence 10.
    std::vector<BookOccurrence> toNine = {Occurrence(0), Occurrence(1), Occurrence(1), Occurrence(1), Occurrence(1)};
    EXPECT_EQ(Merge(toNine, rules), Row(9, 4, 1, 0, 1, 1));
    EXPECT_EQ(Merge({Occurrence(1)}, rules), Row(11, 5, 1, 0, 1, 1));
    EXPECT_EQ(Merge({Occurrence(0)}, rules), Row(10, 5, 2, 0, 1, 1));
}

TEST_F(BookWriterTest, WinRatioAndLossWeight) {
    BookRowRules rules = DefaultRules();
    rules.winRatio = 0.5f;
    EXPECT_EQ(Gather({Occurrence(1), Occurrence(0), Occurrence(0)}, rules), Row(4, 1, 2, 0, 0, 1));
    std::filesystem::remove(m_book);
    EXPECT_EQ(Gather({Occurrence(1), Occurrence(1), Occurrence(0)}, rules), Row(5, 2, 1, 0, 1, 1));
    std::filesystem::remove(m_book);
    EXPECT_EQ(Merge({Occurrence(1), Occurrence(0), Occurrence(0)}, rules), Row(4, 1, 2, 0, 0, 1));

    rules = DefaultRules();
    rules.weights.loss = 1;
    std::filesystem::remove(m_book);
    EXPECT_EQ(Gather({Occurrence(-1, 12)}, rules), Row(-1, 0, 0, 1, 0, 12));
}

// A rule that starts at 0 ends the rule list of the in-memory mode, but the merge writes apply it.
TEST_F(BookWriterTest, RuleStartingAtZeroEndsOnlyTheInMemoryRules) {
    BookRowRules rules;
    rules.rules = {{0, 5, 1, 0, 0}, {6, 10, 1, 0, 0}};
    EXPECT_EQ(Gather({Occurrence(1, 3), Occurrence(1, 7, kKey + 1)}, rules),
              Row(2, 1, 0, 0, 0, 3) + Row(2, 1, 0, 0, 0, 7, kKey + 1));
    std::filesystem::remove(m_book);
    EXPECT_EQ(Merge({Occurrence(1, 3), Occurrence(1, 7, kKey + 1)}, rules),
              Row(2, 1, 0, 0, 1, 3) + Row(2, 1, 0, 0, 1, 7, kKey + 1));
}

// The merge writes find a position under its mirror key and update that row; a symmetric
// position's mirror-image move updates the row of the move.
TEST_F(BookWriterTest, MergeFindsMirroredAndSymmetricRows) {
    const BookRowRules rules = DefaultRules();
    EXPECT_EQ(Merge({Occurrence(1, 1, kMirror, kKey, kMirrorMove, kMove), Occurrence(0, 4),
                     Occurrence(1, 1, kSymmetric, kSymmetric, kMove, kMirrorMove),
                     Occurrence(-1, 2, kSymmetric, kSymmetric, kMirrorMove, kMove)},
                    rules),
              Row(3, 1, 1, 0, 1, 4, kMirror, kMirrorMove) + Row(2, 1, 0, 1, 1, 2, kSymmetric, kMove));
}

// The repair allows moves drawn at least 10 times and never lost, bans moves without wins that
// were drawn and lost, and gives the first group one win.
TEST_F(BookWriterTest, Repair) {
    BookRowRules rules = DefaultRules();
    rules.winRatio = 0.1f;  // moves without wins start banned
    std::vector<BookOccurrence> occurrences(10, Occurrence(0));
    occurrences.push_back(Occurrence(0, 1, kKey + 1));
    occurrences.push_back(Occurrence(-1, 1, kKey + 1));
    occurrences.push_back(Occurrence(0, 1, kKey + 2));
    Prepare();
    CBookStatTable table;
    for (const BookOccurrence& o : occurrences)
        table.AddMove(o.key, o.mirrorKey, o.move, o.mirrorMove, o.outcome, o.ply);
    table.TakeSorted([&](std::size_t, BookKey key, unsigned move, const MoveStat& stat) {
        m_writer.WriteGathered(key, move, stat, rules);
        return true;
    });
    EXPECT_EQ(Finish(/*repair=*/true),
              Row(10, 1, 10, 0, 1, 1) + Row(1, 0, 1, 1, 0, 1, kKey + 1) + Row(1, 0, 1, 0, 0, 1, kKey + 2));
}

// A game of exactly PickUpPly + 1 moves gives plies 1 to PickUpPly; a game of 10 moves with
// PickUpPly 60 gives plies 1 to 9; a game that black begins and red wins counts black's moves
// as losses.
TEST_F(BuilderTest, PlyLimitAndTheMoversOutcome) {
    const std::filesystem::path root = m_folder / "records";
    WriteGameFile(root / "a.pgn", {{"h2e2"}, 31, 21, 1});
    m_settings.m_nPickUpPly = 30;
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Sql("select count(*), min(vindex), max(vindex) from qvvyn;"), "30|1|30\n");

    std::filesystem::remove(root / "a.pgn");
    const std::string blackFirst = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1";
    GameSpec game{{"h7e7", "h2e2"}, 10, 22, 1};
    game.fen = blackFirst;
    WriteGameFile(root / "b.pgn", game);
    m_settings.m_nPickUpPly = 60;
    m_settings.m_nLeastMoves = 10;
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Sql("select count(*), min(vindex), max(vindex) from qvvyn;"), "9|1|9\n");
    EXPECT_EQ(Sql("select vwin, vlost from qvvyn where vindex in (1, 2) order by vindex;"), "0|1\n1|0\n");
}

}  // namespace builder_rules_cases
}  // namespace
