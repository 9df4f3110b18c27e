#pragma once
// The builder's filter file: which gathered moves a book marks as allowed.
//
// Each line holds five numbers: start ply, end ply, least games, least wins, least score. A line
// holding "#" anywhere is a comment; an empty line ends the rules; numbers that do not parse stay 0.
#include <string>
#include <vector>

struct FilterRule {
    int start = 0;
    int end = 0;
    int leastGames = 0;
    int leastWins = 0;
    int leastScore = 0;
};

inline constexpr int kMaxFilterRules = 256;

// The rules a file without a filter file uses (and the dialog writes into a new one).
std::vector<FilterRule> DefaultFilterRules();
// The rules of the filter file, at most 256; the default rules when the file cannot be read.
std::vector<FilterRule> ReadFilterRules(const std::string& gbkPath);
// The rules of a filter file's text.
std::vector<FilterRule> ParseFilterRules(const std::string& text);
