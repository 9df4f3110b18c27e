#include "core/records/record_dates.h"

#include <cstdio>
#include <string_view>

#include "core/records/record_words.h"

namespace records {

int FullYear(int year) {
    if (year >= 0 && year < 50) return year + 2000;
    if (year >= 50 && year < 100) return year + 1900;
    return year;
}

std::string FormatDate(int year, int month, int day) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", FullYear(year), month, day);
    return buffer;
}

namespace {

std::string DateFromDashes(const std::string& value) {
    int year = 1900, month = 1, day = 1;
    std::sscanf(value.c_str(), "%d-%d-%d", &year, &month, &day);
    return FormatDate(year, month, day);
}

std::string DateFromChineseWords(const std::string& value, bool withTime) {
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0;
    std::string format = std::string("%d") + words::kYear + "%d" + words::kMonth + "%d" + words::kDay;
    if (withTime) format += std::string(" %d") + words::kHour + "%d" + words::kMinute;
    std::sscanf(value.c_str(), format.c_str(), &year, &month, &day, &hour, &minute);
    return FormatDate(year, month, day);
}

void ReplaceDots(std::string& value) {
    for (char& c : value)
        if (c == '.') c = '-';
}

}  // namespace

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "2016-07-10": the form dates are kept in, and the one every record this program writes holds.
// Read and written again it stays the same, unless the year is below 100 (a two-digit year
// written with zeros before it, "0016", is taken for 2016).
bool IsKeptDate(std::string_view value) {
    if (value.size() != 10 || value[4] != '-' || value[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!IsDigit(value[i])) return false;
    return value[0] != '0' || value[1] != '0';
}

}  // namespace

std::string NormalizePgnDate(std::string value) {
    // Taken as it stands: reading the numbers and printing them again cost a tenth of the
    // instructions of reading a record's tags.
    if (IsKeptDate(value)) return value;
    if (value.size() > 8 && value[8] == '-') value.resize(8);
    if (value.size() == 8 && value.find('-') == std::string::npos) {
        value.insert(4, "-");
        value.insert(7, "-");
    }
    ReplaceDots(value);
    if (value.find('-') != std::string::npos) {
        size_t unknown = value.find("-?");
        if (unknown != std::string::npos) value.resize(unknown);
        return DateFromDashes(value);
    }
    return DateFromChineseWords(value, false);
}

std::string NormalizeXqfDate(std::string value) {
    if (value.size() <= 5) return value;
    ReplaceDots(value);
    if (value.find('-') == std::string::npos) return value;
    return DateFromDashes(value);
}

std::string NormalizeMxqDate(const std::string& value) {
    size_t dash = value.find('-', 1);
    if (!value.empty() && dash != std::string::npos) return DateFromDashes(value);
    return DateFromChineseWords(value, true);
}

std::string CutAtStageMark(std::string value) {
    size_t mark = value.find(words::kStageMark, 1);
    if (!value.empty() && mark != std::string::npos) value.resize(mark);
    return value;
}

std::string NormalizePgnSite(std::string value) {
    if (value.empty() || value.find('?') != std::string::npos) return "unknown";
    return CutAtStageMark(std::move(value));
}

}  // namespace records
