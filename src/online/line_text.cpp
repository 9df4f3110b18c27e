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

int NumberAfter(std::string_view line, std::string_view marker) {
    const auto rest = After(line, marker);
    return rest ? ReadDecimal(*rest) : 0;
}

}  // namespace online
