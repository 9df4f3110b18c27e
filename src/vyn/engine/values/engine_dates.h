// The engine's own date and time encodings and their conversions to and from the platform
// date-time (a double: days since 30 December 1899, the time of day as its fraction), with the
// ISO-shaped date, time and time-stamp texts the casts try before the locale's forms.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace vyn {

// Days with 1 January of year 1 as day 1.
using TVDBDate = int32_t;
// Milliseconds since midnight.
using TVDBTime = int32_t;
struct TVDBDateTime {
    TVDBDate Date = 0;
    TVDBTime Time = 0;
};
static_assert(sizeof(TVDBDateTime) == 8);

constexpr TVDBDate DATE_IS_NULL = INT32_MIN;
constexpr int32_t kDateDelta = 693594;  // engine day of 30 December 1899
constexpr int32_t kMillisecondsPerDay = 86400000;
// Engine dates at or below this one have no platform date (DATE_IS_NULL among them).
constexpr TVDBDate kLowestConvertibleDate = -2146790054;

// A text or a date that the platform's conversions refuse (the casts turn it into their code).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises the engine's integer overflow error for a result outside 32 bits.
TVDBDate DateToVDBDate(double dateTime);
// Nothing for dates at or below kLowestConvertibleDate.
std::optional<double> VDBDateToDate(TVDBDate date);
TVDBTime TimeToVDBTime(double dateTime);
double VDBTimeToTime(TVDBTime time);
TVDBDateTime DateTimeToVDBDateTime(double dateTime);
// Nothing when the date part has no platform date.
std::optional<double> VDBDateTimeToDateTime(const TVDBDateTime& dateTime);

// The platform date-time of a calendar day and a time of day; raises EConvertError for a day or
// time that does not exist (month 13, hour 25, 30 February).
double EncodeDate(int year, int month, int day);
double EncodeTime(int hour, int minute, int second, int millisecond);
struct CalendarDay {
    int year, month, day;
};
CalendarDay DecodeDate(double dateTime);
struct ClockTime {
    int hour, minute, second, millisecond;
};
ClockTime DecodeTime(double dateTime);

// Year, month, day (4, 2, 2 digits); hour, minute, second (2 each); or both, each group ended
// by any one non-digit character. False for another shape; EConvertError for a shape with
// impossible values.
bool ISODateStrToDate(const std::string& text, double& out);
bool ISOTimeStrToTime(const std::string& text, double& out);
bool ISOTimeStampStrToDateTime(const std::string& text, double& out);

}  // namespace vyn
