#include "book/book_row_rules.h"

namespace {

bool RuleHolds(const FilterRule& rule, float winRatio, int ply, int games, int wins, int score) {
    return rule.start <= ply && ply <= rule.end && games >= rule.leastGames && score >= rule.leastScore &&
           wins >= rule.leastWins && static_cast<float>(wins) >= static_cast<float>(games) * winRatio;
}

}  // namespace

bool GatheredRowValid(const BookRowRules& r, int ply, int games, int wins, int score) {
    for (size_t i = 0; i < r.rules.size() && i < kMaxFilterRules && r.rules[i].start >= 1; ++i)
        if (RuleHolds(r.rules[i], r.winRatio, ply, games, wins, score)) return true;
    return false;
}

bool MergedRowValid(const BookRowRules& r, int ply, int games, int wins, int score) {
    for (size_t i = 0; i < r.rules.size() && i < kMaxFilterRules; ++i) {
        if (r.rules[i].start < 1 && r.rules[i].end < 1) break;
        if (RuleHolds(r.rules[i], r.winRatio, ply, games, wins, score)) return true;
    }
    return false;
}
