#include "book/filter_rules.h"

#include <cstdio>
#include <optional>

#include "book/builder_files.h"

std::vector<FilterRule> DefaultFilterRules() { return {{1, 2, 1, 0, 0}, {3, 10, 1, 0, 0}, {11, 2000, 1, 0, 0}}; }

std::vector<FilterRule> ParseFilterRules(const std::string& text) {
    std::vector<FilterRule> rules;
    size_t begin = 0;
    while (begin < text.size() && rules.size() < kMaxFilterRules) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        if (line.find('#') != std::string::npos) continue;
        FilterRule& rule = rules.emplace_back();
        std::sscanf(line.c_str(), "%d %d %d %d %d", &rule.start, &rule.end, &rule.leastGames, &rule.leastWins,
                    &rule.leastScore);
    }
    return rules;
}

std::vector<FilterRule> ReadFilterRules(const std::string& gbkPath) {
    const std::optional<std::string> text = builder::ReadTextFile(gbkPath);
    return text ? ParseFilterRules(*text) : DefaultFilterRules();
}
