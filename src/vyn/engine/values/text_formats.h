// The number and date texts of the casts: decimal integers, floats parsed with "." whatever the
// locale, and the user's locale forms (decimal separator, date order and separator) for output
// and for the locale's date and time parses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vyn {

enum class DateOrder { YearMonthDay, MonthDayYear, DayMonthYear };

// The user's formats; tests and the converter's start set them. The defaults are the ISO-like
// forms of the C locale.
struct TFormatSettings {
    char DecimalSeparator = '.';
    char DateSeparator = '-';
    char TimeSeparator = ':';
    DateOrder ShortDateOrder = DateOrder::YearMonthDay;
    // Month names from January; day names from Sunday.
    std::array<std::string, 12> LongMonthNames = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
    std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
    std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
};
extern TFormatSettings FormatSettings;

// Every parse below raises EConvertError for a text that is not of its form.
int32_t StrToInt(const std::string& text);
int64_t StrToInt64(const std::string& text);
// "." as decimal separator, whatever the locale's.
long double StrToFloatDot(const std::string& text);
// The locale's decimal separator, rounded to four decimals.
double StrToCurr(const std::string& text);
double StrToDate(const std::string& text);
double StrToTime(const std::string& text);
double StrToDateTime(const std::string& text);

// Up to 15 significant digits, the locale's decimal separator, an exponent only when needed.
std::string FloatToStr(long double value);
std::string CurrToStr(double value);
std::string DateToStr(double dateTime);
std::string TimeToStr(double dateTime);
// The date, and the time unless it is midnight.
std::string DateTimeToStr(double dateTime);

// A currency amount: rounded to four decimals.
double RoundCurrency(long double value);

}  // namespace vyn
