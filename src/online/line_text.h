#pragma once
// The plain byte-wise tests the server's lines are recognised by, and the decimal numbers read
// from them. The lines are GBK; every test compares bytes, as the platform's own client does.
#include <climits>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

inline bool Contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

inline bool ContainsAny(std::string_view line, std::initializer_list<std::string_view> texts) {
    for (const std::string_view text : texts) {
        if (Contains(line, text)) return true;
    }
    return false;
}

// The rest of the line after the first occurrence of marker; nothing when the line lacks it.
inline std::optional<std::string_view> After(std::string_view line, std::string_view marker) {
    const auto at = line.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    return line.substr(at + marker.size());
}

// The decimal number at the front of text: leading white space skipped, an optional sign, the
// digits up to the first other byte; 0 when no digit follows. Values beyond int are clamped.
int ReadDecimal(std::string_view text);

// Times from the server's lines become milliseconds in an int: these are the largest a line may
// give. A larger value refuses its line, as a malformed one is refused.
inline constexpr int kMostLineSeconds = INT_MAX / 1000;
inline constexpr int kMostLineMinutes = INT_MAX / 60000;
// Table, stage and place numbers: the table text holds four digits.
inline constexpr int kMostLineTable = 9999;

// ReadDecimal's number when it lies between low and high; nothing otherwise.
std::optional<int> ReadDecimalIn(std::string_view text, int low, int high);

// ReadDecimal of the text right after the first marker; 0 when the line lacks it.
int NumberAfter(std::string_view line, std::string_view marker);

// The line cut at every single blank: two blanks in a row give an empty word.
std::vector<std::string_view> SplitAtBlanks(std::string_view line);

// A player's name token without the bracketed tag (club, title) that follows its first
// character: "abc[x](3)" gives "abc(3)"; a token that begins with "[" keeps it.
std::string WithoutTag(std::string_view token);

}  // namespace online
