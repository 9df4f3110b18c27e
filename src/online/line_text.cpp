#include "online/line_text.h"

#include <climits>

namespace online {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) {
            value = static_cast<long long>(INT_MAX) + 1;
            if (!negative) value = INT_MAX;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

std::optional<int> ReadDecimalIn(std::string_view text, int low, int high) {
    // ReadDecimal clamps past int: a clamped value is out of any range below the limits.
    const int value = ReadDecimal(text);
    if (value < low || value > high) return std::nullopt;
    return value;
}

int NumberAfter(std::string_view line, std::string_view marker) {
    const auto rest = After(line, marker);
    return rest ? ReadDecimal(*rest) : 0;
}

std::vector<std::string_view> SplitAtBlanks(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t blank = line.find(' '); blank != std::string_view::npos; blank = line.find(' ', start)) {
        words.push_back(line.substr(start, blank - start));
        start = blank + 1;
    }
    words.push_back(line.substr(start));
    return words;
}

std::string WithoutTag(std::string_view token) {
    std::string name(token);
    const std::size_t open = name.find('[', 1);
    const std::size_t close = name.find(']');
    if (open != std::string::npos && close != std::string::npos && close > open) name.erase(open, close - open + 1);
    return name;
}

}  // namespace online
