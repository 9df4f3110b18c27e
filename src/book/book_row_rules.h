#pragma once
// The builder run's rules for the rows it writes, and the two tests of the allowed flag.
#include <vector>

#include "book/book_stat_table.h"
#include "book/filter_rules.h"

// What decides a row's score and allowed flag.
struct BookRowRules {
    std::vector<FilterRule> rules;
    StatWeights weights;
    bool maxScore = false;
    bool fixScore = false;
    int maxScoreValue = 32767;
    float winRatio = 0.0f;
};

// Allowed flag of the in-memory mode: the rules from the first while their start is 1 or more.
bool GatheredRowValid(const BookRowRules& r, int ply, int games, int wins, int score);
// Allowed flag of the merge writes: the rules from the first until one whose start and end are
// both below 1.
bool MergedRowValid(const BookRowRules& r, int ply, int games, int wins, int score);
