#pragma once
// A moment as the local clock shows it, in a strftime pattern (record dates, file and league names).
#include <ctime>
#include <string>

namespace platform {

// `when` in the local time zone, as a calendar's parts.
inline std::tm LocalCalendarTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

// The text of `when` in the local time zone, written with the strftime pattern `format`.
inline std::string LocalTime(const char* format, std::time_t when) {
    const std::tm local = LocalCalendarTime(when);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace platform
