#include "vyn/engine/values/text_formats.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vyn/engine/values/engine_dates.h"

namespace vyn {

TFormatSettings FormatSettings;

namespace {

std::string Trimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return text.substr(b, e - b);
}

[[noreturn]] void Refuse(const std::string& text, const char* what) {
    throw EConvertError("'" + text + "' is not a valid " + what);
}

// Decimal digits, or hexadecimal after "$" or "0x", with an optional sign.
bool ParseInteger(const std::string& text, __int128& value) {
    std::string t = Trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size()) return false;
    value = 0;
    for (; i < t.size(); ++i) {
        int digit;
        char c = t[i];
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * base + digit;
        if (value > (static_cast<__int128>(1) << 64)) return false;
    }
    if (negative) value = -value;
    return true;
}

long double ParseFloat(const std::string& text, char separator, const char* what) {
    std::string t = Trimmed(text);
    if (t.empty()) Refuse(text, what);
    for (char& c : t) {
        if (c == separator)
            c = '.';
        else if (c == '.' && separator != '.')
            Refuse(text, what);
    }
    // Only digits, sign, point and exponent: no "inf", "nan" or hexadecimal forms.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) Refuse(text, what);
    char* end = nullptr;
    errno = 0;
    long double v = std::strtold(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno == ERANGE) Refuse(text, what);
    return v;
}

std::vector<int> SplitNumbers(const std::string& text, char separator, size_t most) {
    std::vector<int> numbers;
    std::string t = Trimmed(text);
    size_t i = 0;
    while (i <= t.size()) {
        size_t start = i;
        int value = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i - start < 9) value = value * 10 + (t[i++] - '0');
        if (i == start) return {};
        numbers.push_back(value);
        if (i == t.size()) break;
        if (t[i] != separator || numbers.size() == most) return {};
        ++i;
    }
    return numbers;
}

std::string TwoDigits(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

}  // namespace

int32_t StrToInt(const std::string& text) {
    __int128 v;
    if (!ParseInteger(text, v) || v < INT32_MIN || v > INT32_MAX) Refuse(text, "integer value");
    return static_cast<int32_t>(v);
}

int64_t StrToInt64(const std::string& text) {
    __int128 v;
    if (!ParseInteger(text, v) || v < INT64_MIN || v > INT64_MAX) Refuse(text, "integer value");
    return static_cast<int64_t>(v);
}

long double StrToFloatDot(const std::string& text) { return ParseFloat(text, '.', "floating point value"); }

double StrToCurr(const std::string& text) {
    return RoundCurrency(ParseFloat(text, FormatSettings.DecimalSeparator, "floating point value"));
}

double RoundCurrency(long double value) {
    long double scaled = std::nearbyint(value * 10000.0L);
    if (std::fabs(scaled) > 9.2233720368547758e18L) throw EConvertError("currency overflow");
    return static_cast<double>(scaled / 10000.0L);
}

double StrToDate(const std::string& text) {
    std::vector<int> n = SplitNumbers(text, FormatSettings.DateSeparator, 3);
    if (n.size() != 3) Refuse(text, "date");
    switch (FormatSettings.ShortDateOrder) {
        case DateOrder::YearMonthDay:
            return EncodeDate(n[0], n[1], n[2]);
        case DateOrder::MonthDayYear:
            return EncodeDate(n[2], n[0], n[1]);
        case DateOrder::DayMonthYear:
            return EncodeDate(n[2], n[1], n[0]);
    }
    Refuse(text, "date");
}

double StrToTime(const std::string& text) {
    std::vector<int> n = SplitNumbers(text, FormatSettings.TimeSeparator, 3);
    if (n.size() < 2) Refuse(text, "time");
    return EncodeTime(n[0], n[1], n.size() > 2 ? n[2] : 0, 0);
}

double StrToDateTime(const std::string& text) {
    std::string t = Trimmed(text);
    size_t blank = t.find(' ');
    if (blank == std::string::npos) return StrToDate(t);
    double date = StrToDate(t.substr(0, blank));
    double time = StrToTime(t.substr(blank + 1));
    return date < 0 ? date - time : date + time;
}

std::string FloatToStr(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15LG", value);
    std::string text = buffer;
    // An exponent as "E-5", not "E-05" or "E+20".
    size_t e = text.find('E');
    if (e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        int exponent = std::atoi(text.c_str() + e + 1);
        text = mantissa + "E" + std::to_string(exponent);
    }
    for (char& c : text)
        if (c == '.') c = FormatSettings.DecimalSeparator;
    return text;
}

std::string CurrToStr(double value) { return FloatToStr(RoundCurrency(value)); }

std::string DateToStr(double dateTime) {
    CalendarDay d = DecodeDate(dateTime);
    char s = FormatSettings.DateSeparator;
    std::string year = std::to_string(d.year);
    switch (FormatSettings.ShortDateOrder) {
        case DateOrder::MonthDayYear:
            return TwoDigits(d.month) + s + TwoDigits(d.day) + s + year;
        case DateOrder::DayMonthYear:
            return TwoDigits(d.day) + s + TwoDigits(d.month) + s + year;
        case DateOrder::YearMonthDay:
            break;
    }
    return year + s + TwoDigits(d.month) + s + TwoDigits(d.day);
}

std::string TimeToStr(double dateTime) {
    ClockTime t = DecodeTime(dateTime);
    char s = FormatSettings.TimeSeparator;
    return TwoDigits(t.hour) + s + TwoDigits(t.minute) + s + TwoDigits(t.second);
}

std::string DateTimeToStr(double dateTime) {
    std::string text = DateToStr(dateTime);
    if (dateTime != std::trunc(dateTime)) text += " " + TimeToStr(dateTime);
    return text;
}

}  // namespace vyn
