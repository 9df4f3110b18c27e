// Choosing a book move: which rows are candidates under each book-use setting, and which one an
// injected random source picks.
#include <gtest/gtest.h>

#include <vector>

#include "book/book_choice.h"
#include "book_fixture.h"

namespace {

// Win ratios: row 0 0.7, row 1 0, row 2 none (no games), row 4 1.0, row 5 0.5.
const std::vector<BookMove> kRows = {
    BookRow(0x0101, 5, 6, 2, 2, 1),  BookRow(0x0202, 9, 0, 0, 4, 1),
    BookRow(0x0303, 9, 0, 0, 0, 1),  BookRow(0x0404, 12, 10, 10, 0, 0),  // not allowed: never a candidate
    BookRow(0x0505, -3, 8, 0, 0, 1), BookRow(0x0606, -30000, 1, 0, 1, 1),
};

struct ChoiceCase {
    const char* name;
    BookUseSettings settings;
    int ply;
    std::vector<int> candidates;
};

BookUseSettings With(auto change) {
    BookUseSettings s;
    change(s);
    return s;
}

}  // namespace

TEST(BookChoice, CandidatesFollowTheBookUseSettings) {
    const std::vector<ChoiceCase> cases = {
        {"defaults: best score among scores from 0", {}, 1, {1, 2}},
        {"every passing row", With([](auto& s) { s.BestValue = 0; }), 1, {0, 1, 2}},
        {"least game count", With([](auto& s) { s.OccurCount = 5; }), 1, {0}},
        {"win ratio as alternative",
         With([](auto& s) {
             s.BestValue = 0;
             s.ScoreOrWinrate = 1;
             s.fMinRatio = 0.6f;
         }),
         1,
         {0, 1, 2, 4}},
        {"win ratio without the switch has no effect",
         With([](auto& s) {
             s.BestValue = 0;
             s.MoveScore = 10;
             s.fMinRatio = 0.1f;
         }),
         1,
         {}},
        {"a row without games passes only by score",
         With([](auto& s) {
             s.BestValue = 0;
             s.MoveScore = 10;
             s.ScoreOrWinrate = 1;
             s.fMinRatio = 0.0f;
         }),
         1,
         {0, 1, 4, 5}},
        {"equal score",
         With([](auto& s) {
             s.BestValue = 0;
             s.bEqual = 1;
             s.MoveScore = 5;
         }),
         1,
         {0}},
        {"equal score or win ratio",
         With([](auto& s) {
             s.BestValue = 0;
             s.bEqual = 1;
             s.MoveScore = 10;
             s.ScoreOrWinrate = 1;
             s.fMinRatio = 0.9f;
         }),
         1,
         {4}},
        {"best score with low threshold", With([](auto& s) { s.MoveScore = -40000; }), 1, {1, 2}},
        {"last book ply still chooses", With([](auto& s) { s.BookPly = 7; }), 7, {1, 2}},
        {"beyond the book ply", With([](auto& s) { s.BookPly = 7; }), 8, {}},
        {"book ply 0 never chooses", With([](auto& s) { s.BookPly = 0; }), 1, {}},
        {"books only shown", With([](auto& s) { s.bOnlyShow = 1; }), 1, {}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BookCandidates(kRows, c.settings, c.ply), c.candidates);
    }
    // Only rows below the running best's start: no candidate at all.
    std::vector<BookMove> low = {BookRow(0x0101, -30000, 1, 0, 0, 1), BookRow(0x0202, -31000, 1, 0, 0, 1)};
    EXPECT_TRUE(BookCandidates(low, With([](auto& s) { s.MoveScore = -40000; }), 1).empty());
    EXPECT_EQ(BookCandidates(low, With([](auto& s) {
                                 s.MoveScore = -40000;
                                 s.BestValue = 0;
                             }),
                             1),
              (std::vector<int>{0, 1}));
}

TEST(BookChoice, TheRandomSourcePicksAmongTheCandidates) {
    int next = 0;
    SetBookRandomSource([&] { return next; });
    BookUseSettings every = With([](auto& s) { s.BestValue = 0; });
    for (int value : {0, 1, 2, 3, 32767}) {
        next = value;
        EXPECT_EQ(ChooseBookMove(kRows, every, 1), kRows[static_cast<size_t>(value % 3)].wMove) << value;
    }
    next = 1;
    EXPECT_EQ(ChooseBookMove(kRows, BookUseSettings{}, 1), 0x0303);
    EXPECT_EQ(ChooseBookMove(kRows, With([](auto& s) { s.bOnlyShow = 1; }), 1), 0);
    EXPECT_EQ(ChooseBookMove({}, BookUseSettings{}, 1), 0);
    SetBookRandomSource({});
    // The program's source picks from the same candidates.
    int chosen = ChooseBookMove(kRows, BookUseSettings{}, 1);
    EXPECT_TRUE(chosen == 0x0202 || chosen == 0x0303) << chosen;
}

TEST(BookChoice, ProgramSourceIsTheSeededLibraryGenerator) {
    // The original platform's C library gives 41 as the first value after seeding with 1.
    EXPECT_EQ(FirstRandAfterSeed(1), 41);
    EXPECT_EQ(FirstRandAfterSeed(0), 38);
    for (std::uint32_t seed : {12345u, 1765650000u}) {
        int value = FirstRandAfterSeed(seed);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 32767);
    }
}
