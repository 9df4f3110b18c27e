#include "vyn/engine/values/engine_dates.h"

#include <cfenv>
#include <cmath>
#include <vector>

#include "vyn/engine/values/field_types.h"

namespace vyn {
namespace {

// Days from 1 March of year 0 of the proleptic Gregorian calendar to the given day.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

const int64_t kDay18991230 = DaysFromCivil(1899, 12, 30);

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// Reads one group of exactly `digits` digits from the 0-based position, which then moves one past
// the character that stopped the group.
bool ReadGroup(const std::string& text, size_t& position, int digits, int& value) {
    int count = 0;
    value = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        value = value * 10 + (text[position] - '0');
        ++position;
        if (++count > digits) return false;
    }
    ++position;
    return count == digits;
}

bool ReadGroups(const std::string& text, const std::vector<int>& widths, std::vector<int>& values) {
    size_t position = 0;
    values.assign(widths.size(), 0);
    for (size_t i = 0; i < widths.size(); ++i)
        if (!ReadGroup(text, position, widths[i], values[i])) return false;
    return position >= text.size();
}

}  // namespace

TVDBDate DateToVDBDate(double dateTime) {
    const double days = std::trunc(dateTime) + kDateDelta;
    if (!(days >= INT32_MIN && days <= INT32_MAX)) RaiseIntegerOverflow("date");
    return static_cast<TVDBDate>(days);
}

std::optional<double> VDBDateToDate(TVDBDate date) {
    if (date <= kLowestConvertibleDate) return std::nullopt;
    return static_cast<double>(date) - kDateDelta;
}

TVDBTime TimeToVDBTime(double dateTime) {
    const double fraction = dateTime - std::trunc(dateTime);
    // Ties go to the even neighbour, as the default rounding mode does.
    return static_cast<TVDBTime>(std::nearbyint(fraction * kMillisecondsPerDay));
}

double VDBTimeToTime(TVDBTime time) {
    const double days = static_cast<double>(time) / kMillisecondsPerDay;
    return days - std::trunc(days);
}

TVDBDateTime DateTimeToVDBDateTime(double dateTime) { return {DateToVDBDate(dateTime), TimeToVDBTime(dateTime)}; }

std::optional<double> VDBDateTimeToDateTime(const TVDBDateTime& dateTime) {
    auto date = VDBDateToDate(dateTime.Date);
    if (!date) return std::nullopt;
    return *date + VDBTimeToTime(dateTime.Time);
}

double EncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError("Invalid argument to date encode");
    return static_cast<double>(DaysFromCivil(year, month, day) - kDay18991230);
}

double EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    return ((hour * 3600000.0) + minute * 60000.0 + second * 1000.0 + millisecond) / kMillisecondsPerDay;
}

CalendarDay DecodeDate(double dateTime) {
    int64_t z = static_cast<int64_t>(std::trunc(dateTime)) + kDay18991230;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

ClockTime DecodeTime(double dateTime) {
    int64_t ms = static_cast<int64_t>(std::llround(std::fabs(dateTime - std::trunc(dateTime)) * kMillisecondsPerDay));
    if (ms >= kMillisecondsPerDay) ms = kMillisecondsPerDay - 1;
    return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
            static_cast<int>(ms % 1000)};
}

bool ISODateStrToDate(const std::string& text, double& out) {
    std::vector<int> v;
    if (!ReadGroups(text, {4, 2, 2}, v)) return false;
    out = EncodeDate(v[0], v[1], v[2]);
    return true;
}

bool ISOTimeStrToTime(const std::string& text, double& out) {
    std::vector<int> v;
    if (!ReadGroups(text, {2, 2, 2}, v)) return false;
    out = EncodeTime(v[0], v[1], v[2], 0);
    return true;
}

bool ISOTimeStampStrToDateTime(const std::string& text, double& out) {
    std::vector<int> v;
    if (!ReadGroups(text, {4, 2, 2, 2, 2, 2}, v)) return false;
    out = EncodeDate(v[0], v[1], v[2]);
    out += EncodeTime(v[3], v[4], v[5], 0);
    return true;
}

}  // namespace vyn
