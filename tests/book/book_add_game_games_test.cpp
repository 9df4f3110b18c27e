// Adding the 1,125 real games to a book: rows, counts and scores for a table of option
// combinations, against what the rules give computed from the games' own keys.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "book_fixture.h"
#include "common/test_paths.h"
#include "recorded_line.h"

namespace {

const std::vector<RecordedLine>& RealGames() {
    static const std::vector<RecordedLine> lines = ReadRecordedLines(DataFolder() + "/pgn/iccs-1125-games.pgn");
    return lines;
}

// The plies of a line that a call writes: the chosen side's plies in the range, without those
// whose position already stood before an earlier ply of the range.
std::vector<int> WrittenPlies(const RecordedLine& line, int red, int startPly, int endPly, int* skipped) {
    std::vector<int> plies;
    const int side = red ? SIDE_RED : SIDE_BLACK;
    for (int p = startPly; p <= endPly && p < line.lastPly; ++p) {
        const int mover = p % 2 ? line.startSide : OpponentOf(line.startSide);
        if (mover != side) continue;
        bool repeated = false;
        for (int i = startPly; i <= p - 2; ++i) repeated = repeated || line.keys[i] == line.keys[p - 1];
        if (repeated) {
            ++*skipped;
            continue;
        }
        plies.push_back(p);
    }
    return plies;
}

// A book position and move up to the left-right mirror image: the form the first game gave it.
std::pair<BookKey, unsigned> RowClass(const RecordedLine& line, int ply) {
    const BookKey key = line.keys[ply - 1], mirror = line.mirrorKeys[ply - 1];
    const unsigned move = line.history[ply] & 0xFFFF, mirrored = MirrorBookMove(move);
    if (key == mirror) return {key, std::min(move, mirrored)};
    return key < mirror ? std::pair{key, move} : std::pair{mirror, mirrored};
}

struct GamesCase {
    const char* name;
    std::vector<int> sides;  // 1 red, 0 black, in call order
    int startPly, endPly, result;
    AddGameOptions options;
    // The expected "rows|vwin|vdraw|vlost|vvalid" of the book, from the counts of red's and
    // black's rows and of written plies; and a query counting rows that break the score rule.
    std::string (*summary)(long redRows, long blackRows, long written);
    const char* wrongScores;
};

using AddRealGamesTest = BookFileTest;

std::string Join(std::initializer_list<long> values) {
    std::string text;
    for (long v : values) text += (text.empty() ? "" : "|") + std::to_string(v);
    return text + "\n";
}

}  // namespace

TEST_F(AddRealGamesTest, RowsCountsAndScoresFollowTheRules) {
    const auto& games = RealGames();
    ASSERT_EQ(games.size(), 1125u);
    auto with = [](auto change) {
        AddGameOptions o;
        change(o);
        return o;
    };
    int skippedInAll = 0;
    const std::vector<GamesCase> cases = {
        {"both sides, whole games, no result",
         {1, 0},
         1,
         2048,
         RESULT_NONE,
         with([](auto& o) { o.score = 4; }),
         [](long red, long black, long) {
             return Join({red + black, 0, 0, 0, 0});
         },
         "vscore<>4"},
        {"red, opening plies, red wins",
         {1},
         1,
         20,
         RESULT_REDWIN,
         {},
         [](long red, long, long written) {
             return Join({red, written, 0, 0, red});
         },
         "vscore<>0"},
        {"black from ply 9, draws, weighted scores",
         {0},
         9,
         60,
         RESULT_DRAW,
         with([](auto& o) {
             o.Cumulate = true;
             o.nDrawWeight = 3;
         }),
         [](long, long black, long written) {
             return Join({black, 0, written, 0, black});
         },
         "vscore<>3*vdraw"},
        {"red loses, weighted scores turn rows not allowed",
         {1},
         1,
         30,
         RESULT_BLACKWIN,
         with([](auto& o) {
             o.Cumulate = true;
             o.nLostWeight = 2;
         }),
         [](long red, long, long written) {
             return Join({red, 0, 0, written, 0});
         },
         "vscore<>-2*vlost"},
        {"red wins, capped scores",
         {1},
         1,
         30,
         RESULT_REDWIN,
         with([](auto& o) {
             o.Cumulate = o.MScore = o.bMaxScore = true;
             o.nMaxScore = 5;
         }),
         [](long red, long, long written) {
             return Join({red, written, 0, 0, red});
         },
         "vscore<>min(2*vwin,5)"},
        {"red wins, fixed cap",
         {1},
         1,
         30,
         RESULT_REDWIN,
         with([](auto& o) {
             o.Cumulate = o.MScore = o.bMaxScore = o.bFixScore = true;
             o.nMaxScore = 5;
         }),
         [](long red, long, long written) {
             return Join({red, written, 0, 0, red});
         },
         "vscore<>case when vwin<3 then 2*vwin when vwin=3 then 6 else 5 end"},
        {"black wins, forced valid, counts kept",
         {1, 0},
         1,
         40,
         RESULT_BLACKWIN,
         with([](auto& o) {
             o.ForceValid = o.NCount = true;
             o.score = 9;
         }),
         [](long red, long black, long) {
             return Join({red + black, black, 0, red, red + black});
         },
         "vscore<>9"},
    };
    for (const GamesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every game for the first case; every fourth for the others keeps the run short.
        const size_t step = &c == &cases.front() ? 1 : 4;
        RunSqlite3(m_bookPath, "delete from qvvyn;");
        std::set<std::pair<BookKey, unsigned>> classes[2];  // by side index: 0 black, 1 red
        long written = 0;
        int skipped = 0;
        for (size_t g = 0; g < games.size(); g += step) {
            const RecordedLine& line = games[g];
            for (int red : c.sides) {
                ASSERT_TRUE(slot.AddGame(line.View(), red, c.startPly, c.endPly, c.options, c.result));
                for (int ply : WrittenPlies(line, red, c.startPly, c.endPly, &skipped)) {
                    classes[red].insert(RowClass(line, ply));
                    ++written;
                }
            }
        }
        skippedInAll += skipped;
        EXPECT_EQ(RunSqlite3(m_bookPath, "select count(*), sum(vwin), sum(vdraw), sum(vlost), sum(vvalid) from qvvyn;"),
                  c.summary(static_cast<long>(classes[1].size()), static_cast<long>(classes[0].size()), written));
        EXPECT_EQ(RunSqlite3(m_bookPath, std::string("select count(*) from qvvyn where ") + c.wrongScores + ";"),
                  "0\n");
    }
    EXPECT_GT(skippedInAll, 0);  // the games do repeat positions, so the skip is exercised
}
