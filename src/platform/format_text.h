#pragma once
// printf-style formatting into a std::string of whatever length the text needs. Header-only, so
// libraries that link nothing of the platform layer (the rules core) can use it too.
#include <cstdarg>
#include <cstdio>
#include <string>

namespace platform {

inline std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

}  // namespace platform
