#pragma once
// printf-style formatting into a std::string, for the game flow's GBK texts.
#include <string>

namespace play {

// The shared verdict text holds at most this many characters.
constexpr std::size_t kVerdictTextCapacity = 10368;

[[gnu::format(printf, 1, 2)]] std::string FormatText(const char* format, ...);

}  // namespace play
